/*
 * Parses SVG text, works out a whole-pixel bitmap size at the wanted scale and rasterizes into it.
 * BitmapSide checks both sides before any pixel memory is taken. RenderSvg empties the caller's
 * bitmap first, draws into a local one and moves it over only on success, so a drawing that
 * stopped halfway is not handed out.
 */
#include "libs/svg/SvgRender.h"

#include <cmath>
#include <new>
#include <string_view>

#include "libs/svg/SvgParser.h"

namespace QelixSvg {

namespace {

// Rounds half up; false outside 1..kMaxSvgSide (NaN included).
SvgStatus BitmapSide(double scaled, int& side) {
    double rounded = std::floor(scaled + 0.5);
    // The negated tests send NaN to BadSize and infinity to TooLarge before the cast, which is
    // undefined for values an int cannot hold. A scaled length of 49.5 gives a side of 50.
    if (!(rounded >= 1)) return SvgStatus::BadSize;
    if (!(rounded <= kMaxSvgSide)) return SvgStatus::TooLarge;
    side = static_cast<int>(rounded);
    return SvgStatus::Ok;
}

}  // namespace

SvgStatus RenderSvg(const char* data, size_t size, int scalePercent, SvgPixelOrder order, SvgBitmap& bitmap) {
    bitmap = SvgBitmap();
    if (!data) return SvgStatus::MalformedXml;
    SvgStatus status = SvgStatus::Ok;
    std::unique_ptr<SvgImage> image = ParseSvg(std::string_view(data, size), kSvgDpi, &status);
    if (!image) return status;
    if (image->width <= 0.5 || image->height <= 0.5) return SvgStatus::BadSize;
    double scale = scalePercent > 0 ? scalePercent / 100.0 : 1.0;
    int width = 0, height = 0;
    if ((status = BitmapSide(scale * image->width, width)) != SvgStatus::Ok) return status;
    if ((status = BitmapSide(scale * image->height, height)) != SvgStatus::Ok) return status;
    SvgBitmap result;
    try {
        result.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    } catch (const std::bad_alloc&) {
        return SvgStatus::OutOfMemory;
    }
    result.width = width;
    result.height = height;
    status = RasterizeSvg(*image, scale, order, result.pixels.data(), width, height, static_cast<size_t>(width) * 4);
    if (status == SvgStatus::Ok) bitmap = std::move(result);
    return status;
}

}  // namespace QelixSvg
