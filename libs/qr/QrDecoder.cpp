/*
 * Runs the path from grey pixels to sampled grids. Resize allocates the buffer, the caller fills
 * it through Begin, End thresholds it and locates the codes, and Extract then samples one region.
 * Both Resize and Begin drop the regions found earlier, so results are there only after End.
 */
#include "libs/qr/QrDecoder.h"

#include <cmath>

#include "libs/qr/QrFinderSearch.h"

namespace Qr {
namespace {

QrPoint RoundPoint(QrPointF point) {
    // Clamping keeps the result within int range; fmin turns NaN into 1e9.
    auto clamp = [](double value) { return static_cast<int>(std::lround(std::fmax(-1e9, std::fmin(1e9, value)))); };
    return {clamp(point.x), clamp(point.y)};
}

}  // namespace

bool QrDecoder::Resize(int width, int height) {
    // Cleared before the checks, so a refused size leaves an empty decoder. Resetting binary_ also
    // drops its pointer into the old buffer.
    width_ = height_ = 0;
    grey_.clear();
    regions_.clear();
    binary_ = QrBinaryImage{};
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        static_cast<int64_t>(width) * height > kMaxPixels)
        return false;
    grey_.assign(static_cast<size_t>(width) * height, 0);
    width_ = width;
    height_ = height;
    return true;
}

uint8_t* QrDecoder::Begin() {
    regions_.clear();
    return grey_.empty() ? nullptr : grey_.data();
}

void QrDecoder::End() {
    regions_.clear();
    if (grey_.empty()) return;
    binary_.Build(grey_.data(), width_, height_);
    regions_ = LocateCodes(binary_, FindFinderPatterns(binary_));
}

bool QrDecoder::Extract(int index, QrCode& code) const {
    code = QrCode{};
    if (index < 0 || index >= Count()) return false;
    const QrRegion& region = regions_[index];
    code.size = region.size;
    code.cells.assign((static_cast<size_t>(region.size) * region.size + 7) / 8, 0);
    for (int y = 0; y < region.size; ++y)
        for (int x = 0; x < region.size; ++x) {
            // Adding 0.5 samples the middle of the module, farthest from its edges. Points outside
            // the image read as light.
            QrPointF point = region.Map(x + 0.5, y + 0.5);
            code.SetDark(x, y, binary_.IsDarkAt(point.x, point.y));
        }
    const double size = region.size;
    code.corners[0] = RoundPoint(region.Map(0, 0));
    code.corners[1] = RoundPoint(region.Map(size, 0));
    code.corners[2] = RoundPoint(region.Map(size, size));
    code.corners[3] = RoundPoint(region.Map(0, size));
    return true;
}

}  // namespace Qr
