#pragma once
// Pixel formats shared by the image loaders: decoders give straight RGBA,
// the framework draws premultiplied BGRA.
#include <cstddef>
#include <cstdint>

namespace Wui {

// Converts `count` RGBA pixels into premultiplied BGRA. A pixel whose result
// (read as ARGB) equals `mask` becomes fully transparent; `compareMask`
// false skips that test. Answers whether any pixel ended up not opaque or
// masked.
bool ConvertRgbaToPremultipliedBgra(const uint8_t* rgba, uint8_t* bgra, size_t count, uint32_t mask,
                                    bool compareMask);

}  // namespace Wui
