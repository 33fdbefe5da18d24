// Tooltips sit below and right of the pointer, and flip to its other side
// where they would leave the work area. The first tooltip of a process
// loads the common controls it is made of.
#include <gtest/gtest.h>

#include "framework/core/UIControl.h"
#include "tests/support/ChildRun.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace {

TEST(ToolTip, SitsBelowRightOfThePointerAt100Percent) {
    const QelixTest::ToolTipPlacement placement = QelixTest::PlaceToolTip(96, 100, 100, POINT{30, 40});
    EXPECT_EQ(placement.track.x - placement.pointer.x, 16);
    EXPECT_EQ(placement.track.y - placement.pointer.y, 22);
    EXPECT_GT(placement.tip.right - placement.tip.left, 16);
}

TEST(ToolTip, FlipsAtTheRightAndBottomOfTheWorkArea) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const QelixTest::ToolTipPlacement placement =
        QelixTest::PlaceToolTip(96, width - 200, height - 120, POINT{190, 110});
    ASSERT_GE(placement.work.right, placement.pointer.x);
    // The tip's whole width and height go before the pointer.
    EXPECT_EQ(placement.pointer.x - (placement.track.x + placement.tip.right - placement.tip.left), 16);
    EXPECT_EQ(placement.pointer.y - (placement.track.y + placement.tip.bottom - placement.tip.top), 22);
}

// Shows a control with the tip over the whole window and rests the
// pointer on it: the tooltip window, or null.
HWND HoverForTip(QelixTest::ManagedWindow& window, const wchar_t* tip) {
    auto* control = new Wui::CControlUI();
    control->SetToolTip(tip);
    window.Show(control);
    window.SendMouse(WM_MOUSEMOVE, 30, 40);
    window.SendMouse(WM_MOUSEHOVER, 30, 40);
    return window.Manager().GetToolTipWindow();
}

// A tip is written in its window's default font (a skin's Chinese font),
// not in the system's. Screenshot: build/artifacts/tooltip-default-font.png.
TEST(ToolTip, TakesTheWindowsDefaultFont) {
    QelixTest::ParkCursor();
    QelixTest::ManagedWindow window(200, 120, WS_POPUP, 0, 100, 100);
    window.Manager().SetDefaultFont(L"微软雅黑", 12, false, false, false);
    HWND tip = HoverForTip(window, L"矩形工具");
    ASSERT_NE(tip, nullptr);
    // The tooltip control keeps a copy of the font it is given.
    LOGFONTW shown{}, wanted{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(tip, WM_GETFONT, 0, 0)), sizeof shown, &shown);
    GetObjectW(window.Manager().GetDefaultFontInfo()->font.Get(), sizeof wanted, &wanted);
    EXPECT_STREQ(shown.lfFaceName, wanted.lfFaceName);
    EXPECT_EQ(shown.lfHeight, wanted.lfHeight);
    QelixTest::PumpFor(200);
    QelixTest::SavePicture(QelixTest::WindowPicture(tip), L"tooltip-default-font.png");
}

// In a child process of its own: no window of it has loaded the common
// controls before this one asks for its first tooltip.
TEST(ToolTip, DISABLED_TheFirstOfTheProcessShows) {
    ASSERT_EQ(GetModuleHandleW(L"comctl32.dll"), nullptr);
    QelixTest::ParkCursor();
    QelixTest::ManagedWindow window(200, 120, WS_POPUP, 0, 100, 100);
    HWND tip = HoverForTip(window, L"A tooltip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(IsWindowVisible(tip));
    wchar_t text[32] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window.Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(window.Handle());
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 32, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"A tooltip");
    QelixTest::PumpFor(200);
    const QelixTest::Picture shown = QelixTest::WindowPicture(tip);
    QelixTest::SavePicture(shown, L"tooltip-first-of-process.png");
    EXPECT_GT(shown.width, 40);
    EXPECT_GT(shown.height, 10);
    // The text: dark pixels inside the border.
    const RECT inside{2, 2, shown.width - 2, shown.height - 2};
    EXPECT_GT(shown.Count(inside, [](uint32_t rgb) { return (rgb & 0xFF) < 0x60; }), 20);
}

TEST(ToolTip, TheFirstOfTheProcessShows) {
    EXPECT_EQ(QelixTest::RunTestInChild("ToolTip.DISABLED_TheFirstOfTheProcessShows", 20000), 0);
}

}  // namespace
