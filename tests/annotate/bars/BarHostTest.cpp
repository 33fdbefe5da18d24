// Bars build their own layouts into the window that holds them: the
// window keeps its own size and round corners.
#include <gtest/gtest.h>

#include <string>

#include "annotate/GifBarUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/PaletteBarUI.h"
#include "annotate/ToastUI.h"
#include "annotate/ToolBoxUI.h"
#include "annotate/WatermarkBarUI.h"
#include "framework/core/UIWindowImplBase.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

// This window takes its skin from a literal in the code and makes the bars by tag, so the test
// needs no layout file of its own.
class HostWindow : public Wui::WindowImplBase {
public:
    const wchar_t* GetWindowClassName() const override { return L"QelixBarHostWnd"; }
    Wui::CUIString GetSkinFile() override {
        return Wui::CUIString(LR"(<Window size="640,480" roundcorner="3,3">
  <VerticalLayout>
    <ToolBox height="40"/><PaletteBar height="40"/><WatermarkBar height="40"/><GifBar height="40"/>
    <Toast height="36"/><Magnifer height="174"/>
  </VerticalLayout>
</Window>)");
    }
    // The skin's bar tags are resolved here to fresh controls. A tag must match exactly, including
    // the spelling "Magnifer", and one that is not listed gives null.
    Wui::CControlUI* CreateControl(const wchar_t* tag) override {
        const std::wstring name = tag;
        if (name == L"ToolBox") return new CToolBoxUI();
        if (name == L"PaletteBar") return new CPaletteBarUI();
        if (name == L"WatermarkBar") return new CWatermarkBarUI();
        if (name == L"GifBar") return new CGifBarUI();
        if (name == L"Toast") return new CToastUI();
        if (name == L"Magnifer") return new CMagnifierUI();
        return nullptr;
    }
};

TEST(BarHost, TheWindowKeepsItsOwnSizeAndCorners) {
    QelixTest::UseEmbeddedSkin();
    HostWindow host;
    // The window is created at 10 by 10, far from the skin's 640 by 480, so the size measured
    // below can only come from the skin's own attributes.
    HWND window = host.Create(nullptr, L"bars", WS_POPUP, 0, 40, 40, 10, 10);
    ASSERT_NE(window, nullptr);
    QelixTest::PumpFor(20);
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, 640);
    EXPECT_EQ(frame.bottom - frame.top, 480);
    EXPECT_EQ(host.GetManager().GetRoundCorner().cx, 3);
    // Finding a control from inside the tool box and one from inside the palette shows that the
    // bars did build their layouts. Without this the size checks would also pass with empty bars.
    EXPECT_NE(host.GetManager().FindControlByName(L"rect_button"), nullptr);
    EXPECT_NE(host.GetManager().FindControlByName(L"pen_width_edit"), nullptr);
    DestroyWindow(window);
}

}  // namespace
