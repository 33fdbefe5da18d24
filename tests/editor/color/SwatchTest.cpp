// The colour swatch: its colour, its click, and what it paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/color/CustomColorUI.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;

constexpr uint32_t kWhite = 0xFFFFFF;

class Swatch : public ::testing::Test {
protected:
    // At the default size the swatch covers 10 to 34 in window coordinates both ways; At() takes
    // coordinates from its own corner.
    CCustomColorUI* Show(int width = 24, int height = 24) {
        swatch = window.Add(new CCustomColorUI(), L"swatch", 10, 10, width, height);
        window.Root()->SetBackgroundColor(0xFFFFFFFF);
        window.Show();
        return swatch;
    }
    uint32_t At(int x, int y) { return window.Rgb(10 + x, 10 + y); }

    ControlWindow window{200, 100};
    CCustomColorUI* swatch = nullptr;
};

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

TEST_F(Swatch, AColourWithoutAlphaBecomesOpaque) {
    Show();
    // Only alpha 0 is replaced, so a fully transparent colour cannot be set; the 0x80 below is
    // kept.
    swatch->SetColor(0x00FF0000);
    EXPECT_EQ(swatch->GetColor(), 0xFFFF0000u);
    swatch->SetColor(0x80FF0000);
    EXPECT_EQ(swatch->GetColor(), 0x80FF0000u);
}

TEST_F(Swatch, ClicksOnlyWhenReleasedInside) {
    Show();
    window.Click(20, 20);
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    window.Mouse(WM_MOUSEMOVE, 100, 80, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 100, 80);
    // The single note comes from the first click; the second press ends at (100, 80), outside the
    // swatch. A click does not select the swatch by itself, that takes SetSelected.
    EXPECT_EQ(window.notes.seen, (std::vector<std::wstring>{L"click:swatch"}));
    EXPECT_FALSE(swatch->IsSelected());
}

TEST_F(Swatch, PaintsItsColourInAnInnerSquare) {
    Show();
    swatch->SetColor(0xFF3370FF);
    window.Repaint();
    EXPECT_EQ(At(12, 12), 0x3370FFu);
    EXPECT_EQ(At(5, 12), 0x3370FFu);
    EXPECT_EQ(At(2, 12), kWhite);  // outside the inset
}

TEST_F(Swatch, SelectedShowsARainbowRingAroundAWhiteBacking) {
    Show();
    swatch->SetColor(0xFF000000);
    // The ground turns grey so that the white backing can be told from it.
    window.Root()->SetBackgroundColor(0xFF808080);
    window.Repaint();
    EXPECT_EQ(At(3, 12), 0x808080u);
    swatch->SetSelected(true);
    window.Repaint();
    EXPECT_EQ(At(3, 12), kWhite);
    const uint32_t ring = At(1, 12);
    // The gap between strongest and weakest channel is 0 for white, grey and black, so a large one
    // proves a vivid colour without fixing which hue lies at this spot.
    const int spread = std::max({Channel(ring, 16), Channel(ring, 8), Channel(ring, 0)}) -
                       std::min({Channel(ring, 16), Channel(ring, 8), Channel(ring, 0)});
    EXPECT_GT(spread, 120) << std::hex << ring;
    EXPECT_EQ(At(12, 12), 0x000000u);
}

TEST_F(Swatch, TranslucentColoursShowACheckerboard) {
    Show();
    swatch->SetColor(0x80FF0000);
    window.Repaint();
    // Cells of 4 pixels from the inner square's corner (4, 4): white, then grey.
    const uint32_t onWhite = At(5, 5), onGrey = At(9, 5);
    EXPECT_EQ(Channel(onWhite, 16), 0xFF);
    // Half-opaque red leaves 127 / 255 of the green beneath it: 0x7F over white, about 0x6B over
    // the 0xD6 grey.
    EXPECT_NEAR(Channel(onWhite, 8), 0x7F, 1);
    EXPECT_NEAR(Channel(onGrey, 8), 0xD6 / 2, 2);
}

TEST_F(Swatch, OnlyNearWhiteColoursGetAnOutline) {
    Show();
    struct Case {
        uint32_t color;
        bool outlined;
    };
    // The limit lies between 0xEB and 0xEC.
    for (const Case& c : {Case{0xFFEBEBEB, false}, Case{0xFFECECEC, true}, Case{0xFFFFFFFF, true}}) {
        swatch->SetColor(c.color);
        window.Repaint();
        // Column 4 is the first of the inner square, where an outline replaces the fill. The alpha
        // is masked off because the pixel read back has none.
        EXPECT_EQ(At(4, 12) != (c.color & 0xFFFFFF), c.outlined) << std::hex << c.color;
    }
}

TEST_F(Swatch, ANarrowSwatchDrawsASquareCentredVertically) {
    // A square of the full width 10 would span rows 10 to 20 of the 30. Both 10 and 19 stay white,
    // so the inset applies here as well.
    Show(10, 30);
    swatch->SetColor(0xFF00FF00);
    window.Repaint();
    EXPECT_EQ(At(5, 12), 0x00FF00u);
    EXPECT_EQ(At(5, 17), 0x00FF00u);
    EXPECT_EQ(At(5, 10), kWhite);
    EXPECT_EQ(At(5, 19), kWhite);
}

}  // namespace
