#pragma once
// Pixel formats shared by the image loaders (decoders give straight RGBA,
// the framework draws premultiplied BGRA), and what drawing needs to know
// of a bitmap's pixels.
#include <cstddef>
#include <cstdint>

namespace Wui {

// Converts `count` RGBA pixels into premultiplied BGRA, in place when both
// point at the same pixels. A pixel whose result
// (read as ARGB) equals `mask` becomes fully transparent; `compareMask`
// false skips that test. Answers whether any pixel ended up not opaque or
// masked.
bool ConvertRgbaToPremultipliedBgra(const uint8_t* rgba, uint8_t* bgra, size_t count, uint32_t mask,
                                    bool compareMask);

// Premultiplies `count` straight BGRA pixels in place; opaque ones (a whole
// screenshot, mostly) are only read.
void PremultiplyBgra(uint8_t* bgra, size_t count);

// Whether the block [left, right) x [top, bottom) of 32-bit pixels, row y
// starting at firstRow + y * stride bytes, holds one value along each
// axis asked for: every row one value (alongRows), every column one value
// (alongColumns). Such a block stretched along those axes looks the same
// whatever the stretch mode.
bool IsUniformAlong(const uint8_t* firstRow, ptrdiff_t stride, int left, int top, int right, int bottom,
                    bool alongRows, bool alongColumns);

}  // namespace Wui
