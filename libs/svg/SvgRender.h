#pragma once
// SVG bytes to a bitmap in one call: what an image loader needs.
//
//   QelixSvg::SvgBitmap bitmap;
//   if (QelixSvg::RenderSvg(bytes, size, 150, QelixSvg::SvgPixelOrder::Bgra, bitmap) == QelixSvg::SvgStatus::Ok)
//       // bitmap.pixels: bitmap.width x bitmap.height premultiplied BGRA pixels,
//       // top row first, 4 x width bytes a row: a top-down 32-bit DIB.
//
// The colour bytes are already multiplied by alpha; they must not be
// multiplied again. A pixel with alpha 255 is opaque and holds the colour
// as written in the file.
//
// The text is read with lengths in pixels at 96 DPI (SvgParser.h lists what
// is understood). The image is drawn at scale = scalePercent / 100 (1 when
// the percent is 0 or less); the bitmap is trunc(scale x width + 0.5) by
// trunc(scale x height + 0.5) pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libs/svg/SvgImage.h"
#include "libs/svg/SvgRasterizer.h"

namespace QelixSvg {

constexpr int kMaxSvgSide = 8192;
constexpr double kSvgDpi = 96;

struct SvgBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Ok, or why there is no bitmap (then `bitmap` is left empty): the parse
// errors of ParseSvg; BadSize for an image 0.5 pixels or less wide or high
// or a bitmap side under 1 pixel; TooLarge for a bitmap side over
// kMaxSvgSide; TooComplex or OutOfMemory from drawing.
SvgStatus RenderSvg(const char* data, size_t size, int scalePercent, SvgPixelOrder order, SvgBitmap& bitmap);

}  // namespace QelixSvg
