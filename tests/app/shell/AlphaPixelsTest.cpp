// Premultiplied pixels taken back to straight alpha, laid on white, and
// recovered from renderings over white and black: every colour at every
// alpha, where an off-by-one shows as a shifted edge or a tinted shadow.
#include <gtest/gtest.h>

#include <cmath>

#include "app/shell/AlphaPixels.h"

namespace {

// The fields follow the byte order in memory, so the address of blue can be passed as a run of
// four-byte pixels. Reordering them would break every call below.
struct Pixel {
    uint8_t blue, green, red, alpha;
};

// Every premultiplied colour value under every alpha (a value never
// exceeds its alpha).
template <typename Check>
void ForEveryPremultipliedPixel(Check check) {
    // The counters are int because a uint8_t could never reach 256 and the loop would not end. The
    // check runs for 256 * 257 / 2 = 32896 pairs.
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int value = 0; value <= alpha; ++value) check(static_cast<uint8_t>(value), static_cast<uint8_t>(alpha));
    }
}

TEST(AlphaPixelsTest, StraightAlphaShowsWhatThePremultipliedPixelShowed) {
    int wrong = 0;
    ForEveryPremultipliedPixel([&](uint8_t value, uint8_t alpha) {
        Pixel pixel{value, value, value, alpha};
        AlphaPixels::Unpremultiply(&pixel.blue, 1);
        // Read back as a viewer does: within rounding of what it was.
        const double shown = pixel.blue * alpha / 255.0;
        // For value 64 under alpha 128, straight 128 shows as 128 * 128 / 255 = 64.25, within the
        // half step allowed. At alpha 0 the shown value is 0 whatever the colour, so a cleared
        // colour needs its own test. Misses are counted so that a fault gives one failure, not
        // thousands.
        if (pixel.alpha != alpha || std::fabs(shown - value) > 0.5 || (alpha == 0 && pixel.blue != 0)) ++wrong;
    });
    EXPECT_EQ(wrong, 0);
}

TEST(AlphaPixelsTest, HalfClearClearAndOpaquePixels) {
    struct Case {
        const char* what;
        Pixel in;
        void (*convert)(uint8_t*, size_t);
        Pixel out;
    };
    // Straight values are value * 255 / alpha, rounded: 32 under 128 is 63.75, so 64, and 200
    // under 100 would be 510, so it stops at 255. On white each channel gains 255 - alpha: 64 +
    // 127 = 191.
    const Case cases[] = {
        {"half clear, straight", {64, 32, 128, 128}, AlphaPixels::Unpremultiply, {128, 64, 255, 128}},
        {"a value above its alpha is clamped", {200, 0, 0, 100}, AlphaPixels::Unpremultiply, {255, 0, 0, 100}},
        {"clear, straight", {0, 0, 0, 0}, AlphaPixels::Unpremultiply, {0, 0, 0, 0}},
        {"opaque, straight", {1, 2, 3, 255}, AlphaPixels::Unpremultiply, {1, 2, 3, 255}},
        {"half clear on white", {64, 0, 128, 128}, AlphaPixels::FlattenOnWhite, {191, 127, 255, 255}},
        {"clear on white", {0, 0, 0, 0}, AlphaPixels::FlattenOnWhite, {255, 255, 255, 255}},
        {"opaque on white", {1, 2, 3, 255}, AlphaPixels::FlattenOnWhite, {1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pixel pixel = c.in;
        c.convert(&pixel.blue, 1);
        EXPECT_EQ(pixel.blue, c.out.blue);
        EXPECT_EQ(pixel.green, c.out.green);
        EXPECT_EQ(pixel.red, c.out.red);
        EXPECT_EQ(pixel.alpha, c.out.alpha);
    }
}

TEST(AlphaPixelsTest, RenderingsOverWhiteAndBlackGiveThePictureBack) {
    int wrong = 0;
    ForEveryPremultipliedPixel([&](uint8_t value, uint8_t alpha) {
        // The picture has blue = value, green = alpha and red = 0. Over white each channel gains
        // 255 - alpha, so green is always 255. Value 64 under alpha 128 gives blue 191 over white
        // and 64 over black, and 255 - (191 - 64) brings back 128. Both alpha bytes start at 0, so
        // the right alpha must come from the colours.
        Pixel overWhite{static_cast<uint8_t>(value + 255 - alpha), 255, static_cast<uint8_t>(255 - alpha), 0};
        Pixel overBlack{value, static_cast<uint8_t>(alpha), 0, 0};
        AlphaPixels::RecoverFromWhiteAndBlack(&overWhite.blue, &overBlack.blue, 1);
        // The recovered pixel replaces the rendering over black, the second argument.
        if (overBlack.blue != value || overBlack.green != alpha || overBlack.red != 0 || overBlack.alpha != alpha) {
            ++wrong;
        }
    });
    EXPECT_EQ(wrong, 0);
}

TEST(AlphaPixelsTest, APixelLaidOverAColourShowsThatColourWhereItIsClear) {
    struct Case {
        const char* what;
        uint32_t pixel, backdrop, shown;
    };
    // Half clear over grey: 214 * 127 / 255 rounds to 107, and 10, 30 and 125 plus 107 give 117,
    // 137 and 232, which is 7589E8. In the last case 255 + 239 stops at 255.
    const Case cases[] = {
        {"clear over the checkerboard's grey", 0x00000000u, 0xD6D6D6u, 0xFFD6D6D6u},
        {"half clear over grey", 0x800A1E7Du, 0xD6D6D6u, 0xFF7589E8u},
        {"half clear over black", 0x800A1E7Du, 0x000000u, 0xFF0A1E7Du},
        {"opaque over anything", 0xFF102030u, 0xFFFFFFu, 0xFF102030u},
        {"a value above its alpha stops at 255", 0x10FF0000u, 0xFFFFFFu, 0xFFFFEFEFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AlphaPixels::LayOver(c.pixel, c.backdrop), c.shown);
    }
    // Over white, as a picture is laid on white for a file without alpha.
    int wrong = 0;
    ForEveryPremultipliedPixel([&](uint8_t value, uint8_t alpha) {
        Pixel flat{value, value, value, alpha};
        AlphaPixels::FlattenOnWhite(&flat.blue, 1);
        // Alpha is widened before the shift, as 128 or more shifted by 24 would not fit in an int.
        const uint32_t pixel = uint32_t{alpha} << 24 | uint32_t{value} << 16 | uint32_t{value} << 8 | value;
        // All three channels hold the same value, so comparing the lowest byte, blue, is enough.
        if ((AlphaPixels::LayOver(pixel, 0xFFFFFFu) & 0xFF) != flat.blue) ++wrong;
    });
    EXPECT_EQ(wrong, 0);
}

TEST(AlphaPixelsTest, OnlyAPixelBelowOpaqueIsTranslucent) {
    struct Case {
        Pixel pixels[3];
        bool translucent;
    };
    // The translucent pixel stands last in one case and first in another, so a scan that skips
    // either end fails; 254 is the closest alpha below opaque.
    const Case cases[] = {
        {{{0, 0, 0, 255}, {9, 9, 9, 255}, {255, 255, 255, 255}}, false},
        {{{0, 0, 0, 255}, {9, 9, 9, 255}, {0, 0, 0, 254}}, true},
        {{{0, 0, 0, 0}, {9, 9, 9, 255}, {255, 255, 255, 255}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(AlphaPixels::HasTranslucentPixel(&c.pixels[0].blue, 3), c.translucent);
}

}  // namespace
