#pragma once
// Conversions between ARGB colours and hue, saturation and value, shared by
// the colour controls and the colour picker.
#include <cstdint>

struct RgbParts {
    float r = 0;  // 0..1
    float g = 0;
    float b = 0;
};

struct HsvParts {
    float h = 0;  // 0..1, 0 = red
    float s = 0;
    float v = 0;
};

struct RgbBytes {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

RgbParts HsvToRgb(float hue, float saturation, float value);
// Opaque: 0xFF000000 | R << 16 | G << 8 | B.
uint32_t HsvToArgb(float hue, float saturation, float value);
// The hue in degrees, any value (it wraps).
RgbBytes HsvDegreesToRgb(float hueDegrees, float saturation, float value);
// The alpha byte is ignored.
HsvParts RgbToHsv(uint32_t argb);

// A colour below 0x1000000 (no alpha byte) made opaque.
inline uint32_t WithOpaqueAlpha(uint32_t argb) { return argb < 0x1000000u ? argb | 0xFF000000u : argb; }
inline uint32_t ReplaceAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0xFFFFFFu) | (alpha << 24); }
