// Standard controls in a Wine prefix whose screen is set to 144 DPI
// (150 %): lengths from attributes grow, and a column dragged wider keeps
// the width it was dragged to.
#include <gtest/gtest.h>

#include "framework/controls/UICombo.h"
#include "framework/controls/UIEdit.h"
#include "framework/controls/UILabel.h"
#include "framework/controls/UIList.h"
#include "framework/controls/UIListElements.h"
#include "framework/controls/UISlider.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlWindow.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::ControlWindow;

// A window at the screen's DPI.
struct ScaledWindow {
    // The member window is already built when this body runs, so the scale is set before a test
    // can add its first control.
    ScaledWindow() { window.Manager().SetDpi(QelixTest::ScreenDpi()); }
    ControlWindow window;
};

// The expected numbers in the other tests are worked out for a factor of 1.5; on a screen with
// another DPI this test fails too and names the cause.
TEST(ControlsAt150, ThisFolderRunsAtOneAndAHalf) { EXPECT_EQ(QelixTest::ScreenDpi(), 144); }

TEST(ControlsAt150, ADraggedColumnKeepsTheWidthItWasDraggedTo) {
    ScaledWindow scaled;
    auto* list = scaled.window.Add(new Wui::CListUI(), L"list", 10, 10, 300, 200);
    auto* column = new Wui::CListHeaderItemUI();
    // Given in unscaled units: 100 becomes the 150 device pixels asserted after the window is
    // shown.
    column->SetFixedWidth(100);
    list->Add(column);
    scaled.window.Show();
    const RECT start = column->GetPos();
    ASSERT_EQ(start.right - start.left, 150);
    const int y = (start.top + start.bottom) / 2;
    // Mouse positions are device pixels. The press lands 2 pixels inside the right edge and the
    // release 28 beyond it, a travel of 30, so 150 grows to 180. Scaling the dragged width once
    // more would give 270.
    scaled.window.Mouse(WM_LBUTTONDOWN, start.right - 2, y, MK_LBUTTON);
    scaled.window.Mouse(WM_MOUSEMOVE, start.right + 28, y, MK_LBUTTON);
    scaled.window.Mouse(WM_LBUTTONUP, start.right + 28, y);
    scaled.window.Repaint();
    EXPECT_EQ(column->GetWidth(), 180);
    // The list keeps its own column rectangles, which have to agree with the header item after the
    // drag.
    EXPECT_EQ(list->GetListInfo()->columns[0].right - list->GetListInfo()->columns[0].left, 180);
}

TEST(ControlsAt150, PaddingsThumbsAndRowsGrow) {
    ScaledWindow scaled;
    ControlWindow& window = scaled.window;
    auto* label = window.Add(new Wui::CLabelUI(), L"label", 10, 10, 0, 0);
    // The second and fourth values add to the height: 4 becomes 6 and 2 becomes 3.
    label->SetAttribute(L"textpadding", L"0,4,0,2");
    auto* slider = window.Add(new Wui::CSliderUI(), L"slider", 10, 60, 124, 20);
    // 14 by 10 becomes 21 by 15.
    slider->SetAttribute(L"thumbsize", L"14,10");
    auto* list = window.Add(new Wui::CListUI(), L"list", 10, 100, 200, 100);
    list->ApplyAttributeString(L"header=\"hidden\" itemtextpadding=\"0,2,0,2\"");
    auto* row = new Wui::CListLabelElementUI();
    list->Add(row);
    window.Show();
    // Read at run time, so the sums below hold for whatever font height the prefix yields.
    const int font = window.Manager().GetDefaultFontInfo()->metrics.tmHeight;
    EXPECT_EQ(label->GetDesiredSize(SIZE{300, 100}).cy, font + 6 + 3 + 8);
    const RECT thumb = slider->GetThumbRect();
    EXPECT_EQ(thumb.right - thumb.left, 21);
    EXPECT_EQ(thumb.bottom - thumb.top, 15);
    // Each vertical item padding of 2 becomes 3.
    EXPECT_EQ(row->GetHeight(), font + 3 + 3 + 8);
}

TEST(ControlsAt150, TheNativeEditWindowSitsInsideTheScaledPadding) {
    ScaledWindow scaled;
    auto* edit = scaled.window.Add(new Wui::CEditUI(), L"edit", 10, 10, 200, 30);
    scaled.window.Show();
    // The focus given at the first paint opened a native window already.
    HWND native = edit->GetNativeWindow();
    ASSERT_NE(native, nullptr);
    RECT place{};
    scaled.window.Manager().GetWindowRectInClient(place, native);
    // The edit's left edge 10 scales to 15 and its width 200 to 300; with 6 device pixels off each
    // side, the native window spans 21 to 309.
    EXPECT_EQ(place.left, 15 + 6);
    EXPECT_EQ(place.right, 15 + 300 - 6);
}

TEST(ControlsAt150, TheComboListTakesTheComboWindowsScale) {
    ScaledWindow scaled;
    auto* combo = scaled.window.Add(new Wui::CComboUI(), L"combo", 10, 10, 150, 26);
    combo->SetAttribute(L"dropboxsize", L"200,100");
    combo->Add(new Wui::CListLabelElementUI());
    scaled.window.Show();
    ASSERT_TRUE(combo->Activate());
    Wui::CComboWnd* drop = combo->GetDropWindow();
    ASSERT_NE(drop, nullptr);
    // The drop window has a paint manager of its own, so the scale must reach it separately.
    EXPECT_EQ(drop->GetManager().GetDpiScaler()->GetScale(), 150);
    RECT rect{};
    GetWindowRect(drop->GetHWND(), &rect);
    EXPECT_EQ(rect.right - rect.left, 300);
    drop->Close(1);
    // Messages are pumped until the combo lets go of its drop window, so the test does not end
    // with the list still open.
    QelixTest::PumpUntil([&] { return combo->GetDropWindow() == nullptr; });
}

}  // namespace
