// At 144 DPI the rich edit's host measures in the window's device pixels:
// the text area and the font reach the text services in physical units.
#include <gtest/gtest.h>

#include "framework/controls/UIRichEdit.h"
#include "framework/controls/UITxtWinHost.h"
#include "tests/support/ControlKit.h"
#include "tests/support/ManagedWindow.h"

TEST(RichEditDpi, ExtentAndFontHeightAreTheSameInchesAsAt96Dpi) {
    QelixTest::ManagedWindow window(300, 200);
    window.Manager().SetDpi(GetDeviceCaps(window.Manager().GetPaintContext(), LOGPIXELSY));
    auto* root = new QelixTest::TestContainer();
    auto* edit = new Wui::CRichEditUI();
    edit->SetAttribute(L"font", L"1");
    root->Add(QelixTest::Place(edit, 10, 10, 96, 48));
    window.Manager().AddFont(1, L"Arial", 16, false, false, false);
    window.Show(root);
    ASSERT_EQ(window.Manager().GetDpiScaler()->GetScale(), 150);
    Wui::CTxtWinHost* host = edit->GetTextHost();
    ASSERT_NE(host, nullptr);

    EXPECT_EQ(host->GetClientRect().GetWidth(), 144);
    SIZEL extent{};
    host->TxGetExtent(&extent);
    EXPECT_EQ(extent.cx, 2540);
    EXPECT_EQ(extent.cy, 1270);

    const CHARFORMATW* format = nullptr;
    host->TxGetCharFormat(&format);
    EXPECT_EQ(format->yHeight, 240);  // 24 pixels at 144 DPI: 12 points, as 16 pixels at 96 DPI
}
