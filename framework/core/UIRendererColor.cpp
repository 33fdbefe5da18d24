// Colour conversions and the hue/saturation/lightness tint.
#include <algorithm>

#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

float ClampedChannel(DWORD color, int shift) {
    return static_cast<float>(std::min<DWORD>((color >> shift) & 0xFF, 255)) / 255.0f;
}

// The hue t counts in turns and is folded back by one turn at most. The channel climbs from m1 to
// m2 over the first sixth, holds m2 up to a half, falls until two thirds and rests at m1.
float HueToChannel(float m1, float m2, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (6 * t < 1) return m1 + (m2 - m1) * 6 * t;
    if (2 * t < 1) return m2;
    if (3 * t < 2) return m1 + (m2 - m1) * (0.6666667f - t) * 6;
    return m1;
}

DWORD ToByte(float channel) {
    // The cast drops the fraction: 0.5 gives 127.5 and is stored as 127.
    return static_cast<DWORD>(std::clamp(channel * 255.0f, 0.0f, 255.0f));
}

bool IsNeutralTint(short hue, short saturation, short lightness) {
    return hue == 180 && saturation == 100 && lightness == 100;
}

}  // namespace

void CUIRenderer::RgbToHsl(DWORD color, float* hue, float* saturation, float* lightness) {
    const float r = ClampedChannel(color, 16), g = ClampedChannel(color, 8), b = ClampedChannel(color, 0);
    const float maximum = std::max({r, g, b}), minimum = std::min({r, g, b});
    const float l = (maximum + minimum) / 2;
    float h = 0, s = 0;
    if (maximum != minimum) {
        const float range = maximum - minimum;
        s = 2 * l <= 1 ? range / (maximum + minimum) : range / (2 - maximum - minimum);
        float sextant;
        // The channel holding the minimum names the third of the colour wheel. Pure blue has r ==
        // minimum: 3 - (0 - 1) / 1 = 4, so 240 degrees.
        if (r == minimum) {
            sextant = 3 - (g - b) / range;
        } else if (g == minimum) {
            sextant = 5 - (b - r) / range;
        } else {
            sextant = 1 - (r - g) / range;
        }
        // Pure red reaches 5 + 1 = 6 through the g branch and wraps to 0.
        if (sextant >= 6) sextant -= 6;
        h = sextant * 60;
    }
    *hue = h;
    *saturation = s;
    *lightness = l;
}

// The top byte of *color is kept, so the caller must have set it beforehand.
void CUIRenderer::HslToRgb(DWORD* color, float hue, float saturation, float lightness) {
    const float m2 = 2 * lightness < 1 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const float m1 = 2 * lightness - m2;
    const float h = hue / 360;
    const float third = 0.33333334f;
    const DWORD red = ToByte(HueToChannel(m1, m2, h + third));
    const DWORD green = ToByte(HueToChannel(m1, m2, h));
    const DWORD blue = ToByte(HueToChannel(m1, m2, h - third));
    *color = (*color & 0xFF000000) | (red << 16) | (green << 8) | blue;
}

DWORD CUIRenderer::AdjustColorHsl(DWORD color, short hue, short saturation, short lightness) {
    if (IsNeutralTint(hue, saturation, lightness)) return color;
    float h, s, l;
    RgbToHsl(color, &h, &s, &l);
    // The tint hue is an offset around 180: a value of 200 turns the colour by 20 degrees.
    h += hue - 180;
    if (h <= 0) h += 360;
    s = s * saturation / 100;
    // Percentages above 100 can push l past 1; ToByte clamps the resulting channels.
    l = l * lightness / 100;
    DWORD result = color;
    HslToRgb(&result, h, s, l);
    return result;
}

void CUIRenderer::AvoidZeroColor(DWORD& color) {
    if ((color & 0x00FFFFFF) == 0) color += 1;
}

}  // namespace Wui
