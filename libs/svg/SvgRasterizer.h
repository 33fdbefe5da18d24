#pragma once
// Draws an SvgImage into 32-bit pixels with anti-aliasing.
#include <cstddef>
#include <cstdint>

#include "libs/svg/SvgImage.h"

namespace QelixSvg {

// Byte order of a pixel in memory. Both are premultiplied: each colour byte
// is already multiplied by alpha / 255, and a pixel with alpha 255 holds its
// colour as is. Bgra is the layout of a top-down 32-bit Windows DIB section.
enum class SvgPixelOrder { Rgba, Bgra };

// Clears `pixels` (width x height, rows `stride` bytes apart, top row
// first) to transparent and draws the image into it at `scale` (1 = the
// image's own pixel size), its top-left corner at the first pixel. Anything
// outside the bitmap is cut off. TooComplex when a single shape needs more
// than kMaxSvgShapePoints outline points or kMaxSvgEdges edges, or when
// groups with an opacity nest deeper than kMaxSvgLayerDepth.
SvgStatus RasterizeSvg(const SvgImage& image, double scale, SvgPixelOrder order, uint8_t* pixels, int width,
                       int height, size_t stride);

constexpr size_t kMaxSvgShapePoints = 4u << 20;
constexpr size_t kMaxSvgEdges = 8u << 20;
// Each open layer (a group with an opacity) takes a bitmap-sized buffer.
constexpr size_t kMaxSvgLayerDepth = 8;

}  // namespace QelixSvg
