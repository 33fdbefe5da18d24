// The settings window on a screen of 192 DPI (200 %): twice its size would
// reach below a 1080-pixel screen; it fits the work area instead, and every
// page leaves a screenshot in build/artifacts (setup_<page>_200.png).
#include <gtest/gtest.h>

#include "tests/editor/setup/SetupWindowKit.h"
#include "tests/support/LayoutKit.h"

namespace {

using SetupTest::SetupWindow;
using SetupTest::SetupWindowTest;

TEST_F(SetupWindowTest, FitsTheWorkAreaAndEveryPageCanBeReached) {
    ASSERT_EQ(QelixTest::ScreenDpi(), 192);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    ASSERT_LT(work.bottom - work.top, 2 * 560) << "a screen on which the window fits anyway";
    SetupWindow setup;
    RECT frame{};
    GetWindowRect(setup.Handle(), &frame);
    EXPECT_GE(frame.top, work.top);
    EXPECT_LE(frame.bottom, work.bottom);
    EXPECT_GE(frame.left, work.left);
    EXPECT_LE(frame.right, work.right);
    for (int page = 0; page < 5; ++page) {
        setup.ShowPage(page);
        EXPECT_TRUE(setup.SaveScreenshot(std::wstring(L"setup_") + SetupTest::kPageNames[page] + L"_200.png"));
    }
    // The last row of the hot-key page, brought into view, takes a key.
    setup.ShowPage(SetupWnd::kHotKeyPage);
    setup.Click(L"hotkey_reset");
    RECT client{};
    GetClientRect(setup.Handle(), &client);
    const RECT reset = setup.Control(L"hotkey_reset")->GetPos();
    EXPECT_LE(reset.bottom, client.bottom);
    setup.Click(SetupTest::kHotKeyOptions[kHotKeyQuickSave]);
    EXPECT_EQ(setup.Window()->GetCaptureIndex(), kHotKeyQuickSave);
}

}  // namespace
