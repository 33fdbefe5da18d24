/*
 * Checks colour and pixel arithmetic on plain numbers, without a window or a DC. Colours are
 * DWORDs with alpha in the top byte, followed by red, green and blue, while the pixel conversion
 * reads RGBA bytes and writes BGRA bytes. Expected values are exact except in the HSL round trip,
 * where floats are turned back into bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/core/UIPixels.h"
#include "framework/core/UIRenderer.h"

namespace {

using Wui::CUIRenderer;

TEST(Color, NeutralTintKeepsTheColourBitForBit) {
    // Equality is exact here, although a trip through HSL may be off by one in a channel.
    for (DWORD color : {0xFF123456u, 0x00000000u, 0x80FFFFFFu}) {
        EXPECT_EQ(CUIRenderer::AdjustColorHsl(color, 180, 100, 100), color);
    }
}

TEST(Color, TintChangesHueSaturationAndLightnessKeepingAlpha) {
    struct Case {
        DWORD color;
        short hue, saturation, lightness;
        DWORD expected;
    };
    // Hue 180 means no turn, so 300 turns by 120 degrees; saturation and lightness are percentages
    // of the colour's own. Half of 255 is cut to 127, or 0x7F.
    const Case cases[] = {
        {0xFFFF0000, 180, 100, 50, 0xFF7F0000},   // half the lightness
        {0x80FF0000, 300, 100, 100, 0x8000FF00},  // red turned by 120 degrees is green
        {0xFF00FF00, 180, 0, 100, 0xFF7F7F7F},    // no saturation: grey
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUIRenderer::AdjustColorHsl(c.color, c.hue, c.saturation, c.lightness), c.expected)
            << std::hex << c.color;
    }
}

TEST(Color, HslRoundTrip) {
    for (DWORD color : {0xFF102030u, 0xFFFFFF00u, 0xFF808080u, 0x40C0A0E0u}) {
        float h, s, l;
        CUIRenderer::RgbToHsl(color, &h, &s, &l);
        // Only the alpha is carried over, so the colour bytes must come from HslToRgb, which has
        // to leave the top byte alone.
        DWORD back = color & 0xFF000000;
        CUIRenderer::HslToRgb(&back, h, s, l);
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>((back >> shift) & 0xFF), static_cast<int>((color >> shift) & 0xFF), 1)
                << std::hex << color;
        }
        EXPECT_EQ(back >> 24, color >> 24);
    }
}

TEST(Color, AvoidZeroColorNudgesOnlyBlack) {
    struct Case {
        DWORD color, expected;
    };
    // The alpha plays no part in the decision: black gets a blue of 1 whether opaque or
    // transparent, and a green of 1 is already enough to be left alone.
    const Case cases[] = {{0xFF000000, 0xFF000001}, {0x00000000, 0x00000001}, {0xFF000100, 0xFF000100}};
    for (const Case& c : cases) {
        DWORD color = c.color;
        CUIRenderer::AvoidZeroColor(color);
        EXPECT_EQ(color, c.expected);
    }
}

TEST(Pixels, StraightRgbaBecomesPremultipliedBgraAndMaskedPixelsVanish) {
    // At alpha 128 the first pixel becomes 200 * 128 / 255 = 100, 100 to 50 and 50 to 25, stored
    // blue first. The third pixel is opaque blue, equals the mask 0xFF0000FF and is cleared, alpha
    // included.
    const uint8_t rgba[] = {200, 100, 50, 128,  10, 20, 30, 255,  0, 0, 255, 255};
    uint8_t bgra[12];
    EXPECT_TRUE(Wui::ConvertRgbaToPremultipliedBgra(rgba, bgra, 3, 0xFF0000FF, true));
    const uint8_t expected[] = {25, 50, 100, 128,  30, 20, 10, 255,  0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bgra, expected, sizeof expected), 0);
}

TEST(Pixels, OpaqueImageWithoutMaskHitHasNoAlpha) {
    const uint8_t rgba[] = {1, 2, 3, 255, 4, 5, 6, 255};
    uint8_t bgra[8];
    EXPECT_FALSE(Wui::ConvertRgbaToPremultipliedBgra(rgba, bgra, 2, 0, true));
    // A zero mask still matches a fully transparent pixel when compared.
    const uint8_t clear[] = {0, 0, 0, 0};
    EXPECT_TRUE(Wui::ConvertRgbaToPremultipliedBgra(clear, bgra, 1, 0, false));
}

}  // namespace
