// Colour conversions and the texts of the colour picker's fields, as tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "editor/color/ColorConversion.h"
#include "editor/color/ColorFieldText.h"

namespace {

// Hue is a fraction of a turn, so 0 and 1 are both red and -0.25 wraps to 0.75, the violet at 270
// degrees.
TEST(ColorConversion, HsvComposesOpaqueColours) {
    struct Case {
        float h, s, v;
        uint32_t argb;
    };
    // For (0.5, 0.5, 0.5) the strongest channels are 0.5 * 255 = 127.5, rounded to 0x80, and the
    // weakest is 0.5 * (1 - 0.5) * 255 = 63.75, rounded to 0x40. Half a turn is cyan, so red is
    // the weak one.
    const Case cases[] = {
        {0, 1, 1, 0xFFFF0000},         {1.0f / 3, 1, 1, 0xFF00FF00}, {2.0f / 3, 1, 1, 0xFF0000FF},
        {1, 1, 1, 0xFFFF0000},         {0.5f, 0.5f, 0.5f, 0xFF408080}, {0.25f, 0, 1, 0xFFFFFFFF},
        {0.75f, 1, 0, 0xFF000000},     {5.0f / 6, 1, 1, 0xFFFF00FF}, {-0.25f, 1, 1, 0xFF8000FF},
    };
    for (const Case& c : cases) EXPECT_EQ(HsvToArgb(c.h, c.s, c.v), c.argb) << c.h << " " << c.s << " " << c.v;
}

TEST(ColorConversion, EveryOpaqueColourOfAGridComesBackFromHsv) {
    // The steps 15, 17 and 51 all divide 255, so each channel takes both 0 and 255. That makes 18
    // * 16 * 6 = 1728 colours.
    for (uint32_t r = 0; r < 256; r += 15) {
        for (uint32_t g = 0; g < 256; g += 17) {
            for (uint32_t b = 0; b < 256; b += 51) {
                const uint32_t argb = 0xFF000000u | r << 16 | g << 8 | b;
                const HsvParts hsv = RgbToHsv(argb);
                // ASSERT ends the test at the first mismatch, so one broken formula does not print
                // hundreds of failures.
                ASSERT_EQ(HsvToArgb(hsv.h, hsv.s, hsv.v), argb) << std::hex << argb;
            }
        }
    }
}

TEST(ColorConversion, GreysAndBlackHaveNoSaturation) {
    const HsvParts grey = RgbToHsv(0xFF808080);
    EXPECT_EQ(grey.s, 0);
    EXPECT_EQ(grey.h, 0);
    // Black has no strongest channel to divide by, so its saturation must come out as a plain 0; a
    // NaN would fail the comparison.
    const HsvParts black = RgbToHsv(0x00000000);
    EXPECT_EQ(black.s, 0);
    EXPECT_EQ(black.v, 0);
}

TEST(ColorConversion, HueInDegreesWraps) {
    struct Case {
        float degrees;
        int r, g, b;
    };
    // -120 becomes 240 (blue) and 480 becomes 120 (green). At 30 degrees green is halfway up:
    // 127.5, rounded to 128.
    const Case cases[] = {{0, 255, 0, 0}, {-120, 0, 0, 255}, {480, 0, 255, 0}, {30, 255, 128, 0}, {300, 255, 0, 255}};
    for (const Case& c : cases) {
        const RgbBytes rgb = HsvDegreesToRgb(c.degrees, 1, 1);
        // The outer parentheses keep the commas of the template arguments and braces from
        // splitting the macro's arguments.
        EXPECT_EQ((std::array<int, 3>{rgb.r, rgb.g, rgb.b}), (std::array<int, 3>{c.r, c.g, c.b})) << c.degrees;
    }
}

TEST(ColorFieldText, FieldsShowTheColour) {
    // The alpha byte 0x12 is dropped; the next case shows that leading zeros are kept to fill six
    // digits.
    EXPECT_EQ(FormatHexField(0x12ABCDEF), L"ABCDEF");
    EXPECT_EQ(FormatHexField(0xFF00000A), L"00000A");
    EXPECT_EQ(RgbFieldValues(0x80102030), (std::array<int, 3>{16, 32, 48}));
    EXPECT_EQ(HsvFieldValues(0x00FF00FF), (std::array<int, 3>{300, 100, 100}));
    // 0x336699 has maximum 153 and minimum 51: saturation 102 / 153 rounds to 67, value is 153 /
    // 255 = 60 percent, and hue is 60 * (4 - 51 / 102) = 210.
    EXPECT_EQ(HsvFieldValues(0xFF336699), (std::array<int, 3>{210, 67, 60}));
}

TEST(ColorFieldText, OpacityPercentsAndAlphaBytes) {
    struct Case {
        uint32_t alpha;
        int percent;
    };
    // Percents are rounded: alpha 1 is 0.39 percent and shows 0, alpha 2 is 0.78 and shows 1.
    const Case toPercent[] = {{0, 0}, {1, 0}, {2, 1}, {0x80, 50}, {0xFE, 100}, {0xFF, 100}};
    for (const Case& c : toPercent) EXPECT_EQ(AlphaToPercent(c.alpha << 24), c.percent) << c.alpha;
    // The alpha stays the first number here, though it is now the result. 1 percent is 2.55,
    // rounded to 3, and percents outside 0 to 100 are clamped. The two conversions are not exact
    // inverses: 0xFE shows 100, which gives 0xFF.
    const Case toAlpha[] = {{0, 0}, {3, 1}, {128, 50}, {255, 100}, {255, 150}, {0, -4}};
    for (const Case& c : toAlpha) EXPECT_EQ(static_cast<uint32_t>(PercentToAlpha(c.percent)), c.alpha) << c.percent;
}

TEST(ColorFieldText, HexTextsOfThreeSixOrEightDigits) {
    struct Case {
        const wchar_t* text;
        bool ok;
        uint32_t value;
    };
    // Three digits are doubled one by one, so 3AF is 33AAFF. Only eight digits carry an alpha;
    // with six the top byte stays 0. The signed texts are six characters long, so the length alone
    // would let them through.
    const Case cases[] = {
        {L"#3af", true, 0x33AAFF},     {L"3AF", true, 0x33AAFF},       {L" 00ff00\t", true, 0x00FF00},
        {L"80FF0000", true, 0x80FF0000}, {L"#00ff0000", true, 0x00FF0000}, {L"12345", false, 0},
        {L"#12G456", false, 0},        {L"##123", false, 0},           {L"", false, 0},
        {L"#", false, 0},              {L"0x123", false, 0},           {L"12 345", false, 0},
        {L"+12345", false, 0},         {L"-12345", false, 0},
    };
    for (const Case& c : cases) {
        // A marker value that no case expects: it must survive a refused text, which shows that
        // the output is written only on success.
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(ParseHexColorText(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 0xDEADBEEF) << c.text;
    }
}

// A field that is not a plain number leaves the whole row unapplied: no
// channel is taken from the fields that did parse.
TEST(ColorFieldText, TripletsNeedThreePlainNumbers) {
    struct Case {
        std::array<std::wstring, 3> fields;
        bool rgbOk;
        uint32_t rgb;
        bool hsvOk;
        uint32_t hsv;
    };
    // Each row is read twice, as RGB and as degrees with percents. Numbers that are too large are
    // clamped: 300 becomes 255 as a channel, and a hue of 400 stops at 360, which is red, where
    // wrapping to 40 would give orange.
    const Case cases[] = {
        {{L"255", L"0", L"300"}, true, 0xFF00FF, true, 0xFFFFFF},
        {{L"300", L"100", L"100"}, true, 0xFF6464, true, 0xFF00FF},
        {{L"400", L"100", L"100"}, true, 0xFF6464, true, 0xFF0000},
        {{L"360", L"100", L"50"}, true, 0xFF6432, true, 0x800000},
        {{L" 12", L"7 ", L"0"}, true, 0x0C0700, true, 0x000000},
        {{L"12", L"", L"3"}, false, 0, false, 0},
        {{L"12", L"x", L"3"}, false, 0, false, 0},
        {{L"1a", L"2", L"3"}, false, 0, false, 0},
        {{L"-5", L"2", L"3"}, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t rgb = 0xDEADBEEF, hsv = 0xDEADBEEF;
        EXPECT_EQ(RgbFromFields(c.fields, &rgb), c.rgbOk) << c.fields[0] << "," << c.fields[1] << "," << c.fields[2];
        EXPECT_EQ(HsvFromFields(c.fields, &hsv), c.hsvOk) << c.fields[0] << "," << c.fields[1] << "," << c.fields[2];
        EXPECT_EQ(rgb, c.rgbOk ? c.rgb : 0xDEADBEEF) << c.fields[0];
        EXPECT_EQ(hsv, c.hsvOk ? c.hsv : 0xDEADBEEF) << c.fields[0];
    }
}

TEST(ColorFieldText, DecimalFieldsAreDigitsOnly) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int value;
    };
    // 1234567890 would fit a 32-bit int and is refused all the same, so the parser's limit is
    // tighter than overflow. Leading zeros do not mean octal.
    const Case cases[] = {{L"12", true, 12},  {L" 7 ", true, 7}, {L"007", true, 7}, {L"", false, 0},
                          {L"  ", false, 0},  {L"1a", false, 0}, {L"-5", false, 0}, {L"+5", false, 0},
                          {L"1 2", false, 0}, {L"1234567890", false, 0}};
    for (const Case& c : cases) {
        int value = -1;
        EXPECT_EQ(ParseDecimalField(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -1) << c.text;
    }
}

}  // namespace
