// The settings window on a screen of 144 DPI (150 %): it grows by half, its
// format lists and the variable help panel with it, and every page leaves a
// screenshot in build/artifacts (setup_<page>_150.png).
#include <gtest/gtest.h>

#include "framework/controls/UICombo.h"
#include "tests/editor/setup/SetupWindowKit.h"
#include "tests/support/LayoutKit.h"

namespace {

using SetupTest::SetupWindow;
using SetupTest::SetupWindowTest;

TEST_F(SetupWindowTest, GrowsByHalfAndShowsEveryPage) {
    ASSERT_EQ(QelixTest::ScreenDpi(), 144);
    SetupWindow setup;
    RECT client{};
    GetClientRect(setup.Handle(), &client);
    EXPECT_EQ(client.right, 1200);
    EXPECT_EQ(client.bottom, 840);
    for (int page = 0; page < 5; ++page) {
        setup.ShowPage(page);
        EXPECT_TRUE(setup.SaveScreenshot(std::wstring(L"setup_") + SetupTest::kPageNames[page] + L"_150.png"));
    }
}

TEST_F(SetupWindowTest, FormatListsAndTheHelpPanelScale) {
    SetupWindow setup;
    setup.ShowPage(SetupWnd::kOutputPage);
    auto* combo = static_cast<Wui::CComboUI*>(setup.Control(L"output_saveas_format")->GetInterfaceByName(L"Combo"));
    EXPECT_EQ(combo->GetItemAt(3)->GetFixedHeight(), 36);
    EXPECT_EQ(combo->GetDropBoxSize().cy, 24 + 4 * 36);
    setup.Click(L"output_var_help");
    Wui::CControlUI* panel = setup.Control(L"output_var_help_panel");
    ASSERT_TRUE(panel->IsVisible());
    const RECT page = panel->GetParent()->GetPos();
    EXPECT_EQ(panel->GetPos().top - page.top, 135);
    EXPECT_EQ(panel->GetPos().left - page.left, 12);
    EXPECT_EQ(panel->GetPos().bottom - panel->GetPos().top, 111);
    EXPECT_TRUE(setup.SaveScreenshot(L"setup_output_help_150.png"));
}

}  // namespace
