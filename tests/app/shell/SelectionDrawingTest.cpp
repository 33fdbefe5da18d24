/*
 * Checks the selection drawing helpers by their results: sizes as numbers, frames and handles as
 * pixels read back from an off-screen surface, bands as rectangles. A fake control hands the
 * helpers a paint manager whose DPI scale the test sets, or none, which must give the unscaled
 * sizes. The tool colours are checked against the palette at the end.
 */
#include <gtest/gtest.h>

#include "app/shell/SelectionDrawing.h"
#include "app/shell/ToolColors.h"
#include "framework/core/UIPaintManager.h"
#include "tests/app/shell/BitmapTestSupport.h"

namespace {

// Stands for a control: all the drawing functions need of one.
struct FakeControl {
    // May be null, which stands for a control not yet attached to a manager.
    Wui::CPaintManagerUI* manager;
    Wui::CPaintManagerUI* GetManager() const { return manager; }
};

// Colours here are 0xRRGGBB without alpha, since the pixel readers below mask off the top byte
// before comparing.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFrameGreen = 0x00A200;

TEST(SelectionDrawing, SizesFollowTheManagersScale) {
    Wui::CPaintManagerUI manager;
    manager.GetDpiScaler()->SetScaleFromDpi(144);
    FakeControl scaled{&manager};
    FakeControl unmanaged{nullptr};
    // The size is twice the scaled 3 plus 1, so always odd with a middle pixel: 2 * 5 + 1 = 11
    // here, 2 * 3 + 1 = 7 unscaled.
    EXPECT_EQ(GetHandleSize(&scaled), 11);  // 3 at 150 % rounds to 5
    EXPECT_EQ(GetScaledLineWidth(&scaled), 2);
    EXPECT_EQ(GetHandleSize(&unmanaged), 7);
    EXPECT_EQ(GetScaledLineWidth(&unmanaged), 1);
    EXPECT_EQ(GetHandleSize(static_cast<FakeControl*>(nullptr)), 7);
    // A bare nullptr carries no control type, unlike the typed null above, so this also checks
    // that such a call compiles.
    EXPECT_EQ(GetHandleSize(nullptr), 7);
}

TEST(SelectionDrawing, FrameIsDrawnAroundTheRectangleInTheFrameColor) {
    ScreenSurface surface(80, 30);
    RECT all{0, 0, 80, 30};
    FillRect(surface.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Wui::CPaintManagerUI manager;
    manager.GetDpiScaler()->SetScaleFromDpi(192);  // width 2: the frame grows by 1 outwards
    FakeControl scaled{&manager};
    DrawSelectionFrame(surface.Dc(), RECT{10, 8, 30, 22}, &scaled);
    DrawSelectionFrame(surface.Dc(), RECT{50, 8, 70, 22}, static_cast<FakeControl*>(nullptr));
    // GDI may batch its calls, so they must be flushed before the surface's memory is read
    // directly.
    GdiFlush();
    auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(surface.Bits())[y * 80 + x] & 0xFFFFFF; };
    // The renderer keeps the pen inside the widened rectangle: one pixel out, one in.
    EXPECT_EQ(pixel(9, 15), kFrameGreen);
    EXPECT_EQ(pixel(10, 15), kFrameGreen);
    EXPECT_EQ(pixel(20, 7), kFrameGreen);
    EXPECT_EQ(pixel(20, 8), kFrameGreen);
    EXPECT_EQ(pixel(8, 15), kWhite);
    EXPECT_EQ(pixel(11, 15), kWhite);
    EXPECT_EQ(pixel(20, 6), kWhite);
    EXPECT_EQ(pixel(20, 15), kWhite);
    // One pixel wide, on the rectangle's own edge.
    EXPECT_EQ(pixel(50, 15), kFrameGreen);
    // Without a control the width is 1, so neither neighbour of column 50 is touched.
    EXPECT_EQ(pixel(49, 15), kWhite);
    EXPECT_EQ(pixel(51, 15), kWhite);
}

TEST(SelectionDrawing, RoundHandleIsAWhiteRingAroundAColoredDisc) {
    ScreenSurface surface(30, 30);
    RECT all{0, 0, 30, 30};
    FillRect(surface.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawRoundHandle(surface.Dc(), RECT{5, 5, 25, 25}, 0xFF3370FF, 3);
    DrawRoundHandle(surface.Dc(), RECT{0, 0, 4, 4}, 0x003370FF, 3);  // no alpha: nothing
    // A handle of the default size: the ring is 2 wide, however wide asked.
    DrawRoundHandle(surface.Dc(), RECT{0, 22, 7, 29}, 0xFF3370FF, 3);
    GdiFlush();
    auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(surface.Bits())[y * 30 + x] & 0xFFFFFF; };
    // The 20 pixel circle less a ring of 3 on each side leaves the disc about 8 to 22: row 6 is
    // ring, row 10 is disc.
    EXPECT_EQ(pixel(15, 15), 0x3370FFu);  // centre
    EXPECT_EQ(pixel(15, 6), kWhite);     // ring, 3 wide, at the top
    EXPECT_EQ(pixel(6, 15), kWhite);
    EXPECT_EQ(pixel(15, 10), 0x3370FFu);
    EXPECT_EQ(pixel(5, 5), 0u);  // outside the circle
    // Inside the handle drawn without alpha, so the black fill must still show.
    EXPECT_EQ(pixel(2, 2), 0u);
    // The middle of the 7 pixel handle: two ring pixels on each side leave 3 for the disc.
    EXPECT_EQ(pixel(3, 25), 0x3370FFu);
}

TEST(SelectionDrawing, SplitFrameBand) {
    struct Case {
        RECT rect;
        int n;
        // In the order top, bottom, left, right. The sides run only between the top and bottom
        // bands, so no pixel is covered twice: with n = 2 and height 8 they span 2 to 6.
        std::array<RECT, 4> bands;
    };
    // The second rectangle is 4 wide, just twice n, so no hole is left: the first band takes it
    // whole and the rest are empty. With n = 0 the bands keep their places but have no area.
    const Case cases[] = {
        {{0, 0, 10, 8}, 2, {RECT{0, 0, 10, 2}, RECT{0, 6, 10, 8}, RECT{0, 2, 2, 6}, RECT{8, 2, 10, 6}}},
        {{5, 5, 9, 20}, 2, {RECT{5, 5, 9, 20}, RECT{}, RECT{}, RECT{}}},
        {{0, 0, 10, 10}, 0, {RECT{0, 0, 10, 0}, RECT{0, 10, 10, 10}, RECT{0, 0, 0, 10}, RECT{10, 0, 10, 10}}},
    };
    for (const Case& c : cases) {
        const auto bands = SplitFrameBand(c.rect, c.n);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(EqualRect(&bands[i], &c.bands[i])) << c.n << " band " << i;
    }
}

// Indexes 0 to 6 each have a colour of their own; 8, 9 and the negative one fall back to red.
TEST(ToolColors, IndexesOfTheFixedColours) {
    const std::pair<int, PaletteColor> cases[] = {
        {0, PaletteColor::Red},   {1, PaletteColor::Yellow}, {2, PaletteColor::Blue}, {3, PaletteColor::Green},
        {4, PaletteColor::Black}, {5, PaletteColor::White},  {6, PaletteColor::Gray}, {8, PaletteColor::Red},
        {9, PaletteColor::Red},   {-1, PaletteColor::Red}};
    for (const auto& [index, color] : cases) EXPECT_EQ(GetToolColor(index), GetPaletteColor(color)) << index;
}

}  // namespace
