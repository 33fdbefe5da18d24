#include "framework/core/UIPixels.h"

#include <cstring>

namespace Wui {

bool ConvertRgbaToPremultipliedBgra(const uint8_t* rgba, uint8_t* bgra, size_t count, uint32_t mask,
                                    bool compareMask) {
    bool hasAlpha = false;
    for (size_t i = 0; i < count; ++i, rgba += 4, bgra += 4) {
        const uint32_t alpha = rgba[3];
        if (alpha == 255) {
            bgra[0] = rgba[2];
            bgra[1] = rgba[1];
            bgra[2] = rgba[0];
        } else {
            bgra[0] = static_cast<uint8_t>(rgba[2] * alpha / 255);
            bgra[1] = static_cast<uint8_t>(rgba[1] * alpha / 255);
            bgra[2] = static_cast<uint8_t>(rgba[0] * alpha / 255);
            hasAlpha = true;
        }
        bgra[3] = static_cast<uint8_t>(alpha);
        if (compareMask) {
            uint32_t value;
            std::memcpy(&value, bgra, 4);  // little-endian BGRA reads as ARGB
            if (value == mask) {
                std::memset(bgra, 0, 4);
                hasAlpha = true;
            }
        }
    }
    return hasAlpha;
}

}  // namespace Wui
