// The geometry of handles, resizing, dashes, the selection move clamp and
// the bands between two rectangles.
#include <gtest/gtest.h>

#include "annotate/ShapeGeometry.h"
#include "tests/annotate/AnnotateKit.h"

namespace {

using AnnotateTest::Text;

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

TEST(ShapeGeometry, ShapeHandlesAreCentredOnTheDrawnOutline) {
    // Position (100, 50)-(201, 151), inset 1, handles 7 a side: the drawn
    // rectangle runs from 104 to 197 and each square's middle lies on it.
    const RECT pos{100, 50, 201, 151};
    // For handle 0 the outline starts at 100 + 1 + 3 = 104 and the square at 104 - 3 = 101. The
    // middle column lies at (104 + 197) / 2 = 150, so its squares start at 147. Handle 4 is the
    // body and stays empty.
    const RECT expected[9] = {{101, 51, 108, 58},   {147, 51, 154, 58},   {193, 51, 200, 58},
                              {101, 97, 108, 104},  {},                   {193, 97, 200, 104},
                              {101, 143, 108, 150}, {147, 143, 154, 150}, {193, 143, 200, 150}};
    for (int handle = 0; handle < 9; ++handle) {
        EXPECT_PRED2(Same, ShapeHandleRect(pos, 1, 7, handle), expected[handle]) << handle;
    }
    // At 150 % the handles are 11 a side.
    EXPECT_EQ(Text(ShapeHandleRect(pos, 1, 11, 8)), "189,139,200,150");
}

TEST(ShapeGeometry, RegionEdgeHandlesAreNarrowerThanItsCorners) {
    const RECT pos{0, 0, 100, 60};
    // An edge handle is 6 along its edge and 7 deep: handle 1 runs from 47 to 53 around the middle
    // at 50. Corners are 7 both ways, and all squares lie flush with the rectangle's edges.
    const RECT expected[9] = {{0, 0, 7, 7},   {47, 0, 53, 7},   {93, 0, 100, 7},  {0, 27, 7, 33}, {},
                              {93, 27, 100, 33}, {0, 53, 7, 60}, {47, 53, 53, 60}, {93, 53, 100, 60}};
    for (int handle = 0; handle < 9; ++handle) {
        EXPECT_PRED2(Same, RegionHandleRect(pos, 7, handle), expected[handle]) << handle;
    }
}

TEST(ShapeGeometry, HandlesResizeFromTheOppositeCorner) {
    const RECT drawn{100, 100, 200, 160};
    struct Case {
        int handle;
        POINT to;
        RECT expected;
        const wchar_t* cursor;
    };
    // An edge handle uses one coordinate only, so the 999 given to handle 3 has no effect. Unlike
    // a picture, these shapes keep no aspect ratio, and handle 4 changes nothing.
    const Case cases[] = {
        {0, {90, 80}, {90, 80, 200, 160}, IDC_SIZENWSE},
        {1, {150, 70}, {100, 70, 200, 160}, IDC_SIZENS},
        {2, {250, 120}, {100, 120, 250, 160}, IDC_SIZENESW},
        {3, {120, 999}, {120, 100, 200, 160}, IDC_SIZEWE},
        {4, {0, 0}, {100, 100, 200, 160}, IDC_SIZEALL},
        {5, {300, 10}, {100, 100, 300, 160}, IDC_SIZEWE},
        {6, {110, 170}, {110, 100, 200, 170}, IDC_SIZENESW},
        {7, {0, 130}, {100, 100, 200, 130}, IDC_SIZENS},
        {8, {220, 200}, {100, 100, 220, 200}, IDC_SIZENWSE},
        // Dragged across the anchor, the rectangle turns over; nothing goes below 0.
        {8, {50, 40}, {50, 40, 100, 100}, IDC_SIZENWSE},
        {0, {-30, -40}, {0, 0, 200, 160}, IDC_SIZENWSE},
    };
    for (const Case& c : cases) {
        // The anchor is taken once from the drawn rectangle and stays put during the drag. For
        // handle 8 it is (100, 100); with the pointer at (50, 40) the edges are put in order
        // again, giving 50, 40, 100, 100.
        const POINT anchor = AnchorOppositeHandle(drawn, c.handle);
        EXPECT_EQ(Text(ResizeByHandle(drawn, anchor, c.to, c.handle)), Text(c.expected)) << c.handle;
        EXPECT_EQ(HandleCursor(c.handle), c.cursor) << c.handle;
    }
}

TEST(ShapeGeometry, DashPatternsFollowTheLineStyleAndWidth) {
    struct Case {
        int style, width;
        float dash, gap;
    };
    // Style 1 has dashes of 1.8 and gaps of 1.2 times the width, but at least 3 and 2.5: width 3
    // gives 5.4 and 3.6. The other styles here use 0.6 and 1.2 times, at least 1 and 2. An unknown
    // style such as 7 is drawn like style 2.
    const Case cases[] = {
        {1, 1, 3.0f, 2.5f},  {1, 0, 3.0f, 2.5f},   {1, 3, 5.4f, 3.6f},  {1, 10, 18.0f, 12.0f},
        {2, 1, 1.0f, 2.0f},  {2, 2, 1.2f, 2.4f},   {2, 10, 6.0f, 12.0f}, {7, 10, 6.0f, 12.0f},
    };
    for (const Case& c : cases) {
        const DashPattern dash = LineStyleDash(c.style, c.width);
        EXPECT_FLOAT_EQ(dash.dash, c.dash) << c.style << " " << c.width;
        EXPECT_FLOAT_EQ(dash.gap, c.gap) << c.style << " " << c.width;
    }
    EXPECT_TRUE(LineStyleDash(0, 5).IsSolid());
}

TEST(ShapeGeometry, MovesKeepTheSelectionInsideTheLimit) {
    const RECT limit{0, 0, 1000, 800};
    struct Case {
        RECT selection;
        int dx, dy;
        LONG cx, cy;
    };
    // Each axis is clamped on its own. A move of 900 is cut to 1000 - 200 = 800. At 1150 wide the
    // selection cannot fit, and the usual bounds would cross, so the offset is 0. From 1200 a move
    // of -50 is allowed in full although the selection is still outside afterwards.
    const Case cases[] = {
        {{100, 100, 200, 200}, 30, -20, 30, -20},
        {{100, 100, 200, 200}, 900, 700, 800, 600},
        {{100, 100, 200, 200}, -500, -500, -100, -100},
        // A picture larger than the limit stays put rather than jump the
        // other way; one lying outside may still come back.
        {{-50, 10, 1100, 90}, 20, 0, 0, 0},
        {{-50, 10, 1100, 90}, -20, 0, 0, 0},
        {{10, -300, 90, 900}, 0, 50, 0, 0},
        {{1200, 10, 1300, 90}, -50, 0, -50, 0},
        {{1200, 10, 1300, 90}, 50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SIZE offset = ClampMoveOffset(c.dx, c.dy, c.selection, limit);
        EXPECT_EQ(offset.cx, c.cx) << Text(c.selection) << " " << c.dx;
        EXPECT_EQ(offset.cy, c.cy) << Text(c.selection) << " " << c.dy;
    }
}

TEST(ShapeGeometry, SubtractionGivesTheBandsAround) {
    struct Case {
        RECT a, b;
        std::vector<std::string> bands;
    };
    // The top and bottom bands take the full width, and the left and right ones only the rows
    // between, so no pixel is in two bands. Empty bands are left out: a shift by one pixel gives a
    // single strip. The order counts, as the lists are compared element by element.
    const Case cases[] = {
        {{0, 0, 100, 100}, {0, 0, 100, 100}, {}},
        {{0, 0, 100, 100}, {1, 0, 101, 100}, {"0,0,1,100"}},
        {{0, 0, 100, 100}, {10, 20, 90, 80}, {"0,0,100,20", "0,80,100,100", "0,20,10,80", "90,20,100,80"}},
        {{0, 0, 100, 100}, {200, 200, 300, 300}, {"0,0,100,100"}},
        {{0, 0, 100, 100}, {}, {"0,0,100,100"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> bands;
        for (const RECT& band : SubtractRect(c.a, c.b)) bands.push_back(Text(band));
        EXPECT_EQ(bands, c.bands) << Text(c.b);
    }
}

}  // namespace
