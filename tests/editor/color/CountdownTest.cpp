// The countdown ring: its attributes and the ring and disc it paints.
#include <gtest/gtest.h>

#include <cstdint>

#include "editor/color/CountdownUI.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;

TEST(Countdown, RingColourIsHexadecimalWithoutAHash) {
    struct Case {
        const wchar_t* text;
        uint32_t color;
    };
    // A leading # gives 0, just like an empty text, so the attribute strings below write ringcolor
    // without it while bkcolor and textcolor have it.
    const Case cases[] = {{L"FF3370FF", 0xFF3370FF}, {L"0xFF3370FF", 0xFF3370FF}, {L"  ff3370ff", 0xFF3370FF},
                          {L"#FF3370FF", 0}, {L"", 0}};
    for (const Case& c : cases) {
        CCountdownUI countdown;
        countdown.SetAttribute(L"ringcolor", c.text);
        EXPECT_EQ(countdown.GetRingColor(), c.color) << c.text;
    }
}

class CountdownRing : public ::testing::Test {
protected:
    // Attributes and text are set after the window is shown, so the repaint at the end is needed
    // before any pixel is read. The white root gives the translucent colours a known ground.
    void Show(const wchar_t* attributes) {
        countdown = window.Add(new CCountdownUI(), L"gif_countdown", 20, 20, 120, 120);
        window.Root()->SetBackgroundColor(0xFFFFFFFF);
        window.Show();
        countdown->ApplyAttributeString(attributes);
        countdown->SetText(L"3");
        window.Repaint();
    }
    // Coordinates count from the control's corner, so (60, 60) is the centre of its 120 by 120
    // box.
    uint32_t At(int x, int y) { return window.Rgb(20 + x, 20 + y); }

    ControlWindow window{200, 200};
    CCountdownUI* countdown = nullptr;
};

// A half-transparent black disc over white leaves grey; where the ring lies
// under it, its blue shows through.
TEST_F(CountdownRing, TheRingLiesUnderATranslucentDisc) {
    Show(L"bkcolor=\"#80000000\" ringcolor=\"FF3370FF\" ringwidth=\"4\" textcolor=\"#FFFFFFFF\"");
    EXPECT_EQ(countdown->GetRingWidth(), 4);
    // (60, 2) lies in the ring at the top, (30, 60) well inside it, and (2, 2) in the corner
    // beyond the circle. Under the half-black disc the ring's blue 0xFF drops to about 0x7F and
    // its red 0x33 to about 0x19.
    const uint32_t ring = At(60, 2), inside = At(30, 60), outside = At(2, 2);
    EXPECT_GT(ring & 0xFF, 0x70u);
    EXPECT_LT((ring >> 16) & 0xFF, 0x30u);
    EXPECT_EQ(At(60, 6), inside);  // the ring is 4 pixels wide
    EXPECT_NEAR(static_cast<int>(inside & 0xFF), 0x7F, 2);
    EXPECT_EQ(outside, 0xFFFFFFu);
}

TEST_F(CountdownRing, ARingAsWideAsHalfTheControlIsLeftOut) {
    // 60 is half of 120, so such a ring would reach the centre. Red tells the cases apart: about
    // 0x7F for the disc over white, about 0x19 if the ring were there.
    Show(L"bkcolor=\"#80000000\" ringcolor=\"FF3370FF\" ringwidth=\"60\"");
    for (const uint32_t pixel : {At(60, 2), At(30, 60)}) {  // half-black disc over white only
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x7F, 2);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x7F, 2);
    }
}

TEST_F(CountdownRing, WithoutBackgroundAlphaOnlyTheTextIsPainted) {
    // The ring colour is opaque here, yet a background alpha of 0 suppresses the ring along with
    // the disc.
    Show(L"bkcolor=\"#00000000\" ringcolor=\"FF3370FF\" ringwidth=\"4\" textcolor=\"#FF000000\" align=\"center\"");
    EXPECT_EQ(At(60, 2), 0xFFFFFFu);
    EXPECT_EQ(At(30, 60), 0xFFFFFFu);
    const RECT middle{20 + 40, 20 + 40, 20 + 80, 20 + 80};
    EXPECT_GT(window.Count(middle, 0x000000), 0);
}

}  // namespace
