// The bars and small windows on a screen of 144 DPI (150 %): their lengths
// grow by half, and their screenshots are kept in build/artifacts
// (bars-150.png, color-picker-150.png, pinned-image-150.png) and checked for
// what they must show.
#include <gtest/gtest.h>

#include "annotate/ClipPreview.h"
#include "annotate/ToastUI.h"
#include "annotate/ToolBoxUI.h"
#include "editor/color/HsvColorUI.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/BarGallery.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/SkinKit.h"

namespace {

// The screenshot helpers below are given no DPI, so the pictures are at 150 % only if the screen
// itself has 144.
TEST(BarsAt150, ThisFolderRunsAtOneAndAHalf) { EXPECT_EQ(QelixTest::ScreenDpi(), 144); }

TEST(BarsAt150, Screenshots) {
    EXPECT_TRUE(QelixTest::SaveBarGallery(L"bars-150.png"));
    EXPECT_TRUE(QelixTest::SaveColorPickerShot(L"color-picker-150.png"));
    EXPECT_TRUE(QelixTest::SavePinnedWindowShot(L"pinned-image-150.png"));
}

TEST(BarsAt150, LengthsGrowByHalf) {
    QelixTest::UseEmbeddedSkin();
    QelixTest::ControlWindow window(1200, 600);
    // The DPI is set before the controls are added and shown, so the first layout already uses it.
    window.Manager().SetDpi(144);
    window.Add(new CToolBoxUI(), L"tools", 10, 10, 680, 40);
    auto* hsv = window.Add(new CHsvColorUI(), L"hsv", 10, 100, 200, 220);
    hsv->ApplyAttributeString(L"squareheight=\"180\" barheight=\"12\" barpadding=\"32\"");
    auto* toast = window.Add(new CToastUI(), L"toast", 400, 100, 200, 40);
    window.Show();
    const RECT& rect = window.Manager().FindControlByName(L"rect_button")->GetPos();
    // 36 is 24 x 1.5.
    EXPECT_EQ(rect.right - rect.left, 36);
    EXPECT_EQ(rect.bottom - rect.top, 36);
    // The attributes are given in lengths for 96 DPI: the square of 180 becomes 270, the hue bar
    // of 12 becomes 18 and the 32 becomes an eyedropper width of 48.
    EXPECT_EQ(hsv->GetSquareRect().bottom - hsv->GetSquareRect().top, 270);
    EXPECT_EQ(hsv->GetHueBarRect().top, hsv->GetSquareRect().bottom + 12);
    EXPECT_EQ(hsv->GetHueBarRect().bottom - hsv->GetHueBarRect().top, 18);
    EXPECT_EQ(hsv->GetEyedropperRect().right - hsv->GetEyedropperRect().left, 48);
    toast->SetText(L"a");
    // The least text, one letter, measures 144 x 54, which is 96 x 36 grown by half.
    EXPECT_EQ(toast->GetMeasuredSize().cx, 144);
    EXPECT_EQ(toast->GetMeasuredSize().cy, 54);
    // This function takes the DPI as an argument and needs no window.
    const RECT close = PinCloseButtonRect(400, 144);
    EXPECT_EQ(close.right - close.left, 36);
}

}  // namespace
