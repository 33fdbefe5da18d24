/*
 * Splits a grey image into dark and light pixels and refines the centres of dark spots. Build must
 * run first: it stores the size, the dark map and a pointer to the caller's grey pixels. IsDarkAt
 * answers from the dark map, while DarkCentroid goes back to the grey values, whose gradations
 * give it precision finer than a pixel.
 */
#include "libs/qr/QrBinaryImage.h"

#include <algorithm>
#include <cmath>

namespace Qr {
namespace {

constexpr int kBlockSize = 8;
constexpr int kBlockReach = 2;      // neighbourhood: 5 x 5 blocks
constexpr int kMinContrast = 32;    // flatter neighbourhoods use the global threshold

// Otsu's threshold: the grey level that best splits the histogram in two.
int GlobalThreshold(const uint8_t* grey, size_t count) {
    uint64_t histogram[256] = {};
    for (size_t i = 0; i < count; ++i) ++histogram[grey[i]];
    double sumAll = 0;
    for (int level = 0; level < 256; ++level) sumAll += static_cast<double>(level) * histogram[level];
    double sumBelow = 0, bestSpread = -1;
    uint64_t below = 0;
    // Remains the answer for an image of a single grey level, where no split has pixels on both
    // sides.
    int best = 128;
    for (int level = 0; level < 256; ++level) {
        below += histogram[level];
        sumBelow += static_cast<double>(level) * histogram[level];
        uint64_t above = count - below;
        if (below == 0 || above == 0) continue;
        double meanBelow = sumBelow / below, meanAbove = (sumAll - sumBelow) / above;
        double spread = static_cast<double>(below) * above * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (spread > bestSpread) {
            bestSpread = spread;
            // One above the level, because Build calls a pixel dark only when it is strictly below
            // the threshold. With just the greys 50 and 200, levels 50 to 199 tie, the first wins
            // and the result is 51.
            best = level + 1;
        }
    }
    return best;
}

}  // namespace

// Pass 1: darkest and lightest grey of every 8 x 8 block.
// Pass 2: each block's threshold is the midpoint of its neighbourhood's
//         extremes, so blurred module edges split at half height; flat
//         neighbourhoods (large light areas, the cores of big modules) fall
//         back to one threshold for the whole image.
// Pass 3: each pixel is compared with its block's threshold.
void QrBinaryImage::Build(const uint8_t* grey, int width, int height) {
    width_ = width;
    height_ = height;
    grey_ = grey;
    dark_.assign(static_cast<size_t>(width) * height, 0);
    if (width <= 0 || height <= 0 || !grey) return;

    // Rounded up so that leftover pixels get blocks of their own: a width of 20 gives three
    // blocks, the last one 4 pixels wide.
    int blocksWide = (width + kBlockSize - 1) / kBlockSize, blocksHigh = (height + kBlockSize - 1) / kBlockSize;
    std::vector<uint8_t> blockMin(static_cast<size_t>(blocksWide) * blocksHigh, 255);
    std::vector<uint8_t> blockMax(blockMin.size(), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = grey + static_cast<size_t>(y) * width;
        size_t blockRow = static_cast<size_t>(y / kBlockSize) * blocksWide;
        for (int x = 0; x < width; ++x) {
            size_t block = blockRow + x / kBlockSize;
            blockMin[block] = std::min(blockMin[block], row[x]);
            blockMax[block] = std::max(blockMax[block], row[x]);
        }
    }

    int global = GlobalThreshold(grey, static_cast<size_t>(width) * height);
    // Every block starts with the global threshold; the loop replaces it where there is enough
    // contrast.
    std::vector<int> threshold(blockMin.size(), global);
    for (int by = 0; by < blocksHigh; ++by)
        for (int bx = 0; bx < blocksWide; ++bx) {
            int low = 255, high = 0;
            for (int ny = std::max(0, by - kBlockReach); ny <= std::min(blocksHigh - 1, by + kBlockReach); ++ny)
                for (int nx = std::max(0, bx - kBlockReach); nx <= std::min(blocksWide - 1, bx + kBlockReach); ++nx) {
                    low = std::min<int>(low, blockMin[static_cast<size_t>(ny) * blocksWide + nx]);
                    high = std::max<int>(high, blockMax[static_cast<size_t>(ny) * blocksWide + nx]);
                }
            // Extremes of 40 and 200 give (40 + 200 + 1) / 2 = 120. Extremes of 200 and 220 are
            // only 20 apart, so the block keeps the global threshold.
            if (high - low >= kMinContrast) threshold[static_cast<size_t>(by) * blocksWide + bx] = (low + high + 1) / 2;
        }

    for (int y = 0; y < height; ++y) {
        const uint8_t* row = grey + static_cast<size_t>(y) * width;
        uint8_t* target = dark_.data() + static_cast<size_t>(y) * width;
        const int* rowThreshold = threshold.data() + static_cast<size_t>(y / kBlockSize) * blocksWide;
        for (int x = 0; x < width; ++x) target[x] = row[x] < rowThreshold[x / kBlockSize] ? 1 : 0;
    }
}

QrPointF QrBinaryImage::DarkCentroid(QrPointF centre, double radius) const {
    if (!grey_) return centre;
    // The box is clipped to the image. If nothing of it remains, the loops don't run, total stays
    // 0 and centre is returned.
    int left = std::max(0, static_cast<int>(std::floor(centre.x - radius)));
    int right = std::min(width_ - 1, static_cast<int>(std::ceil(centre.x + radius)));
    int top = std::max(0, static_cast<int>(std::floor(centre.y - radius)));
    int bottom = std::min(height_ - 1, static_cast<int>(std::ceil(centre.y + radius)));
    auto inside = [&](int x, int y) {
        double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
        return dx * dx + dy * dy <= radius * radius;
    };
    // Big spots are sampled on a coarser lattice; the centre stays as precise.
    int stride = std::max(1, static_cast<int>(radius / 32));
    // The weights need the lightest grey, hence a first pass. Both passes visit the same lattice
    // points, so no weight can be negative.
    int light = 0;
    for (int y = top; y <= bottom; y += stride)
        for (int x = left; x <= right; x += stride)
            if (inside(x, y)) light = std::max<int>(light, grey_[static_cast<size_t>(y) * width_ + x]);
    double sumX = 0, sumY = 0, total = 0;
    for (int y = top; y <= bottom; y += stride)
        for (int x = left; x <= right; x += stride) {
            if (!inside(x, y)) continue;
            // Against a lightest grey of 200, a pixel of 50 weighs 150 and a blurred edge pixel of
            // 125 weighs 75, so edges count in proportion to their darkness.
            double weight = light - grey_[static_cast<size_t>(y) * width_ + x];
            sumX += weight * (x + 0.5);
            sumY += weight * (y + 0.5);
            total += weight;
        }
    // Zero when all sampled pixels share one grey, or when none was sampled; there is nothing to
    // divide by then.
    if (total <= 0) return centre;
    return {sumX / total, sumY / total};
}

bool QrBinaryImage::IsDarkAt(double x, double y) const {
    // The negated form also turns away NaN, which fails every comparison, before the conversion to
    // int.
    if (!(x >= 0 && y >= 0 && x < width_ && y < height_)) return false;
    return IsDark(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

}  // namespace Qr
