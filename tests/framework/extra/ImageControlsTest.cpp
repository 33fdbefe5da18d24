// Controls that draw images: the animated GIF, the turning ring, the spoke
// spinner and the combo box with an arrow strip.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/controls/UIListElements.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIStackLayout.h"
#include "framework/extra/UIComboBox.h"
#include "framework/extra/UIGifAnim.h"
#include "framework/extra/UIRing.h"
#include "tests/framework/extra/ExtraKit.h"
#include "tests/support/HostTools.h"

namespace {

using ExtraTest::ExtraWindow;

using ExtraTest::PixelColor;
using ExtraTest::WriteGif;

// Ignores the position and keeps the colour by value, so the function can outlive the call.
PixelColor Solid(uint32_t color) {
    return [color](int, int) { return color; };
}

// A window with one control named "it" at (10, 10) inside a white root,
// from a layout file.
template <typename Control>
class OneImageControl : public ::testing::Test {
protected:
    // The DPI is set before loading, so that the layout is built at that scale. When loading
    // fails, control stays null.
    void Open(const wchar_t* layout, int dpi = 96) {
        if (dpi != 96) window.Manager().SetDpi(dpi);
        ASSERT_TRUE(window.Load(layout)) << window.error;
        // Get casts without a check, so the layout's "it" must really be of the fixture's control
        // type.
        control = window.Get<Control>(L"it");
    }

    ExtraWindow window{400, 300, WS_POPUP};
    Control* control = nullptr;
};

// Tests the animated GIF through two files written once for the suite. Each frame is one flat
// colour, so a single pixel tells which frame is drawn.
class GifControls : public OneImageControl<Wui::CGifAnimUI> {
protected:
    static void SetUpTestSuite() {
        // The three frames cover an ordinary delay, a stored 0 and a longer delay.
        traffic = WriteGif(L"traffic.gif", 40, 30,
                           {{Solid(0xFF0000), 10}, {Solid(0x00FF00), 0}, {Solid(0x0000FF), 25}});
        still = WriteGif(L"still.gif", 120, 80, {{Solid(0x808080), 0}});
    }
    // Repaints first, since the off-screen picture is only as new as the last paint. (30, 25) is
    // the middle of a 40 by 30 image at (10, 10), and also lies inside the larger still image.
    uint32_t Shown() {
        window.Repaint();
        return window.Rgb(30, 25);
    }

    static std::wstring traffic;
    static std::wstring still;
};
std::wstring GifControls::traffic;
std::wstring GifControls::still;

// The first colour is checked before any tick, so the list starts with the second frame. Four
// ticks over three frames go 1, 2, 0, 1, which passes the wrap and ends at position 1.
TEST_F(GifControls, FramesFollowEachOtherWithTheirOwnDelaysAndWrap) {
    ASSERT_FALSE(traffic.empty());
    Open(L"gif.xml");
    ASSERT_TRUE(control->IsImageLoaded());
    EXPECT_EQ(control->GetFrameCount(), 3u);
    EXPECT_TRUE(control->IsPlaying());
    // The file counts in hundredths of a second, the control in milliseconds: 25 becomes 250.
    const UINT delays[] = {100, 100, 250};  // a stored 0 shows for 100 ms
    for (UINT frame = 0; frame < 3; ++frame) EXPECT_EQ(control->GetFrameDelay(frame), delays[frame]) << frame;
    const uint32_t colors[] = {0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00};
    EXPECT_EQ(Shown(), 0xFF0000u);
    for (uint32_t color : colors) {
        // A tick stands for one expiry of the timer whatever its delay, so the 250 ms frame needs
        // no more ticks than the others.
        window.Tick();
        EXPECT_EQ(Shown(), color);
    }
    EXPECT_EQ(control->GetFramePosition(), 1u);
}

// Turning auto play off only affects the start: hiding and showing the control sets it playing,
// and the next tick brings the second frame.
TEST_F(GifControls, WithoutAutoPlayTheFirstFrameStaysUntilShownAgain) {
    Open(L"gif-paused.xml");
    EXPECT_FALSE(control->IsAutoPlay());
    EXPECT_FALSE(control->IsPlaying());
    window.Tick(2);
    EXPECT_EQ(Shown(), 0xFF0000u);
    control->SetVisible(false);
    control->SetVisible(true);
    EXPECT_TRUE(control->IsPlaying());
    window.Tick();
    EXPECT_EQ(Shown(), 0x00FF00u);
}

// Two ticks first move to frame 2, so that the rewind can be seen. The tick after hiding shows
// that no timer is left running.
TEST_F(GifControls, HidingStopsAndRewinds) {
    Open(L"gif.xml");
    window.Tick(2);
    control->SetVisible(false);
    EXPECT_FALSE(control->IsPlaying());
    EXPECT_EQ(control->GetFramePosition(), 0u);
    window.Tick();
    EXPECT_EQ(control->GetFramePosition(), 0u);
}

// At 144 DPI sizes grow by 1.5, so the 120 by 80 image gives 180 by 120. The repaint comes first
// so that the layout has been worked out when the position is read.
TEST_F(GifControls, AutoSizeTakesTheImagesSizeScaledLikeAnyFixedSize) {
    Open(L"gif-autosize.xml", 144);
    window.Repaint();
    EXPECT_EQ(control->GetPos().right - control->GetPos().left, 180);
    EXPECT_EQ(control->GetPos().bottom - control->GetPos().top, 120);
    EXPECT_FALSE(control->IsPlaying());  // a single frame is drawn, never played
}

// Setting another name drops the old image at once, but the new one is read only in the paint that
// Shown causes. The frame count must therefore be asked for after Shown.
TEST_F(GifControls, ANewImageNameRewindsAndLoadsAtTheNextPaint) {
    Open(L"gif.xml");
    window.Tick(2);
    control->SetImageName(L"traffic.gif");  // the same name: nothing happens
    EXPECT_EQ(control->GetFramePosition(), 2u);
    EXPECT_TRUE(control->IsPlaying());
    control->SetAttribute(L"bkimage", L"still.gif");
    EXPECT_FALSE(control->IsPlaying());
    EXPECT_FALSE(control->IsImageLoaded());
    EXPECT_EQ(control->GetFramePosition(), 0u);
    EXPECT_EQ(Shown(), 0x808080u);
    EXPECT_EQ(control->GetFrameCount(), 1u);
}

// One tick after loading again must give frame 1, not 2: ticks reach every timer id, so a timer
// left over from the first load would advance the image twice.
TEST_F(GifControls, LoadingAgainStartsFromTheFirstFrame) {
    Open(L"gif.xml");
    window.Tick(2);
    control->Initialize();
    EXPECT_EQ(control->GetFramePosition(), 0u);
    EXPECT_TRUE(control->IsPlaying());
    window.Tick();
    EXPECT_EQ(control->GetFramePosition(), 1u);
}

TEST_F(GifControls, AMissingImageDrawsNothingAndIsTriedAgainAtEachPaint) {
    const std::wstring later = ExtraTest::SkinPath(L"later.gif");
    // An earlier run may have left this file in the skin folder, and then nothing would be
    // missing.
    _wremove(later.c_str());
    Open(L"gif-missing.xml");
    EXPECT_FALSE(control->IsImageLoaded());
    EXPECT_FALSE(control->IsPlaying());
    EXPECT_EQ(Shown(), 0xFFFFFFu);
    ASSERT_EQ(WriteGif(L"later.gif", 40, 30, {{Solid(0x0000FF), 5}, {Solid(0xFF0000), 5}}), later);
    // No call asks for a reload here: the repaint inside Shown finds the new file, and its two
    // frames start playing.
    EXPECT_EQ(Shown(), 0x0000FFu);
    EXPECT_TRUE(control->IsPlaying());
}

// Tests the turning ring with an image that is red on the left and blue on the right, so that half
// a turn swaps the two colours.
class Rings : public OneImageControl<Wui::CRingUI> {
protected:
    static void SetUpTestSuite() {
        halves = WriteGif(L"halves.gif", 40, 40, {{[](int x, int) { return x < 20 ? 0xFF0000u : 0x0000FFu; }, 0}});
    }
    static std::wstring halves;
};
std::wstring Rings::halves;

// The angle goes up to 360 and then on to 36; 0 is seen only before the first tick. Twelve ticks
// end at 72, and three more make 180.
TEST_F(Rings, TheImageTurnsByThirtySixDegreesATick) {
    Open(L"ring.xml");
    ASSERT_TRUE(control->IsImageLoaded());
    std::vector<float> angles;
    for (int tick = 0; tick < 12; ++tick) {
        window.Tick();
        angles.push_back(control->GetAngle());
    }
    // Multiples of 36 this small are exact as floats, so comparing for equality is sound.
    EXPECT_EQ(angles, (std::vector<float>{36, 72, 108, 144, 180, 216, 252, 288, 324, 360, 36, 72}));
    // Half a turn puts the blue half on the left.
    window.Tick(3);
    window.Repaint();
    EXPECT_EQ(control->GetAngle(), 180.0f);
    // The two points lie 15 pixels either side of x 30, the middle of a 40 pixel image at x 10.
    EXPECT_EQ(window.Rgb(15, 30), 0x0000FFu);
    EXPECT_EQ(window.Rgb(45, 30), 0xFF0000u);
}

// With no image the ticks leave the angle at 0. Once an image is set and painted, turning starts
// from there, so the first tick gives 36.
TEST_F(Rings, AnImageThatCannotBeLoadedDrawsNothingAndTurnsNot) {
    Open(L"ring-missing.xml");
    window.Tick(3);
    EXPECT_FALSE(control->IsImageLoaded());
    EXPECT_EQ(control->GetAngle(), 0.0f);
    EXPECT_EQ(window.Rgb(20, 20), 0xFFFFFFu);
    control->SetRingImage(L"halves.gif");
    window.Repaint();
    EXPECT_TRUE(control->IsImageLoaded());
    window.Tick();
    EXPECT_EQ(control->GetAngle(), 36.0f);
    control->SetRingImage(L"halves.gif");  // the same name keeps the image
    EXPECT_TRUE(control->IsImageLoaded());
    // Interface names are matched with their case.
    EXPECT_EQ(control->GetInterfaceByName(L"Ring"), control);
    EXPECT_EQ(control->GetInterfaceByName(L"ring"), nullptr);
}

class Spinners : public OneImageControl<Wui::CLoadingUI> {
protected:
    // The colour where spoke `angleIndex` of 10 ends, 9 px from the centre of a 40 by 40 spinner at (10, 10).
    uint32_t SpokeColor(int angleIndex) {
        // Index 0 is the spoke at 36 degrees: cosine and sine times 9 round to 7 and 5, so pixel
        // (37, 35) is read. Angles run clockwise, as y points down.
        const double angle = (angleIndex + 1) * 36 * 3.14 / 180;
        return window.Rgb(30 + static_cast<int>(std::lround(std::cos(angle) * 9)),
                          30 + static_cast<int>(std::lround(std::sin(angle) * 9)));
    }
};

// The head has alpha 255 and the spokes after it climb from 25 to 225 in steps of 25. The spokes
// are black on white, so only the head reads as pure black.
TEST_F(Spinners, TheOpaqueHeadAdvancesOneSpokeATick) {
    Open(L"loading.xml");
    const std::vector<double>& angles = control->GetSpokeAngles();
    ASSERT_EQ(angles.size(), 10u);
    EXPECT_DOUBLE_EQ(angles.front(), 36);
    EXPECT_DOUBLE_EQ(angles.back(), 360);
    std::vector<DWORD> alphas;
    for (DWORD color : control->GetSpokeColors()) alphas.push_back(color >> 24);
    EXPECT_EQ(alphas, (std::vector<DWORD>{255, 25, 50, 75, 100, 125, 150, 175, 200, 225}));
    window.Repaint();
    EXPECT_EQ(SpokeColor(0), 0x000000u);
    EXPECT_NE(SpokeColor(1), 0x000000u);  // alpha 25
    window.Tick();
    EXPECT_EQ(control->GetCurrentSpoke(), 1);
    window.Repaint();
    EXPECT_EQ(SpokeColor(1), 0x000000u);
    EXPECT_NE(SpokeColor(0), 0x000000u);
    // One tick came before, so these nine complete the ten spokes and bring the head back to 0.
    window.Tick(9);
    EXPECT_EQ(control->GetCurrentSpoke(), 0);
}

// Numbers follow the C prefixes: 0x10 is 16, 010 is octal 8, 12 is decimal. Negative counts become
// 0 and large ones stop at 360.
TEST_F(Spinners, SpokeCountsReadTheirBaseAndStayWithinACircle) {
    struct Case {
        const wchar_t* spoke;
        int count;
    };
    const Case cases[] = {{L"0x10", 16}, {L"010", 8}, {L"12", 12}, {L"0", 0}, {L"-4", 0}, {L"100000", 360}};
    for (const Case& c : cases) {
        Wui::CLoadingUI spinner;
        spinner.SetAttribute(L"Spoke", c.spoke);
        EXPECT_EQ(spinner.GetSpokeCount(), c.count) << c.spoke;
    }
    Wui::CLoadingUI spinner;
    // The inner radius 011 is octal again and gives 9; the colour is read despite the space before
    // it.
    spinner.ApplyAttributeString(L"thickness=\"0x6\" outradius=\"12\" innerradius=\"011\" color=\" #FFFF0000\" "
                                 L"style=\"3\" time=\"250\"");
    EXPECT_EQ(spinner.GetThickness(), 6);
    EXPECT_EQ(spinner.GetOuterRadius(), 12);
    EXPECT_EQ(spinner.GetInnerRadius(), 9);
    EXPECT_EQ(spinner.GetColor(), 0xFFFF0000u);
    EXPECT_EQ(spinner.GetStyle(), 3);
    EXPECT_EQ(spinner.GetInterval(), 250);
    EXPECT_EQ(std::wstring(spinner.GetClassName()), L"Loading");
}

// With no interval ticks find no timer to advance, so the opaque head stays at spoke 0, here in
// blue.
TEST_F(Spinners, WithoutAnIntervalTheSpinnerStandsStill) {
    Open(L"loading-still.xml");
    window.Tick(3);
    EXPECT_EQ(control->GetCurrentSpoke(), 0);
    window.Repaint();
    EXPECT_EQ(SpokeColor(0), 0x0000FFu);
}

TEST_F(Spinners, WithoutSpokesNothingIsDrawnAndTicksChangeNothing) {
    Open(L"loading-none.xml");
    EXPECT_TRUE(control->GetSpokeAngles().empty());
    window.Tick(3);
    EXPECT_EQ(control->GetCurrentSpoke(), 0);
    window.Repaint();
    int painted = 0;
    for (int y = 10; y < 50; ++y) {
        // Each pixel that is not white adds 1, so a single stray pixel in the spinner's 40 by 40
        // area fails the test.
        for (int x = 10; x < 50; ++x) painted += window.Rgb(x, y) != 0xFFFFFFu;
    }
    EXPECT_EQ(painted, 0);
}

// The strip holds five cells of equal width, so 100 pixels give cells of 20 and state 4 starts at
// 80.
TEST(ArrowCells, TheCellOfAStateIsCutFromTheStripAndPlacedAtTheRightEdge) {
    const Wui::CUIString strip(L"file='arrow.png' source='0,0,100,20'");
    struct Case {
        int state;
        RECT source;
    };
    const Case cases[] = {{0, {0, 0, 20, 20}}, {1, {20, 0, 40, 20}}, {2, {40, 0, 60, 20}}, {4, {80, 0, 100, 20}}};
    for (const Case& c : cases) {
        Wui::UIArrowCell cell{};
        ASSERT_TRUE(Wui::PlaceArrowCell(strip, c.state, SIZE{150, 30}, 2, cell)) << c.state;
        EXPECT_TRUE(EqualRect(&cell.source, &c.source)) << c.state;
        // In a box 150 by 30 with an inset of 2, the cell ends at 148, starts 20 earlier, and is
        // stretched from 2 to 28 in height.
        const RECT dest{150 - 2 - 20, 2, 148, 28};
        EXPECT_TRUE(EqualRect(&cell.dest, &dest)) << c.state;
    }
    Wui::UIArrowCell cell{};
    // A source 7 pixels wide gives cells of 7 / 5 = 1 pixel, the rest being dropped; state 1
    // starts at 3 + 1 = 4.
    ASSERT_TRUE(Wui::PlaceArrowCell(Wui::CUIString(L"file='a' source='3,0,10,4'"), 1, SIZE{50, 20}, 0, cell));
    EXPECT_EQ(cell.width, 1);
    EXPECT_EQ(cell.source.left, 4);
    // The file comes from the strip passed in, the source and dest from the cell, so the 'a' used
    // for placing does not appear.
    EXPECT_EQ(std::wstring(Wui::ArrowCellModifier(strip, cell).GetData()),
              L"file='arrow.png' source='4,0,5,4' dest='49,0,50,20'");
}

// The four numbers must stand inside quotes after source. Three are not enough, and those of a
// following dest must not be taken to fill the gap.
TEST(ArrowCells, AStripWithoutFourSourceNumbersHasNoCells) {
    const wchar_t* strips[] = {
        L"file='arrow.png'",
        L"file='arrow.png' source=0,0,100,20",
        L"file='arrow.png' source='0,0,100'",
        L"file='arrow.png' source='0,0,100' dest='1,2,3,4'",
        L"file='arrow.png' source='",
    };
    for (const wchar_t* strip : strips) {
        Wui::UIArrowCell cell{};
        EXPECT_FALSE(Wui::PlaceArrowCell(Wui::CUIString(strip), 0, SIZE{100, 20}, 0, cell)) << strip;
    }
}

class ComboBoxes : public OneImageControl<Wui::CComboBoxUI> {
protected:
    // Registers a strip of five flat colours as "strip", so that the arrow's colour tells which
    // cell was drawn, and selects one item with a very long text.
    void SetUp() override {
        Open(L"combobox.xml");
        const uint32_t cells[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF808080};
        BYTE* bits = nullptr;
        // The negative height asks for rows from the top down. At 4 bytes a pixel the rows need no
        // padding, so y * 100 + x finds the pixel.
        HBITMAP strip = Wui::CUIRenderer::CreateDib32(nullptr, 100, -20, &bits);
        auto* pixels = reinterpret_cast<uint32_t*>(bits);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 100; ++x) pixels[y * 100 + x] = cells[x / 20];
        }
        window.Manager().AddBitmapImage(L"strip", strip, 100, 20, false);
        auto* item = new Wui::CListLabelElementUI();
        item->SetText(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
        control->Add(item);
        control->SelectItem(0);
        // Without this the box would start in its focused state and show the fourth cell, not the
        // first.
        window.Manager().SetFocus(nullptr);  // the first paint gave it to the box
        window.Repaint();
    }
    uint32_t Arrow() {
        window.Repaint();
        // The box spans x 10 to 160 and the arrow is 20 wide at its right end, so x 150 falls in
        // the arrow.
        return window.Rgb(10 + 140, 25);
    }
};

TEST_F(ComboBoxes, TheArrowShowsTheCellOfTheBoxsState) {
    EXPECT_EQ(Arrow(), 0xFF0000u);
    EXPECT_EQ(control->GetArrowWidth(), 20);
    window.SendMouse(WM_MOUSEMOVE, 60, 25);
    EXPECT_EQ(Arrow(), 0x00FF00u);
    // The mouse leaves the box first, so that the fourth cell is owed to the focus and not to
    // hovering.
    window.SendMouse(WM_MOUSEMOVE, 300, 200);
    control->SetFocus();
    EXPECT_EQ(Arrow(), 0xFFFF00u);
    control->SetEnabled(false);
    EXPECT_EQ(Arrow(), 0x808080u);
}

TEST_F(ComboBoxes, TheSelectedItemIsDrawnLeftOfTheArrow) {
    // Finds the rightmost column with a pure black pixel; softened glyph edges do not count, and
    // -1 means no text was drawn. The text is wider than the box, so it ends where it is cut off,
    // which must be before the arrow's start at 140.
    const int lastInk = [this] {
        int last = -1;
        for (int x = 10; x < 160; ++x) {
            for (int y = 12; y < 38; ++y) {
                if (window.Rgb(x, y) == 0x000000u) last = x;
            }
        }
        return last;
    }();
    EXPECT_GT(lastInk, 60);
    EXPECT_LT(lastInk, 10 + 150 - 20);
}

TEST_F(ComboBoxes, AStripWithoutSourceDrawsNoArrow) {
    // The bitmap itself is still registered; leaving out the source numbers is enough to lose the
    // arrow and show white in its place.
    control->SetAttribute(L"arrowimage", L"file='strip'");  // no source: no arrow
    window.Repaint();
    EXPECT_EQ(window.Rgb(10 + 140, 25), 0xFFFFFFu);
    EXPECT_EQ(std::wstring(control->GetClassName()), L"ComboBoxUI");
    EXPECT_NE(control->GetInterfaceByName(L"Combo"), nullptr);
}

}  // namespace
