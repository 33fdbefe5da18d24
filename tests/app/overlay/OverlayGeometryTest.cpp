// Where the capture overlay puts its bars, labels and loupe around a
// selection on a 1920 x 1080 virtual screen, near every edge, at 100 % and
// at 150 % (144 DPI).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotate/BaseTool.h"
#include "app/overlay/OverlayGeometry.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Joins the four edges into one string, so that one comparison covers the rectangle and a failure
// prints both in full.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

Wui::CUIDpi DpiOf(int dpi) {
    Wui::CUIDpi scaler;
    scaler.SetScaleFromDpi(dpi);
    return scaler;
}

// The size is a parameter for the rows that need a smaller screen than 1920 x 1080.
OverlaySpace Space(const RECT& selection, int width = kWidth, int height = kHeight) {
    return OverlaySpace{selection, width, height};
}

// With no arguments this is the tool box alone: no palette, no watermark bar, no panel and no
// scrolling capture.
BarState Bars(bool palette = false, bool watermark = false, int tool = 0, bool penTune = false,
              bool longCapture = false) {
    BarState bars;
    bars.paletteVisible = palette;
    bars.watermarkBarVisible = watermark;
    bars.toolType = tool;
    bars.penTunePanelVisible = penTune;
    bars.longCaptureMode = longCapture;
    return bars;
}

// Checks which side of the selection the tool box takes and how it is kept on the screen.
TEST(OverlayGeometry, ToolBarBelowAboveOrAtTheTop) {
    struct Case {
        const char* what;
        int dpi;
        RECT selection;
        BarState bars;
        const char* expected;
    };
    // At 96 DPI the box is 608 x 40, ends at the selection's right edge and lies 8 pixels away:
    // 900 - 608 = 292 and 500 + 8 = 508. Without room below it goes above, 600 - 8 - 40 = 552, and
    // without room on either side 8 pixels inside the top. An open palette counts as well: below a
    // selection ending at 1000 the box would end at 1048, but a palette under it at 1093, so both
    // go above. At 150 % the sizes become 912 x 60 and the gap 12.
    const Case cases[] = {
        {"room below", 96, {100, 100, 900, 500}, Bars(), "292,508,900,548"},
        {"touching the bottom", 96, {100, 600, 900, 1080}, Bars(), "292,552,900,592"},
        {"the whole screen", 96, {0, 0, 1920, 1080}, Bars(), "1312,8,1920,48"},
        {"narrower than the box at the left edge", 96, {0, 300, 200, 500}, Bars(), "0,508,608,548"},
        {"at the right edge", 96, {1500, 100, 1920, 400}, Bars(), "1312,408,1920,448"},
        {"at the top edge", 96, {100, 0, 900, 300}, Bars(), "292,308,900,348"},
        {"room for the box but not the palette", 96, {500, 500, 1500, 1000}, Bars(true), "892,452,1500,492"},
        {"room for the box and the watermark bar", 96, {500, 500, 1500, 990}, Bars(false, true), "892,998,1500,1038"},
        {"scrolling-capture mode", 96, {100, 100, 900, 500}, Bars(false, false, 0, false, true), "726,508,900,548"},
        {"150 %: room below", 144, {100, 100, 900, 500}, Bars(), "0,512,912,572"},
        {"150 %: touching the bottom", 144, {100, 600, 900, 1080}, Bars(), "0,528,912,588"},
        {"150 %: the whole screen", 144, {0, 0, 1920, 1080}, Bars(), "1008,12,1920,72"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(PlaceToolBar(Space(c.selection), c.bars, DpiOf(c.dpi))), c.expected) << c.what;
    }
}

// The palette is placed from the tool box's rectangle, so PlaceToolBar has to run first, and with
// the same bar state, since an open palette can move the tool box to the other side.
TEST(OverlayGeometry, PaletteFollowsTheToolBox) {
    struct Case {
        const char* what;
        int dpi;
        RECT selection;
        BarState bars;
        const char* expected;
    };
    // The palette starts at the tool box's left edge, 5 pixels away: 548 + 5 = 553 below, or 552 -
    // 5 - 40 = 507 above. Its width depends on the tool: 321 for the rectangle, 432 for text, 312
    // for the tag and 444 for the mosaic, and the pen-width row makes it 81 high instead of 40. At
    // 150 % the gap of 7.5 becomes 8 and the width of 481.5 becomes 482.
    const Case cases[] = {
        {"hidden: the tool box's rows", 96, {100, 100, 900, 500}, Bars(false, false, kToolRectangle), "292,508,613,548"},
        {"under the tool box", 96, {100, 100, 900, 500}, Bars(true, false, kToolRectangle), "292,553,613,593"},
        {"above the tool box above the selection", 96, {100, 600, 900, 1080}, Bars(true, false, kToolRectangle),
         "292,507,613,547"},
        {"under the tool box at the top", 96, {0, 0, 1920, 1080}, Bars(true, false, kToolRectangle),
         "1312,53,1633,93"},
        {"text with the pen-width row open", 96, {100, 100, 900, 500}, Bars(true, false, kToolText, true),
         "292,553,724,634"},
        {"tag", 96, {100, 100, 900, 500}, Bars(true, false, kToolTag), "292,553,604,593"},
        {"mosaic", 96, {100, 100, 900, 500}, Bars(true, false, kToolMosaicRect), "292,553,736,593"},
        {"150 %: under the tool box", 144, {100, 100, 900, 500}, Bars(true, false, kToolArrow), "0,580,482,640"},
    };
    for (const Case& c : cases) {
        const Wui::CUIDpi dpi = DpiOf(c.dpi);
        const RECT toolBar = PlaceToolBar(Space(c.selection), c.bars, dpi);
        EXPECT_EQ(Text(PlacePalette(Space(c.selection), c.bars, toolBar, dpi)), c.expected) << c.what;
    }
}

TEST(OverlayGeometry, WatermarkBarEndsAtTheToolBox) {
    struct Case {
        const char* what;
        RECT selection;
        bool visible;
        const char* expected;
    };
    // The bar is 700 wide, more than the tool box's 608, and shares its right edge: 900 - 700 =
    // 200. In the last row 200 - 700 would be negative, so it starts at 0 and reaches past the
    // tool box, which ends at 608.
    const Case cases[] = {
        {"hidden: the tool box's rows", {100, 100, 900, 500}, false, "200,508,900,548"},
        {"under the tool box", {100, 100, 900, 500}, true, "200,553,900,593"},
        {"above the tool box above the selection", {100, 600, 900, 1080}, true, "200,507,900,547"},
        {"never left of the screen", {0, 300, 200, 500}, true, "0,553,700,593"},
    };
    const Wui::CUIDpi dpi = DpiOf(96);
    for (const Case& c : cases) {
        const BarState bars = Bars(false, c.visible);
        const RECT toolBar = PlaceToolBar(Space(c.selection), bars, dpi);
        EXPECT_EQ(Text(PlaceWatermarkBar(Space(c.selection), bars, toolBar, dpi)), c.expected) << c.what;
    }
}

TEST(OverlayGeometry, GifBarAndCountdown) {
    const Wui::CUIDpi normal = DpiOf(96), large = DpiOf(144);
    // The same rules as for the tool box with a width of 296: 900 - 296 = 604, below if there is
    // room, then above, then inside the top. At 150 % the width is 444.
    EXPECT_EQ(Text(PlaceGifBar(Space({100, 100, 900, 500}), normal)), "604,508,900,548");
    EXPECT_EQ(Text(PlaceGifBar(Space({100, 600, 900, 1080}), normal)), "604,552,900,592");
    EXPECT_EQ(Text(PlaceGifBar(Space({0, 0, 1920, 1080}), normal)), "1624,8,1920,48");
    EXPECT_EQ(Text(PlaceGifBar(Space({0, 300, 200, 500}), normal)), "0,508,296,548");
    EXPECT_EQ(Text(PlaceGifBar(Space({100, 100, 900, 500}), large)), "456,512,900,572");

    // A square of 120 pixels around the selection's centre, here 500,300, or of 180 pixels at 150
    // %.
    EXPECT_EQ(Text(PlaceCountdown({100, 100, 900, 500}, normal)), "440,240,560,360");
    // The centre of 101 pixels is rounded down to 50, and the square is not held inside the
    // selection or the screen: 50 - 60 = -10.
    EXPECT_EQ(Text(PlaceCountdown({0, 0, 101, 101}, normal)), "-10,-10,110,110");
    EXPECT_EQ(Text(PlaceCountdown({100, 100, 900, 500}, large)), "410,210,590,390");
}

// Above the selection, or inside its top when it starts within 18 pixels;
// always on the screen and off the bars shown with it.
TEST(OverlayGeometry, SizeLabelStaysOnTheScreenAndOffTheBars) {
    struct Case {
        const char* what;
        int dpi;
        RECT selection;
        int textWidth;
        bool toolBoxShown;
        const char* expected;
    };
    // At 96 DPI the label is 18 high and starts 2 pixels right of the selection's left edge: 100 -
    // 18 = 82. Near the right edge it is pushed back, 1920 - 60 = 1860. Where the tool box lies
    // above, at 552 to 592, a label at 582 would overlap it, so the label moves inside the
    // selection to 600. Over a screen-high selection the box covers 8 to 48, which blocks the
    // inside top too, and the label goes under the box at 48.
    const Case cases[] = {
        {"room above", 96, {100, 100, 900, 500}, 60, false, "102,82,162,100"},
        {"19 pixels from the top", 96, {100, 19, 900, 500}, 60, false, "102,1,162,19"},
        {"18 pixels from the top", 96, {100, 18, 900, 500}, 60, false, "102,18,162,36"},
        {"at the top", 96, {100, 0, 900, 500}, 60, false, "102,0,162,18"},
        {"room above at 150 %", 144, {100, 100, 900, 500}, 90, false, "103,73,193,100"},
        {"27 pixels from the top at 150 %", 144, {100, 27, 900, 500}, 90, false, "103,27,193,54"},
        {"starting 50 pixels from the right edge", 96, {1870, 100, 1900, 121}, 60, false, "1860,82,1920,100"},
        {"starting 100 pixels from the right edge at 200 %", 192, {1820, 100, 1900, 142}, 120, false,
         "1800,64,1920,100"},
        {"at the right edge", 96, {1919, 500, 1920, 600}, 60, false, "1860,482,1920,500"},
        {"tool box above, near the bottom", 96, {100, 600, 400, 1040}, 60, true, "102,600,162,618"},
        {"tool box above, near the bottom at 200 %", 192, {100, 500, 400, 1050}, 120, true, "104,500,224,536"},
        {"tool box below", 96, {100, 100, 400, 500}, 60, true, "102,82,162,100"},
        {"tool box over the top of a screen-high selection", 96, {0, 0, 300, 1080}, 60, true, "2,48,62,66"},
    };
    for (const Case& c : cases) {
        const Wui::CUIDpi dpi = DpiOf(c.dpi);
        const OverlaySpace space = Space(c.selection);
        std::vector<RECT> bars;
        // The obstacle is the tool box as PlaceToolBar really puts it for this selection, so a
        // change to that placement can change these rows too.
        if (c.toolBoxShown) bars.push_back(PlaceToolBar(space, Bars(), dpi));
        EXPECT_EQ(Text(PlaceSizeLabel(space, c.textWidth, bars, dpi)), c.expected) << c.what;
    }
}

TEST(OverlayGeometry, PreviewBesideTheSelection) {
    // The preview keeps 10 pixels from the selection and shares its bottom edge. In the first case
    // that leaves 1000 - 20 = 980 of the 2000 pixels in height, and the width shrinks in
    // proportion: 800 * 980 / 2000 = 392, so it ends at 910 + 392 = 1302.
    const Wui::CUIDpi dpi = DpiOf(96);
    // Right of the selection, shortened to stay 20 pixels below the top.
    EXPECT_EQ(Text(PlacePreview(Space({100, 100, 900, 1000}), {800, 2000}, true, dpi)), "910,20,1302,1000");
    // No room on the right: inside the right edge, or left of the selection
    // during scrolling capture.
    EXPECT_EQ(Text(PlacePreview(Space({1000, 100, 1900, 600}), {400, 300}, false, dpi)), "1490,300,1890,600");
    // On the left the same gap of 10 applies: 1000 - 10 - 400 = 590.
    EXPECT_EQ(Text(PlacePreview(Space({1000, 100, 1900, 600}), {400, 300}, true, dpi)), "590,300,990,600");
    // Neither side has room for 400 pixels here, so the preview goes above the selection, 500 - 10
    // - 300 = 190, and ends at its right edge.
    EXPECT_EQ(Text(PlacePreview(Space({100, 500, 1900, 900}), {400, 300}, true, dpi)), "1500,190,1900,490");
    // A picture without a size gives an empty rectangle. The cast to a const reference allows the
    // address of the returned temporary to be taken; it lives until the end of the statement.
    EXPECT_TRUE(IsRectEmpty(&static_cast<const RECT&>(PlacePreview(Space({0, 0, 10, 10}), {0, 0}, true, dpi))));
}

TEST(OverlayGeometry, ToastAvoidsTheBars) {
    struct Case {
        const char* what;
        OverlaySpace space;
        std::vector<RECT> obstacles;
        const char* expected;
    };
    // These are the rectangles the tool bar and palette tests expect for the same selections,
    // written out again; a change to those sizes has to be made here as well.
    const RECT toolBarBelow{292, 508, 900, 548}, paletteBelow{292, 553, 613, 593};
    const RECT toolBarAbove{292, 552, 900, 592}, paletteAbove{292, 507, 613, 547};
    // The toast is 200 x 36, centred on the selection, 8 pixels from whatever it avoids. Going up
    // from 600 it would sit at 556, then above the tool box at 552 - 44 = 508, which the palette
    // blocks, and so at 507 - 44 = 463. In the row with five bars, stepping down past each gives
    // 508, 556, 638, 688 and 738, each blocked by the next bar, and the toast ends above at 100 -
    // 44 = 56.
    const Case cases[] = {
        {"below the selection", Space({100, 100, 900, 500}), {}, "400,508,600,544"},
        {"below the tool box", Space({100, 100, 900, 500}), {toolBarBelow}, "400,556,600,592"},
        {"below the tool box and the palette", Space({100, 100, 900, 500}), {toolBarBelow, paletteBelow},
         "400,601,600,637"},
        {"above the bars above the selection", Space({100, 600, 900, 1080}), {toolBarAbove, paletteAbove},
         "400,463,600,499"},
        {"above the selection when the bars below never clear", Space({100, 100, 900, 500}),
         {{0, 740, 1920, 780}, {0, 690, 1920, 730}, {0, 640, 1920, 680}, {0, 590, 1920, 630}, {0, 508, 1920, 548}},
         "400,56,600,92"},
        {"inside the whole-screen selection", Space({0, 0, 1920, 1080}), {{1312, 8, 1920, 48}}, "860,522,1060,558"},
        {"centred on the screen when nothing fits", Space({0, 0, 1920, 200}, 1920, 200), {{0, 50, 1920, 150}},
         "860,82,1060,118"},
        {"kept off the right edge", Space({1800, 100, 1920, 500}), {}, "1712,508,1912,544"},
        {"no room at all", Space({0, 0, 10, 10}, 10, 10), {}, "0,0,0,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(PlaceToast(c.space, SIZE{200, 36}, c.obstacles, DpiOf(96))), c.expected) << c.what;
    }
}

TEST(OverlayGeometry, MagnifierBesideTheCursorAndInsideTheScreen) {
    struct Case {
        const char* what;
        int dpi;
        POINT cursor;
        OverlaySpace space;
        const char* expected;
    };
    // The selection is empty in each row; the cases differ in the cursor, the DPI and the size of
    // the screen.
    const OverlaySpace screen = Space({0, 0, 0, 0});
    // At 96 DPI the loupe is 120 x 174, 15 pixels right of the cursor and 25 below. Each axis
    // flips by itself: 1850 - 15 - 120 = 1715, and 1000 - 25 - 174 = 801. If the flipped place is
    // off the screen too, it is held at 0, even if it then covers the cursor. At 150 % the offsets
    // of 22.5 and 37.5 round to 23 and 38.
    const Case cases[] = {
        {"right and below", 96, {100, 100}, screen, "115,125,235,299"},
        {"near the right edge: left of the cursor", 96, {1850, 100}, screen, "1715,125,1835,299"},
        {"near the bottom: above the cursor", 96, {100, 1000}, screen, "115,801,235,975"},
        {"in the corner", 96, {1900, 1070}, screen, "1765,871,1885,1045"},
        {"a small screen keeps it inside", 96, {50, 60}, Space({0, 0, 0, 0}, 150, 200), "0,0,120,174"},
        {"150 %: near the right edge", 144, {1850, 100}, screen, "1647,138,1827,399"},
        {"150 %: near the bottom", 144, {100, 1000}, screen, "123,701,303,962"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(PlaceMagnifier(c.space, c.cursor, DpiOf(c.dpi))), c.expected) << c.what;
    }
}

TEST(OverlayGeometry, RubberBandAndHoverRectangles) {
    // The corners may come in either order; the result has left before right and top before
    // bottom.
    EXPECT_EQ(Text(RubberBand({100, 100}, {300, 250}, kWidth, kHeight)), "100,100,300,250");
    EXPECT_EQ(Text(RubberBand({300, 250}, {100, 100}, kWidth, kHeight)), "100,100,300,250");
    // Dragged past the edges, it stops at them.
    EXPECT_EQ(Text(RubberBand({100, 100}, {50, 2000}, kWidth, kHeight)), "50,100,100,1080");
    EXPECT_EQ(Text(RubberBand({100, 100}, {-20, -30}, kWidth, kHeight)), "0,0,100,100");
    EXPECT_EQ(Text(RubberBand({1900, 1000}, {2500, 1300}, kWidth, kHeight)), "1900,1000,1920,1080");
    // The pointer's last column and row stand for the edge, from either end.
    EXPECT_EQ(Text(RubberBand({1500, 800}, {1919, 1079}, kWidth, kHeight)), "1500,800,1920,1080");
    EXPECT_EQ(Text(RubberBand({1919, 1079}, {1500, 800}, kWidth, kHeight)), "1500,800,1920,1080");
    // Only the very last column and row are stretched to the edge: 1919 becomes 1920, while 1918
    // stays as it is.
    EXPECT_EQ(Text(RubberBand({1500, 800}, {1918, 1078}, kWidth, kHeight)), "1500,800,1918,1078");

    // The region may reach 3 pixels past the screen on each side, so even a whole-screen selection
    // keeps its full margin.
    const RECT limits{-3, -3, kWidth + 3, kHeight + 3};
    EXPECT_EQ(Text(WidenToRegion({100, 100, 400, 300}, 3, limits)), "97,97,403,303");
    EXPECT_EQ(Text(WidenToRegion({0, 0, kWidth, kHeight}, 3, limits)), "-3,-3,1923,1083");
    // Widened first and cut afterwards: -50 - 3 = -53 is held at -3, while the other corner still
    // grows from 10 to 13.
    EXPECT_EQ(Text(WidenToRegion({-50, -50, 10, 10}, 3, limits)), "-3,-3,13,13");
}

TEST(OverlayGeometry, DimLayerImage) {
    // The four numbers are the selection's distances from the screen's edges in the order left,
    // top, right and bottom: 1920 - 900 = 1020 and 1080 - 700 = 380. A whole-screen selection
    // leaves four zeros.
    EXPECT_EQ(FormatDimImage(Space({100, 200, 900, 700}), true),
              L"file='desktopimagemask' scale9='100,200,1020,380' hole='true'");
    EXPECT_EQ(FormatDimImage(Space({0, 0, 1920, 1080}), false),
              L"file='desktopimagemask' scale9='0,0,0,0' hole='false'");
}

TEST(OverlayGeometry, WindowsCentredOverTheSelectionInsideTheWorkArea) {
    const RECT work{0, 0, 1920, 1040};
    // The centre is 300,200, so half of 300 x 200 on each side gives 150 to 450 and 100 to 300.
    EXPECT_EQ(Text(CentreOver({300, 200}, {100, 100, 500, 300}, &work)), "150,100,450,300");
    // Centred, the window would span 1700 to 2000 and 850 to 1050; it is shifted back inside the
    // work area and keeps its size. Without a work area, as in the next case, it stays where it
    // is.
    EXPECT_EQ(Text(CentreOver({300, 200}, {1800, 900, 1900, 1000}, &work)), "1620,840,1920,1040");
    EXPECT_EQ(Text(CentreOver({300, 200}, {1800, 900, 1900, 1000}, nullptr)), "1700,850,2000,1050");
    // Too large: aligned to the work area's top-left corner.
    EXPECT_EQ(Text(CentreOver({2000, 1200}, {0, 0, 100, 100}, &work)), "0,0,2000,1200");
    const RECT second{1920, 0, 3840, 1040};
    // A work area need not start at zero: centred, the window would begin at 1775,-65, and it is
    // moved to that monitor's corner at 1920,0.
    EXPECT_EQ(Text(CentreOver({300, 200}, {1900, 10, 1950, 60}, &second)), "1920,0,2220,200");
}

TEST(OverlayGeometry, ToastTime) {
    // The time starts at 1200 ms and grows by 40 for each unit of the argument up to 3000. 44
    // gives 1200 + 1760 = 2960, and 45 is the first value to reach the limit.
    EXPECT_EQ(ToastMilliseconds(0), 1200u);
    EXPECT_EQ(ToastMilliseconds(10), 1600u);
    EXPECT_EQ(ToastMilliseconds(44), 2960u);
    EXPECT_EQ(ToastMilliseconds(45), 3000u);
    EXPECT_EQ(ToastMilliseconds(100000), 3000u);
}

}  // namespace
