#include "libs/qr/QrBinaryImage.h"

#include <algorithm>
#include <cmath>

namespace Qr {
namespace {

constexpr int kDarknessPercent = 90;  // dark below 90 % of the local mean

}  // namespace

void QrBinaryImage::Build(const uint8_t* grey, int width, int height) {
    width_ = width;
    height_ = height;
    dark_.assign(static_cast<size_t>(width) * height, 0);
    if (width <= 0 || height <= 0 || !grey) return;

    int radius = std::max(4, std::max(width, height) / 8);
    // Column sums over the rows [top, bottom] of the window, slid downwards.
    std::vector<uint32_t> columnSums(static_cast<size_t>(width), 0);
    std::vector<uint64_t> prefix(static_cast<size_t>(width) + 1, 0);
    int top = 0, bottom = -1;
    for (int y = 0; y < height; ++y) {
        int wantTop = std::max(0, y - radius), wantBottom = std::min(height - 1, y + radius);
        while (bottom < wantBottom) {
            ++bottom;
            const uint8_t* row = grey + static_cast<size_t>(bottom) * width;
            for (int x = 0; x < width; ++x) columnSums[x] += row[x];
        }
        while (top < wantTop) {
            const uint8_t* row = grey + static_cast<size_t>(top) * width;
            for (int x = 0; x < width; ++x) columnSums[x] -= row[x];
            ++top;
        }
        for (int x = 0; x < width; ++x) prefix[x + 1] = prefix[x] + columnSums[x];
        uint64_t rows = static_cast<uint64_t>(bottom - top + 1);
        const uint8_t* source = grey + static_cast<size_t>(y) * width;
        uint8_t* target = dark_.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            int left = std::max(0, x - radius), right = std::min(width - 1, x + radius);
            uint64_t sum = prefix[right + 1] - prefix[left];
            uint64_t count = rows * static_cast<uint64_t>(right - left + 1);
            target[x] = static_cast<uint64_t>(source[x]) * count * 100 < sum * kDarknessPercent ? 1 : 0;
        }
    }
}

bool QrBinaryImage::IsDarkAt(double x, double y) const {
    if (!(x >= 0 && y >= 0 && x < width_ && y < height_)) return false;
    return IsDark(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

}  // namespace Qr
