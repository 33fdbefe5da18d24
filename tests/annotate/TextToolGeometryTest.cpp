// The sizes and colours of the text and tag annotations, as tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "annotate/TextToolGeometry.h"

namespace {

using namespace WuiText;

TEST(TextToolGeometry, FontSizeLevelsAndTheirPixels) {
    struct Case {
        int level;
        int pixels;
    };
    // A level below 0 falls back to 24 pixels, the size of level 2, while one above 7 stays at the
    // largest, 96.
    const Case cases[] = {{0, 12}, {1, 16}, {2, 24}, {3, 36}, {4, 48}, {5, 60},
                          {6, 72}, {7, 96}, {-1, 24}, {9, 96}, {-100, 24}};
    for (const Case& c : cases) EXPECT_EQ(FontPixelSizeOfLevel(c.level), c.pixels) << c.level;
}

TEST(TextToolGeometry, StylePaddingFollowsTheFontSize) {
    struct Case {
        int style;
        int pixels;
        int padding;
    };
    // The background rows fit a quarter of the font size but at least 4: 12 / 4 = 3 becomes 4, 96
    // / 4 = 24. The outline rows fit a twelfth, at most 4: 36 / 12 = 3, 96 / 12 = 8 becomes 4.
    const Case cases[] = {
        {kTextNormal, 96, 0},    {kTextBackground, 12, 4}, {kTextBackground, 24, 6}, {kTextBackground, 96, 24},
        {kTextOutline, 12, 1},   {kTextOutline, 24, 2},    {kTextOutline, 36, 3},    {kTextOutline, 48, 4},
        {kTextOutline, 96, 4},   {7, 96, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextStylePadding(c.style, c.pixels), c.padding) << c.style << " at " << c.pixels;
    }
    // A style outside the range becomes normal from either side; it is not moved to the nearest
    // valid style.
    EXPECT_EQ(ClampTextStyle(3), kTextNormal);
    EXPECT_EQ(ClampTextStyle(-1), kTextNormal);
    EXPECT_EQ(ClampTextStyle(kTextOutline), kTextOutline);
}

TEST(TextToolGeometry, TextOnAColouredBackgroundStandsOut) {
    struct Case {
        int style;
        uint32_t pen;
        uint32_t shown;
    };
    // The pen decides between dark and light only for the background and outline styles; with the
    // normal style the text colour passed in comes back unchanged. The two greys pin the
    // threshold: 0xB2 has luma 178 and keeps light text, 0xB3 has 179 and gets dark.
    const Case cases[] = {
        {kTextNormal, 0xFFFFFF00, 0xFF123456},        // its own colour
        {kTextBackground, 0xFFFFFF00, kDarkTextColor},  // yellow, luma 225
        {kTextOutline, 0xFFFFFF00, kDarkTextColor},
        {kTextBackground, 0xFF3370FF, kLightTextColor},  // blue, luma 110
        {kTextOutline, 0xFFB2B2B2, kLightTextColor},     // luma 178 is not above 178
        {kTextOutline, 0xFFB3B3B3, kDarkTextColor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EffectiveTextColor(c.style, 0xFF123456, c.pen), c.shown) << std::hex << c.pen << " " << c.style;
    }
}

// Starts from an inside-out rectangle beyond the boxes used here, so the first point replaces all
// four sides. The cast truncates, so 0.5 is added to round to the nearest pixel, which holds for
// the positive coordinates of these tests.
RECT BoundsOf(const PathPoints& outline) {
    RECT bounds{100000, 100000, -100000, -100000};
    for (const RasterPoint& p : outline) {
        bounds.left = std::min(bounds.left, static_cast<LONG>(p.x + 0.5f));
        bounds.top = std::min(bounds.top, static_cast<LONG>(p.y + 0.5f));
        bounds.right = std::max(bounds.right, static_cast<LONG>(p.x + 0.5f));
        bounds.bottom = std::max(bounds.bottom, static_cast<LONG>(p.y + 0.5f));
    }
    return bounds;
}

// How far the outline keeps from the box's corner along its diagonal:
// (1 - 1/sqrt 2) of the corner radius.
float CornerGap(const PathPoints& outline, float cornerX, float cornerY) {
    float best = 1e9f;
    // A point counts by the larger of its two distances from the corner, so the minimum lies where
    // the arc crosses the diagonal and both are equal.
    for (const RasterPoint& p : outline) best = std::min(best, std::max(p.x - cornerX, p.y - cornerY));
    return best;
}

TEST(TextToolGeometry, BackgroundIsARoundedBoxOnePixelInside) {
    struct Case {
        RECT box;
        int pixels;
        float radius;
    };
    const Case cases[] = {
        {{10, 20, 110, 60}, 12, 4},    // max(3, 12 / 3)
        {{10, 20, 410, 160}, 96, 32},  // 96 / 3
        {{10, 20, 410, 62}, 96, 20},   // half the 40-pixel height
    };
    for (const Case& c : cases) {
        const PathPoints outline = TextBackgroundOutline(c.box, c.pixels);
        const RECT bounds = BoundsOf(outline);
        EXPECT_EQ(bounds.left, c.box.left + 1);
        EXPECT_EQ(bounds.top, c.box.top + 1);
        EXPECT_EQ(bounds.right, c.box.right - 1);
        EXPECT_EQ(bounds.bottom, c.box.bottom - 1);
        const float gap = CornerGap(outline, static_cast<float>(c.box.left + 1), static_cast<float>(c.box.top + 1));
        // A radius of 32 gives a gap of about 9.4 and a radius of 4 about 1.2. The tolerance is
        // there because the arc comes as separate points, and none has to lie exactly on the
        // diagonal.
        EXPECT_NEAR(gap, c.radius * (1 - 0.70710678f), 0.6f) << c.pixels;
    }
    // A box 2 pixels wide has no width left after one pixel is taken from each side, so there is
    // no outline.
    EXPECT_TRUE(TextBackgroundOutline(RECT{10, 10, 12, 40}, 24).empty());
}

TEST(TextToolGeometry, ATrailingBreakCountsAsALine) {
    struct Case {
        int height;
        int lines;
        bool endsWithBreak;
        int lastTop;
        int counted;
    };
    // The last line is missing from the measured height when its top is not above that height. In
    // the third row 61 pixels hold two of three lines: 61 / 2 is 30 in whole numbers, and 3 * 30
    // gives 90. In the second row the last top, 30, is inside the 60, so nothing is added.
    const Case cases[] = {
        {30, 2, true, 30, 60},   // "a\r" measured without its empty last line
        {60, 2, true, 30, 60},   // ... or with it
        {61, 3, true, 61, 90},   // two measured lines of 30 and a bit
        {30, 1, true, 0, 30},    // the empty text
        {30, 1, false, 0, 30},
        {60, 2, false, 30, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeightWithTrailingBreak(c.height, c.lines, c.endsWithBreak, c.lastTop), c.counted)
            << c.height << "/" << c.lines;
    }
}

TEST(TextToolGeometry, ABoxThatWouldPassItsHostMovesUp) {
    struct Case {
        RECT box;
        SIZE size;
        int areaBottom;
        RECT grown;
    };
    // The top left corner stays and the size is replaced, even by a smaller one. In the third row
    // 360 + 60 = 420 passes the bottom of 400, so the top moves to 340; in the last, 340 + 60 just
    // fits.
    const Case cases[] = {
        {{50, 100, 150, 140}, {180, 60}, 400, {50, 100, 230, 160}},
        {{50, 100, 150, 140}, {80, 20}, 400, {50, 100, 130, 120}},
        {{50, 360, 150, 390}, {120, 60}, 400, {50, 340, 170, 400}},
        {{50, 340, 150, 400}, {120, 60}, 400, {50, 340, 170, 400}},
    };
    for (const Case& c : cases) {
        const RECT grown = GrowBoxFromCorner(c.box, c.size, c.areaBottom);
        EXPECT_TRUE(EqualRect(&grown, &c.grown)) << grown.left << "," << grown.top << "," << grown.right << ","
                                                 << grown.bottom;
    }
}

TEST(TextToolGeometry, ABoxPastItsHostsSideMovesBackAcross) {
    struct Case {
        RECT box;
        RECT shifted;  // between 100 and 300
    };
    // The width is kept. A box from 60 to 360 is 300 wide and the host only 200, so both sides
    // cannot fit: the left one wins at 100 and the right one stays outside at 400.
    const Case cases[] = {
        {{150, 40, 250, 90}, {150, 40, 250, 90}},
        {{150, 40, 330, 90}, {120, 40, 300, 90}},
        {{90, 40, 200, 90}, {100, 40, 210, 90}},
        {{60, 40, 360, 90}, {100, 40, 400, 90}},  // wider than the host: its left side shows
        {{250, 40, 450, 90}, {100, 40, 300, 90}},
    };
    for (const Case& c : cases) {
        const RECT shifted = ShiftBoxBetween(c.box, 100, 300);
        EXPECT_TRUE(EqualRect(&shifted, &c.shifted))
            << shifted.left << "," << shifted.top << "," << shifted.right << "," << shifted.bottom;
    }
}

TEST(TextToolGeometry, TheTagsDotAndPaddingFollowTheFontSize) {
    struct Case {
        int level;
        int diameter;
        RECT padding;
    };
    // The rows fit a dot of 5/12 of the font size, rounded (16 gives 6.67, so 7). The paddings
    // follow from the dot in whole numbers: 3.5 dots on the left, half a dot on the right, a third
    // above and below but at least 3. A dot of 15 gives 52, 7 and 5.
    const Case cases[] = {
        {0, 5, {17, 3, 2, 3}},     {1, 7, {24, 3, 3, 3}},     {2, 10, {35, 3, 5, 3}},    {3, 15, {52, 5, 7, 5}},
        {4, 20, {70, 6, 10, 6}},   {5, 25, {87, 8, 12, 8}},   {6, 30, {105, 10, 15, 10}}, {7, 40, {140, 13, 20, 13}},
    };
    for (const Case& c : cases) {
        const int pixels = FontPixelSizeOfLevel(c.level);
        EXPECT_EQ(TagDotDiameter(pixels), c.diameter) << c.level;
        const RECT padding = TagTextPadding(pixels);
        EXPECT_TRUE(EqualRect(&padding, &c.padding)) << c.level << ": " << padding.left << "," << padding.top << ","
                                                     << padding.right << "," << padding.bottom;
    }
    EXPECT_EQ(TagDotDiameter(2), 4);
}

TEST(TextToolGeometry, TheDotSitsOnTheMiddleOfTheFirstLine) {
    // 24-pixel text: a dot of 10, padding top 3; the box is 60 high.
    const RECT box{190, 80, 300, 140};
    struct Case {
        int lineHeight;
        int textHeight;
        LONG top;
    };
    // Each top is the box's 80, the padding of 3 and half the chosen height, less 5 for half the
    // dot: a line height of 28 gives 92.
    const Case cases[] = {
        {28, 0, 80 + 3 + 14 - 5},   // the line height
        {0, 20, 80 + 3 + 10 - 5},   // no metrics: the text height
        {0, 0, 80 + 3 + 27 - 5},    // neither: the middle of the text area (54 high)
        {0, 90, 80 + 3 + 27 - 5},   // a text height above the area does not count
    };
    for (const Case& c : cases) {
        const RECT dot = TagDotRect(box, 24, c.lineHeight, c.textHeight);
        EXPECT_EQ(dot.left, 195);
        EXPECT_EQ(dot.right, 205);
        EXPECT_EQ(dot.top, c.top) << c.lineHeight << "/" << c.textHeight;
        EXPECT_EQ(dot.bottom - dot.top, 10);
    }
}

}  // namespace
