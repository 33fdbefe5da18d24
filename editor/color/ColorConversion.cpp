#include "editor/color/ColorConversion.h"

#include <algorithm>
#include <cmath>

namespace {

int ToChannel(float part) { return static_cast<int>(part * 255 + 0.5f); }

uint8_t ToByte(float part) { return static_cast<uint8_t>(std::clamp(ToChannel(part), 0, 255)); }

}  // namespace

RgbParts HsvToRgb(float hue, float saturation, float value) {
    const float sector = (hue - std::floor(hue)) * 6;
    const int index = static_cast<int>(sector);
    const float t = sector - static_cast<float>(index);
    const float p = value * (1 - saturation);
    const float q = value * (1 - t * saturation);
    const float u = value * (1 - (1 - t) * saturation);
    switch (index % 6) {
        case 0: return {value, u, p};
        case 1: return {q, value, p};
        case 2: return {p, value, u};
        case 3: return {p, q, value};
        case 4: return {u, p, value};
        default: return {value, p, q};
    }
}

uint32_t HsvToArgb(float hue, float saturation, float value) {
    const RgbParts rgb = HsvToRgb(hue, saturation, value);
    return 0xFF000000u | static_cast<uint32_t>(ToByte(rgb.r)) << 16 | static_cast<uint32_t>(ToByte(rgb.g)) << 8 |
           ToByte(rgb.b);
}

RgbBytes HsvDegreesToRgb(float hueDegrees, float saturation, float value) {
    float hue = std::fmod(hueDegrees, 360.0f);
    if (hue < 0) hue += 360;
    const float chroma = saturation * value;
    const float x = chroma * (1 - std::fabs(std::fmod(hue / 60, 2.0f) - 1));
    const float m = value - chroma;
    RgbParts part;
    switch (static_cast<int>(hue / 60)) {
        case 0: part = {chroma, x, 0}; break;
        case 1: part = {x, chroma, 0}; break;
        case 2: part = {0, chroma, x}; break;
        case 3: part = {0, x, chroma}; break;
        case 4: part = {x, 0, chroma}; break;
        default: part = {chroma, 0, x}; break;
    }
    return {ToByte(m + part.r), ToByte(m + part.g), ToByte(m + part.b)};
}

HsvParts RgbToHsv(uint32_t argb) {
    const float r = static_cast<float>((argb >> 16) & 0xFF) / 255;
    const float g = static_cast<float>((argb >> 8) & 0xFF) / 255;
    const float b = static_cast<float>(argb & 0xFF) / 255;
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    const float delta = high - low;
    HsvParts hsv;
    if (delta > 0.00001f) {
        if (high == r) {
            hsv.h = (g - b) / delta;
        } else if (high == g) {
            hsv.h = (b - r) / delta + 2;
        } else {
            hsv.h = (r - g) / delta + 4;
        }
        hsv.h /= 6;
        if (hsv.h < 0) hsv.h += 1;
    }
    hsv.s = high > 0.00001f ? delta / high : 0;
    hsv.v = high;
    return hsv;
}
