/*
 * Turns decoded pixels into the premultiplied form used for drawing, and tests blocks of pixels
 * for uniformity. Both converters walk four bytes at a time and scale colour by alpha through one
 * shared helper, while the uniformity test reads whole pixels. Nothing is kept between calls and
 * sizes are not checked, so callers must pass counts and bounds that fit their buffers.
 */
#include "framework/core/UIPixels.h"

#include <cstring>

namespace Wui {

namespace {

// Division truncates: channel 200 at alpha 128 gives 25600 / 255 = 100.
uint8_t Premultiplied(uint32_t channel, uint32_t alpha) { return static_cast<uint8_t>(channel * alpha / 255); }

}  // namespace

bool ConvertRgbaToPremultipliedBgra(const uint8_t* rgba, uint8_t* bgra, size_t count, uint32_t mask,
                                    bool compareMask) {
    bool hasAlpha = false;
    for (size_t i = 0; i < count; ++i, rgba += 4, bgra += 4) {
        // Read whole before it is written: the pixels may be converted in place.
        const uint32_t red = rgba[0], green = rgba[1], blue = rgba[2], alpha = rgba[3];
        if (alpha == 255) {
            bgra[0] = static_cast<uint8_t>(blue);
            bgra[1] = static_cast<uint8_t>(green);
            bgra[2] = static_cast<uint8_t>(red);
        } else {
            bgra[0] = Premultiplied(blue, alpha);
            bgra[1] = Premultiplied(green, alpha);
            bgra[2] = Premultiplied(red, alpha);
            hasAlpha = true;
        }
        bgra[3] = static_cast<uint8_t>(alpha);
        if (compareMask) {
            uint32_t value;
            std::memcpy(&value, bgra, 4);  // little-endian BGRA reads as ARGB
            // The comparison sees the premultiplied result: mask 0xFF0000FF matches opaque blue,
            // stored as bytes FF 00 00 FF.
            if (value == mask) {
                std::memset(bgra, 0, 4);
                hasAlpha = true;
            }
        }
    }
    return hasAlpha;
}

void PremultiplyBgra(uint8_t* bgra, size_t count) {
    for (size_t i = 0; i < count; ++i, bgra += 4) {
        const uint32_t alpha = bgra[3];
        if (alpha == 255) continue;
        bgra[0] = Premultiplied(bgra[0], alpha);
        bgra[1] = Premultiplied(bgra[1], alpha);
        bgra[2] = Premultiplied(bgra[2], alpha);
    }
}

namespace {

uint32_t PixelAt(const uint8_t* firstRow, ptrdiff_t stride, int x, int y) {
    uint32_t value;
    // Copying bytes puts no alignment demand on the row, and the signed stride lets rows run
    // backwards in memory.
    std::memcpy(&value, firstRow + y * stride + x * 4, 4);
    return value;
}

}  // namespace

bool IsUniformAlong(const uint8_t* firstRow, ptrdiff_t stride, int left, int top, int right, int bottom,
                    bool alongRows, bool alongColumns) {
    // Each pixel is compared with the first of its row or column, so one mismatch ends the scan;
    // an empty block passes.
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint32_t value = PixelAt(firstRow, stride, x, y);
            if (alongRows && value != PixelAt(firstRow, stride, left, y)) return false;
            if (alongColumns && value != PixelAt(firstRow, stride, x, top)) return false;
        }
    }
    return true;
}

}  // namespace Wui
