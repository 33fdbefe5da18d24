// The HSV picking surface: its parts, colour changes by drag and by
// setter, the eyedropper button and what it paints.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/color/HsvColorUI.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;
using Strings = std::vector<std::wstring>;

// The picker's surface: 200 x 220 at (10, 10), square 180 high, bars of 12.
class HsvSurface : public ::testing::Test {
protected:
    // The padding comes as text because it is pasted into the attribute string. The attributes are
    // applied before the window is shown, so the first layout already uses them.
    void Show(const wchar_t* padding) {
        hsv = window.Add(new CHsvColorUI(), L"pallet", 10, 10, 200, 220);
        hsv->ApplyAttributeString((std::wstring(L"squareheight=\"180\" barheight=\"12\" barpadding=\"") + padding + L"\"").c_str());
        window.Root()->SetBackgroundColor(0xFFFFFFFF);
        window.Show();
    }
    // The move without a button brings the pointer to the spot first, as with a real mouse.
    void Press(int x, int y) {
        window.Mouse(WM_MOUSEMOVE, x, y);
        window.Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    }
    void DragTo(int x, int y) { window.Mouse(WM_MOUSEMOVE, x, y, MK_LBUTTON); }
    void Release(int x, int y) { window.Mouse(WM_LBUTTONUP, x, y); }
    Strings Changes() const { return window.notes.Only(L"colorchanged"); }

    ControlWindow window{400, 300};
    CHsvColorUI* hsv = nullptr;
};

// RECT has no equality operator, so its edges are copied into a type that EXPECT_EQ can compare.
struct Edges {
    long left, top, right, bottom;
    bool operator==(const Edges& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

Edges Of(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST_F(HsvSurface, WithoutPaddingTheBarsTakeTheWholeWidth) {
    Show(L"0");
    // The heights fill the 220 pixels exactly: square 180, gap 8, hue bar 12, gap 8, opacity bar
    // 12.
    EXPECT_EQ(Of(hsv->GetSquareRect()), (Edges{10, 10, 210, 190}));
    EXPECT_EQ(Of(hsv->GetHueBarRect()), (Edges{10, 198, 210, 210}));
    EXPECT_EQ(Of(hsv->GetOpacityBarRect()), (Edges{10, 218, 210, 230}));
    EXPECT_TRUE(IsRectEmpty(&hsv->GetEyedropperRect()));
}

TEST_F(HsvSurface, APaddingMakesRoomForTheEyedropperButton) {
    Show(L"32");
    // The padding of 32 moves the left edge of the bars from 10 to 42. The button takes that strip
    // from the top of the hue bar to the bottom of the opacity bar, 32 by 32.
    EXPECT_EQ(Of(hsv->GetHueBarRect()), (Edges{42, 198, 210, 210}));
    EXPECT_EQ(Of(hsv->GetEyedropperRect()), (Edges{10, 198, 42, 230}));
}

TEST_F(HsvSurface, GreyAndBlackKeepTheHueAndSetColorReportsNothing) {
    Show(L"0");
    hsv->SetColor(0xFF00FF00);
    EXPECT_NEAR(hsv->GetHue(), 1.0f / 3, 1e-6);
    // A grey has no hue of its own and converts to hue 0, so the surface must keep the earlier
    // green or the square would jump to red.
    hsv->SetColor(0xFF808080);
    EXPECT_NEAR(hsv->GetHue(), 1.0f / 3, 1e-6);
    EXPECT_EQ(hsv->GetSaturation(), 0);
    hsv->SetColor(0x00000000);
    EXPECT_NEAR(hsv->GetHue(), 1.0f / 3, 1e-6);
    EXPECT_EQ(hsv->GetValue(), 0);
    // SetColor takes alpha 0 as opaque, while the 0x40 below is kept.
    EXPECT_EQ(hsv->GetColor(), 0xFF000000u);
    hsv->SetColor(0x40FF0000);
    EXPECT_EQ(hsv->GetColor(), 0x40FF0000u);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(HsvSurface, DraggingTheSquareSetsSaturationAndValueEvenOutsideTheControl) {
    Show(L"0");
    hsv->SetColor(0xFFFF0000);
    // The square's left edge is saturation 0 and its top is value 1, so this corner is white
    // whatever the hue.
    Press(10, 10);
    EXPECT_EQ(hsv->GetColor(), 0xFFFFFFFFu);
    DragTo(390, 5);
    EXPECT_EQ(hsv->GetColor(), 0xFFFF0000u);
    DragTo(395, 2);  // clamped to the same corner: nothing new
    DragTo(110, 280);
    EXPECT_EQ(hsv->GetColor(), 0xFF000000u);
    Release(110, 280);
    DragTo(10, 10);  // the drag is over
    EXPECT_EQ(hsv->GetColor(), 0xFF000000u);
    // White, red and black are the three changes; neither the clamped repeat nor the move after
    // the release adds one.
    EXPECT_EQ(Changes().size(), 3u);
}

TEST_F(HsvSurface, TheHueBarsFarRightIsRedAgain) {
    Show(L"0");
    hsv->SetColor(0xFFFF0000);
    // The bar runs from 10 to 210, so 110 is hue 0.5, cyan.
    Press(110, 204);
    EXPECT_EQ(hsv->GetColor(), 0xFF00FFFFu);
    DragTo(399, 204);
    // The hue stays at 1 and is not wrapped to 0, although both are the same red.
    EXPECT_EQ(hsv->GetHue(), 1.0f);
    EXPECT_EQ(hsv->GetColor(), 0xFFFF0000u);
    Release(399, 204);
    EXPECT_EQ(Changes().size(), 2u);
}

TEST_F(HsvSurface, OpacityByBarAndBySetter) {
    Show(L"0");
    hsv->SetColor(0xFF3370FF);
    // Unlike SetColor, SetAlpha reports a change, but only when the value differs. 300 is clamped
    // to 255, so the three reports are 128, 255 and the bar's 0.
    hsv->SetAlpha(128);
    EXPECT_EQ(hsv->GetColor(), 0x803370FFu);
    hsv->SetAlpha(128);
    hsv->SetAlpha(300);
    EXPECT_EQ(hsv->GetColor(), 0xFF3370FFu);
    Press(10, 224);
    Release(10, 224);
    // An alpha of 0 chosen on the bar stays 0; only SetColor turns it into opaque.
    EXPECT_EQ(hsv->GetColor(), 0x003370FFu);
    EXPECT_EQ(Changes().size(), 3u);
}

TEST_F(HsvSurface, TheEyedropperButtonClicksOnceAndIsTakenOnce) {
    Show(L"32");
    Press(20, 210);
    DragTo(300, 210);
    Release(300, 210);  // released outside: no click
    EXPECT_FALSE(hsv->TakeEyedropperRequest());
    Press(20, 210);
    Release(20, 210);
    // The whole list of notifications is compared, so a colour change sent by the button would
    // fail here too.
    EXPECT_EQ(window.notes.seen, (Strings{L"click:pallet"}));
    EXPECT_TRUE(hsv->TakeEyedropperRequest());
    EXPECT_FALSE(hsv->TakeEyedropperRequest());
    // No colour was set in this test: opaque red is what the surface starts with.
    EXPECT_EQ(hsv->GetColor(), 0xFFFF0000u);  // nothing picked meanwhile
}

TEST_F(HsvSurface, ShowsTheHandCursor) {
    Show(L"0");
    Wui::UIEventRecord event;
    event.type = Wui::UIEventType::SetCursor;
    // The direct call bypasses the window's event routing, so the input flag is checked separately
    // below.
    hsv->HandleEvent(event);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_NE(hsv->GetInputFlags() & Wui::kInputSetCursor, 0u);
}

TEST_F(HsvSurface, PaintsTheSquareAndTheHueBar) {
    Show(L"0");
    hsv->SetColor(0xFF0000FF);
    window.Repaint();
    const auto channel = [](uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); };
    // Saturation grows to the right and value falls downwards. (150, 100) is saturation 0.7 and
    // value 0.5, so blue is about 128 and red about 38.
    const uint32_t topLeft = window.Rgb(20, 20), bottom = window.Rgb(110, 185), middleRight = window.Rgb(150, 100);
    EXPECT_GT(channel(topLeft, 16), 200);  // nearly white
    EXPECT_LT(channel(bottom, 0), 20);     // nearly black
    EXPECT_GT(channel(middleRight, 0), channel(middleRight, 16) + 60);  // blue
    const uint32_t third = window.Rgb(10 + 200 / 3, 204);
    EXPECT_GT(channel(third, 8), 200);  // green at a third of the hue bar
    EXPECT_LT(channel(third, 16), 60);
    // The opacity bar: the checkerboard of 6-pixel cells shows at the left,
    // the colour at the right.
    EXPECT_GT(channel(window.Rgb(12, 222), 16), 240);
    // x = 19 is 9 pixels into the 200 of the bar: 9 / 200 * 255 is about 12. Blue adds no red, so
    // 243 / 255 of the grey cell's 0xD6 remains.
    EXPECT_NEAR(channel(window.Rgb(19, 222), 16), 0xD6 * 243 / 255, 3);  // alpha 12 of blue over grey
    const uint32_t opaque = window.Rgb(196, 222);
    EXPECT_GT(channel(opaque, 0), 220);
    EXPECT_LT(channel(opaque, 16), 40);
}

}  // namespace
