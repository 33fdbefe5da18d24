/*
 * Builds a small tree of real windows, moves the real cursor over chosen points and compares the
 * window and rectangle that WindowFromPointDeep reports with the expected ones. The test window
 * has to be visible and uncovered at those points, hence its topmost placement.
 */
#include <gtest/gtest.h>

#include "app/shell/WindowFromPointDeep.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/support/TestWindow.h"

namespace {

HWND MakeChild(HWND parent, int x, int y, int width, int height) {
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

POINT ScreenPoint(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

TEST(WindowFromPointDeep, FindsTheDeepestChildUnderTheCursor) {
    QelixTest::TestWindow window(300, 200);
    // On top, and away from where other tests' windows open.
    SetWindowPos(window.Handle(), HWND_TOPMOST, 200, 650, 0, 0, SWP_NOSIZE);
    HWND panel = MakeChild(window.Handle(), 20, 20, 200, 150);
    HWND inner = MakeChild(panel, 30, 30, 60, 40);
    HWND disabled = MakeChild(panel, 120, 30, 60, 40);
    EnableWindow(disabled, FALSE);
    HWND hidden = MakeChild(panel, 30, 90, 60, 40);
    ShowWindow(hidden, SW_HIDE);
    QelixTest::PumpFor(100);
    ShellTest::KeepWindowScreenshot(window.Handle(), L"window-from-point-children");

    struct Case {
        HWND over;
        POINT point;
        HWND expected;
    };
    // Points are offsets within the first window of each row. In the panel, (190, 140) is clear of
    // its children, the furthest of which end at x = 180 and y = 130; in the window, (280, 190) is
    // beyond the panel's corner at (220, 170).
    const Case cases[] = {
        {inner, ScreenPoint(inner, 5, 5), inner},
        {disabled, ScreenPoint(disabled, 5, 5), disabled},  // a disabled child still counts
        {hidden, ScreenPoint(hidden, 5, 5), panel},         // a hidden one does not
        {panel, ScreenPoint(panel, 190, 140), panel},
        {window.Handle(), ScreenPoint(window.Handle(), 280, 190), window.Handle()},
    };
    for (const Case& c : cases) {
        SetCursorPos(c.point.x, c.point.y);
        RECT rect{};
        EXPECT_EQ(WindowFromPointDeep(&rect), c.expected);
        RECT expected{};
        GetWindowRect(c.expected, &expected);
        EXPECT_TRUE(EqualRect(&rect, &expected));
    }

    // A disabled top-level window is passed over.
    const POINT onInner = ScreenPoint(inner, 5, 5);
    EnableWindow(window.Handle(), FALSE);
    SetCursorPos(onInner.x, onInner.y);
    RECT rect{};
    HWND found = WindowFromPointDeep(&rect);
    // What lies behind the window depends on the desktop, so the test can only rule out its own
    // windows.
    EXPECT_NE(found, inner);
    EXPECT_NE(found, window.Handle());
}

}  // namespace
