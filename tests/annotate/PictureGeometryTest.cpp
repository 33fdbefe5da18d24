// The geometry of the picture annotation, as tables.
#include <gtest/gtest.h>

#include <cmath>

#include "annotate/PictureGeometry.h"

namespace {

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
    // EqualRect compares all four edges exactly, so a box that is one pixel off fails. The message
    // gives only the actual rectangle, since the expected one stands in the case table.
    if (EqualRect(&actual, &expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                         << actual.bottom << "}";
}

// The size is the unrotated one and the angle is in degrees, clockwise on screen. The box on
// screen is worked out from these three values.
PictureFrame Frame(POINT centre, SIZE base, double angle) {
    PictureFrame frame;
    frame.centre = centre;
    frame.base = base;
    frame.angle = angle;
    return frame;
}

TEST(PictureGeometry, PastedPicturesFitWithinTheLimit) {
    struct Case {
        SIZE natural;
        SIZE fitted;
    };
    // 1000 x 500 is scaled by 0.25 to 250 x 125, while a picture already within 250 is not
    // enlarged. 300 x 2 would be 1.67 high and rounds to 2; 3000 x 1 would be 0.08 high and is
    // held at 1, so a side never vanishes. A size with a zero side comes back as it was, even with
    // the other side over the limit.
    const Case cases[] = {
        {{1000, 500}, {250, 125}}, {{100, 80}, {100, 80}}, {{250, 250}, {250, 250}},
        {{300, 2}, {250, 2}},      {{3000, 1}, {250, 1}},  {{0, 500}, {0, 500}},
    };
    for (const Case& c : cases) {
        const SIZE fitted = FitSizeWithin(c.natural.cx, c.natural.cy, 250);
        EXPECT_EQ(fitted.cx, c.fitted.cx) << c.natural.cx << "x" << c.natural.cy;
        EXPECT_EQ(fitted.cy, c.fitted.cy) << c.natural.cx << "x" << c.natural.cy;
    }
}

TEST(PictureGeometry, TheBoxHoldsTheTurnedPicture) {
    struct Case {
        double angle;
        RECT box;
    };
    // At 45 degrees half the box is 300 / (2 * sqrt 2) = 106.07, which puts the edges at 93.93 and
    // 306.07. They round to the nearest pixel, 94 and 306, not outward.
    const Case cases[] = {
        {0, {100, 150, 300, 250}},
        {90, {150, 100, 250, 300}},     // on its side: (bh, bw)
        {180, {100, 150, 300, 250}},
        {45, {94, 94, 306, 306}},       // 300 / sqrt 2 = 212.1
        {-90, {150, 100, 250, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameRect(Frame({200, 200}, {200, 100}, c.angle).BoundingRect(), c.box)) << c.angle;
    }
}

TEST(PictureGeometry, HandlesTurnWithThePicture) {
    // Handles count in rows of three from 0 at the top left to 8 at the bottom right, with 4 in
    // the middle. A quarter turn takes an offset (x, y) from the centre to (-y, x): handle 0 at
    // (-100, -50) goes to (50, -100), which is the point (250, 100).
    const PictureFrame turned = Frame({200, 200}, {200, 100}, 90);
    struct Case {
        int handle;
        POINT point;
    };
    // Turned clockwise by 90 degrees the top-left corner is at the top right.
    const Case cases[] = {{0, {250, 100}}, {1, {250, 200}}, {2, {250, 300}}, {4, {200, 200}}, {8, {150, 300}}};
    for (const Case& c : cases) {
        const POINT point = turned.HandlePoint(c.handle);
        EXPECT_EQ(point.x, c.point.x) << c.handle;
        EXPECT_EQ(point.y, c.point.y) << c.handle;
    }
    // Once turned, a square is centred on its handle point: 250 - 3 = 247 and 100 - 3 = 97. The
    // empty box passed here shows that the box plays no part for a turned picture.
    EXPECT_TRUE(SameRect(PictureHandleRect(turned, RECT{}, 0, 7), RECT{247, 97, 254, 104}));
    // Unrotated, the squares lie inside the box, flush with its edges.
    const PictureFrame plain = Frame({200, 200}, {200, 100}, 0);
    const RECT box{100, 150, 300, 250};
    EXPECT_TRUE(SameRect(PictureHandleRect(plain, box, 0, 7), RECT{100, 150, 107, 157}));
    EXPECT_TRUE(SameRect(PictureHandleRect(plain, box, 5, 7), RECT{293, 196, 300, 203}));
    // Handle 4 is the body and has no square.
    EXPECT_TRUE(SameRect(PictureHandleRect(plain, box, 4, 7), RECT{}));
}

TEST(PictureGeometry, ATurnedPictureIsHitOnlyOnItself) {
    // The hit test works along the picture's own axes. (260, 140) is 84.9 across a strip that
    // reaches only 10 to either side, though the box spans about 122 to 278. (290, 290) is 127.3
    // along a half length of 100.
    const PictureFrame frame = Frame({200, 200}, {200, 20}, 45);
    EXPECT_TRUE(frame.Contains(POINT{200, 200}));
    EXPECT_TRUE(frame.Contains(POINT{260, 260}));  // along its length
    EXPECT_FALSE(frame.Contains(POINT{260, 140})); // in its box, off the picture
    EXPECT_FALSE(frame.Contains(POINT{290, 290})); // beyond its end
}

TEST(PictureGeometry, CornerDragsKeepTheAspectRatioAndTheMinimum) {
    const RECT start{100, 100, 300, 200};  // 200 x 100
    struct Case {
        int handle;
        POINT point;
        RECT result;
    };
    // Each side stops at 16 before the two scales are compared, so a tiny corner drag takes 16 /
    // 100 = 0.16 over 16 / 200 = 0.08 and gives 32 x 16. For handle 5 the width of 50 makes the
    // height 25, spread around the middle at 150: 137.5 to 162.5, rounded to 138 and 163.
    const Case cases[] = {
        {8, {400, 220}, {100, 100, 400, 250}},  // the larger scale (1.5 across) wins
        {8, {105, 101}, {100, 100, 132, 116}},  // a width of 10: the height stops at 16
        {0, {0, 150}, {0, 50, 300, 200}},       // the bottom-right corner stays
        {2, {500, 100}, {100, 0, 500, 200}},
        {6, {250, 300}, {-100, 100, 300, 300}},
        {7, {0, 300}, {0, 100, 400, 300}},      // an edge scales around the middle
        {1, {0, 195}, {184, 184, 216, 200}},    // at least 16 high
        {5, {150, 0}, {100, 138, 150, 163}},
        {4, {0, 0}, start},
    };
    for (const Case& c : cases) {
        const RECT resized = ResizeUnrotated(start, c.handle, FixedCornerOf(start, c.handle), c.point, 2.0);
        EXPECT_TRUE(SameRect(resized, c.result)) << "handle " << c.handle;
    }
}

TEST(PictureGeometry, TurnedDragsKeepTheOppositeEdge) {
    // 200 x 100 on its side: its right edge (handle 5) points down.
    const PictureFrame start = Frame({200, 200}, {200, 100}, 90);
    // The pointer at y = 400 is 300 from the fixed edge at y = 100, so the length becomes 300 and
    // the centre moves to 100 + 150 = 250. The centre has to move, or the fixed edge would slip.
    const PictureFrame longer = ResizeRotated(start, 5, POINT{200, 400}, 2.0);
    EXPECT_EQ(longer.base.cx, 300);
    EXPECT_EQ(longer.base.cy, 150);
    EXPECT_EQ(longer.centre.x, 200);
    EXPECT_EQ(longer.centre.y, 250) << "the top edge (its left) stays at 100";

    const PictureFrame corner = ResizeRotated(start, 8, POINT{100, 400}, 2.0);
    EXPECT_EQ(corner.base.cx, 300);
    EXPECT_EQ(corner.base.cy, 150);
    const RECT box = corner.BoundingRect();
    EXPECT_EQ(box.top, 100) << "its left edge stays";
    EXPECT_EQ(box.right, 250) << "its top edge stays";

    // The bottom edge lies at x = 150, so the pointer leaves a height of 2, which is raised to 16
    // and takes the width to 32.
    const PictureFrame tiny = ResizeRotated(start, 1, POINT{152, 200}, 2.0);
    EXPECT_EQ(tiny.base.cy, 16);
    EXPECT_EQ(tiny.base.cx, 32);
}

TEST(PictureGeometry, APictureIsKeptInsideItsHost) {
    const RECT host{0, 0, 400, 300};
    // Larger than the host once turned: scaled down, centred inside.
    const PictureFrame large = FitFrameInto(Frame({200, 150}, {500, 100}, 90), host);
    const RECT box = large.BoundingRect();
    EXPECT_EQ(large.base.cx, 300);
    EXPECT_EQ(large.base.cy, 60);
    EXPECT_GE(box.top, host.top);
    EXPECT_LE(box.bottom, host.bottom);
    // Off the edge: its centre comes back by half its size.
    const PictureFrame off = FitFrameInto(Frame({390, -20}, {100, 50}, 0), host);
    EXPECT_EQ(off.centre.x, 350);
    EXPECT_EQ(off.centre.y, 25);
    EXPECT_EQ(off.base.cx, 100);
}

TEST(PictureGeometry, TheKnobGoesInsideWhenAboveWouldLeaveTheHost) {
    const RECT host{0, 0, 600, 400};
    struct Case {
        PictureFrame frame;
        RECT knob;
    };
    // The knob is 24 a side with a gap of 6 to the edge. In the second case the space above would
    // start at 20 - 30 = -10, outside the host, so it goes from 26 to 50.
    const Case cases[] = {
        {Frame({300, 200}, {200, 100}, 0), {288, 120, 312, 144}},  // 18 above the top edge
        {Frame({300, 70}, {200, 100}, 0), {288, 26, 312, 50}},     // top edge 20 below the host's: inside
        {Frame({300, 200}, {200, 100}, 90), {356, 188, 380, 212}}, // turned: to the right
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameRect(RotateKnobRect(c.frame, &host), c.knob)) << c.frame.angle;
    }
    // Without a host there is no limit, and the knob stays above even at -10.
    EXPECT_TRUE(SameRect(RotateKnobRect(Frame({300, 70}, {200, 100}, 0), nullptr), RECT{288, -10, 312, 14}));
}

TEST(PictureGeometry, KnobDragsFollowThePointerRoundTheCentre) {
    const POINT centre{200, 200};
    const double start = PointerAngle(centre, POINT{200, 100});  // straight up
    struct Case {
        POINT point;
        bool snap;
        double angle;
    };
    // The turn is measured from the press and added to the starting 10 degrees. Snapping rounds
    // the sum to steps of 15, not the turn alone: 69.0 goes to 75.
    const Case cases[] = {
        {{300, 200}, false, 100},         // a quarter clockwise from 10 degrees
        {{200, 300}, false, 190},
        {{100, 200}, false, -80},         // the short way round
        {{300, 120}, true, 60},           // 10 + 51.3 snaps to 60
        {{300, 140}, true, 75},           // 10 + 59.0 snaps to 75
    };
    for (const Case& c : cases) {
        const std::optional<double> angle = DragAngle(10, start, centre, c.point, c.snap);
        ASSERT_TRUE(angle.has_value());
        EXPECT_NEAR(*angle, c.angle, 1e-9) << c.point.x << "," << c.point.y;
    }
    EXPECT_FALSE(DragAngle(10, start, centre, POINT{203, 202}, false).has_value()) << "too near the centre";
}

TEST(PictureGeometry, TurnedHandlesShowTheNearestSizingCursor) {
    struct Case {
        int handle;
        double angle;
        int cursor;
    };
    // Each 45 degrees moves on by one of four cursors, changing over at 22.5, so 22 still gives 0
    // and 23 gives 1. The body and no handle give -1.
    const Case cases[] = {
        {0, 0, 0}, {8, 0, 0}, {1, 0, 1}, {3, 0, 3}, {0, 45, 1}, {0, 90, 2}, {1, 90, 3},
        {3, 90, 1}, {2, 180, 2}, {0, 22, 0}, {0, 23, 1}, {4, 30, -1}, {-1, 30, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(RotatedCursorIndex(c.handle, c.angle), c.cursor) << c.handle << "@" << c.angle;
}

TEST(PictureGeometry, RecordedBoxesGiveBackTheUnrotatedSize) {
    struct Case {
        SIZE box;
        double angle;
        double aspect;
        SIZE base;
    };
    const Case cases[] = {
        {{100, 200}, 90, 2.0, {200, 100}},
        {{200, 100}, 0, 2.0, {200, 100}},
        {{200, 100}, 180, 2.0, {200, 100}},
        {{212, 212}, 45, 2.0, {200, 100}},
    };
    for (const Case& c : cases) {
        const SIZE base = BaseSizeFromBox(c.box.cx, c.box.cy, c.angle, c.aspect);
        EXPECT_EQ(base.cx, c.base.cx) << c.angle;
        EXPECT_EQ(base.cy, c.base.cy) << c.angle;
    }
    // A very wide picture nearly on its side, in a huge box: kept within
    // the side limit.
    EXPECT_EQ(BaseSizeFromBox(30000000, 100, 89.9, 1e6).cx, kPictureSideLimit);
}

TEST(PictureGeometry, AnglesComeIntoOneTurn) {
    struct Case {
        double in;
        double out;
    };
    // The result lies from 0 up to but not including 360. Doubles near 1e18 are 128 apart, so the
    // sum is not exactly 90 more; the expected value is therefore computed from the same double.
    const Case cases[] = {{0, 0}, {-90, 270}, {450, 90}, {360, 0}, {-720, 0}, {1e18 + 90, std::fmod(1e18 + 90, 360.0)}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(NormalizeAngle(c.in), c.out) << c.in;
}

}  // namespace
