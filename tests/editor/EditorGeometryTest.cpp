// The image editor's arithmetic: fit, zoom limits, stage placement, the
// zoom label, the window's size for an image and the floating bars.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/EditorGeometry.h"

namespace {

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(EditorGeometry, TheFitNeverEnlargesAndStopsAtOneTwentieth) {
    struct Case {
        RECT canvas;
        SIZE image;
        double fit;
    };
    const Case cases[] = {
        {{0, 48, 1000, 748}, {2000, 1000}, 0.488},     // min(976 / 2000, 676 / 1000)
        {{0, 48, 1000, 748}, {100, 100}, 1.0},         // never enlarged
        {{0, 48, 1000, 748}, {40000, 300}, 0.05},      // the lower bound
        {{0, 48, 1000, 748}, {1920, 10000}, 0.0676},   // a long capture: below 0.1
        {{0, 48, 20, 60}, {500, 500}, 1.0},            // no room at all
        {{0, 48, 1000, 748}, {0, 0}, 1.0},             // no image
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FitScale(c.canvas, c.image, 12), c.fit, 1e-9) << c.image.cx << "x" << c.image.cy;
    }
}

TEST(EditorGeometry, ZoomCommandsStayBetweenTheFitOrOneTenthAndFour) {
    struct Case {
        double zoom;
        double fit;
        double expected;
    };
    const Case cases[] = {
        {0.05 / 1.25, 0.05, 0.05},      // zooming out from a fit of 0.05 stays there
        {0.05 * 1.25, 0.05, 0.0625},    // zooming in from it is not pulled up to 0.1
        {0.0676 / 1.25, 0.0676, 0.0676},
        {0.08, 0.5, 0.1},               // a fit above 0.1 leaves the floor at 0.1
        {3.5 * 1.25, 1.0, 4.0},
        {4.0 * 1.25, 1.0, 4.0},
        {1.25, 1.0, 1.25},
    };
    for (const Case& c : cases) EXPECT_NEAR(ClampZoom(c.zoom, c.fit), c.expected, 1e-12) << c.zoom;
}

TEST(EditorGeometry, TheStageIsCentredAndOverhangsEquallyWhenLarger) {
    struct Case {
        SIZE image;
        double zoom;
        const char* stage;
    };
    const RECT canvas{0, 48, 1000, 748};
    const Case cases[] = {
        {{2000, 1000}, 0.488, "12,154,988,642"},
        {{100, 100}, 1.0, "450,348,550,448"},
        {{1000, 1000}, 2.0, "-500,-602,1500,1398"},
        {{3, 3}, 0.1, "499,397,500,398"},  // never smaller than a pixel
    };
    for (const Case& c : cases) EXPECT_EQ(Text(StageRectFor(canvas, c.image, c.zoom)), c.stage) << c.zoom;
}

TEST(EditorGeometry, TheZoomLabelRoundsToWholePercents) {
    EXPECT_EQ(ZoomLabelText(1.0), L"100%");
    EXPECT_EQ(ZoomLabelText(0.3175), L"32%");
    EXPECT_EQ(ZoomLabelText(0.488), L"49%");
    EXPECT_EQ(ZoomLabelText(4.0), L"400%");
}

TEST(EditorGeometry, TheViewTakesTheScaleOfTheRoundedStage) {
    // 1001 pixels at 0.5 make a stage of 501: the view's scale is the
    // stage's own, so the last pixel lands on the stage's last column.
    const StageView view = ViewOfStage(RECT{10, 20, 511, 270}, SIZE{1001, 500});
    EXPECT_EQ(view.origin.x, 10);
    EXPECT_EQ(view.origin.y, 20);
    EXPECT_DOUBLE_EQ(view.scaleX, 501.0 / 1001.0);
    EXPECT_DOUBLE_EQ(view.scaleY, 0.5);
}

TEST(EditorGeometry, TheWindowFitsTheImageIntoTheWorkArea) {
    struct Case {
        SIZE image;
        SIZE work;
        int dpi;
        SIZE minimum;
        SIZE size;
        POINT at;  // from the work area's corner
    };
    const Case cases[] = {
        {{4000, 3000}, {1920, 1040}, 96, {1020, 600}, {1301, 1008}, {309, 16}},
        {{10, 10}, {1920, 1040}, 96, {1020, 600}, {1020, 600}, {450, 220}},
        {{1200, 700}, {1920, 1040}, 96, {1020, 600}, {1248, 772}, {336, 134}},
        // 150 %: margins and the default minimum width grow with the scale.
        {{10, 10}, {2880, 1560}, 144, {0, 0}, {1530, 312}, {675, 624}},
        // A work area smaller than the minimum wins.
        {{10, 10}, {800, 500}, 96, {1020, 600}, {800, 500}, {0, 0}},
    };
    for (const Case& c : cases) {
        const SIZE size = EditorWindowSize(c.image, c.work, c.dpi, c.minimum);
        EXPECT_EQ(size.cx, c.size.cx) << c.image.cx;
        EXPECT_EQ(size.cy, c.size.cy) << c.image.cx;
        const POINT at = CentreInWorkArea(size, RECT{100, 50, 100 + c.work.cx, 50 + c.work.cy});
        EXPECT_EQ(at.x - 100, c.at.x) << c.image.cx;
        EXPECT_EQ(at.y - 50, c.at.y) << c.image.cx;
    }
}

TEST(EditorGeometry, BarsStayEightPixelsInsideTheWindow) {
    struct Case {
        int wanted;
        int width;
        bool keepLeftEdge;
        int left;
    };
    const Case cases[] = {
        {-50, 432, true, 8},      // the text palette under a button near the left edge
        {700, 432, true, 580},    // near the right edge: 1020 - 8 - 432
        {100, 432, true, 100},
        {0, 1100, true, 8},       // wider than the window: the left edge wins
        {0, 1100, false, -88},    // the export menu keeps its right edge instead
    };
    for (const Case& c : cases) EXPECT_EQ(PlacePopupLeft(c.wanted, c.width, 1020, 8, c.keepLeftEdge), c.left);
}

}  // namespace
