// Skinned windows: the tree built from the layout when the window is made,
// hit tests of the caption band, the size box and the maximise button, the
// caption buttons, the rounded region, and a layout that cannot be built.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/UIControl.h"
#include "framework/core/UIWindowImplBase.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace {

class SkinWindow : public Wui::WindowImplBase {
public:
    explicit SkinWindow(std::wstring layout) : layout_(std::move(layout)) {}

    const wchar_t* GetWindowClassName() const override { return L"QelixSkinTestWnd"; }
    Wui::CUIString GetSkinFile() override { return Wui::CUIString(layout_.c_str()); }
    void InitWindow() override { ++inits; }

    HWND Open(int x = 40, int y = 40) {
        HWND window = Create(nullptr, L"skin", WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, x, y, 10, 10);
        if (window == nullptr) return nullptr;
        ShowWindow(true, false);
        UpdateWindow(window);
        QelixTest::PumpFor(30);
        return window;
    }
    ~SkinWindow() override {
        if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
    }

    LRESULT HitAt(int x, int y) {
        POINT point{x, y};
        ClientToScreen(GetHWND(), &point);
        return SendMessage(WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    }
    bool IsShown(const wchar_t* name) { return GetManager().FindControlByName(name)->IsVisible(); }

    int inits = 0;

private:
    std::wstring layout_;
};

// A 300 x 200 window: a 44-pixel caption row of a title label, a spacer and
// the minimise (210..240), maximise (240..270), restore (hidden) and close
// (270..300) buttons; a body below; size-box borders of 4.
const wchar_t kLayout[] = LR"(<Window size="300,200" caption="0,0,0,44" sizebox="4,4,4,4" roundcorner="10,10">
  <VerticalLayout>
    <HorizontalLayout height="44">
      <Label name="title" width="100" text="Title"/><Control/>
      <Button name="minbtn" width="30"/><Button name="maxbtn" width="30"/>
      <Button name="restorebtn" width="30" visible="false"/><Button name="closebtn" width="30"/>
    </HorizontalLayout>
    <Button name="body"/>
  </VerticalLayout>
</Window>)";

TEST(SkinnedWindow, BuildsItsLayoutWhenCreated) {
    SkinWindow window(kLayout);
    ASSERT_NE(window.Open(), nullptr);
    EXPECT_EQ(window.inits, 1);
    RECT client{};
    GetClientRect(window.GetHWND(), &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(window.GetStyle() & WS_CAPTION, 0);
    EXPECT_NE(window.GetManager().FindControlByName(L"title"), nullptr);
}

TEST(SkinnedWindow, HitTestsTheCaptionBandSizeBoxAndMaximiseButton) {
    SkinWindow window(kLayout);
    ASSERT_NE(window.Open(), nullptr);
    struct Case {
        int x;
        int y;
        LRESULT hit;
    };
    const Case cases[] = {
        {50, 20, HTCAPTION},      // the title label
        {150, 20, HTCAPTION},     // the plain spacer
        {225, 20, HTCLIENT},      // minimise button
        {255, 20, HTMAXBUTTON},   // maximise button
        {285, 20, HTCLIENT},      // close button
        {150, 100, HTCLIENT},     // the body is a button
        {150, 50, HTCLIENT},      // below the band
        {1, 100, HTLEFT},         {298, 100, HTRIGHT},    {150, 1, HTTOP},
        {150, 198, HTBOTTOM},     {1, 1, HTTOPLEFT},      {298, 1, HTTOPRIGHT},
        {1, 198, HTBOTTOMLEFT},   {298, 198, HTBOTTOMRIGHT},
    };
    for (const Case& c : cases) EXPECT_EQ(window.HitAt(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(SkinnedWindow, CaptionButtonsFollowTheWindowState) {
    SkinWindow window(kLayout);
    HWND handle = window.Open();
    ASSERT_NE(handle, nullptr);
    // The maximise button is pressed through the non-client messages it hit-tests as.
    POINT button{255, 20};
    ClientToScreen(handle, &button);
    window.SendMessage(WM_NCLBUTTONDOWN, HTMAXBUTTON, MAKELPARAM(button.x, button.y));
    window.SendMessage(WM_NCLBUTTONUP, HTMAXBUTTON, MAKELPARAM(button.x, button.y));
    QelixTest::PumpFor(30);
    EXPECT_TRUE(IsZoomed(handle));
    EXPECT_FALSE(window.IsShown(L"maxbtn"));
    EXPECT_TRUE(window.IsShown(L"restorebtn"));
    // Maximised: no size-box borders, and the restore button takes the maximise hit.
    RECT client{};
    GetClientRect(handle, &client);
    EXPECT_EQ(window.HitAt(1, client.bottom / 2), HTCLIENT);
    const RECT restore = window.GetManager().FindControlByName(L"restorebtn")->GetPos();
    EXPECT_EQ(window.HitAt((restore.left + restore.right) / 2, 20), HTMAXBUTTON);

    window.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    QelixTest::PumpFor(30);
    EXPECT_FALSE(IsZoomed(handle));
    EXPECT_TRUE(window.IsShown(L"maxbtn"));
    EXPECT_FALSE(window.IsShown(L"restorebtn"));

    // The close button closes the window.
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(285, 20));
    window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(285, 20));
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return !IsWindow(handle); }));
}

TEST(SkinnedWindow, TakesItsRoundedRegionAndTrackingLimits) {
    SkinWindow window(LR"(<Window size="200,120" roundcorner="20,20" mininfo="150,90"><Control/></Window>)");
    HWND handle = window.Open();
    ASSERT_NE(handle, nullptr);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(handle, region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 1, 1));
    EXPECT_TRUE(PtInRegion(region, 100, 60));
    EXPECT_TRUE(PtInRegion(region, 10, 60));
    DeleteObject(region);

    MINMAXINFO info{};
    window.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 150);
    EXPECT_EQ(info.ptMinTrackSize.y, 90);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_EQ(info.ptMaxTrackSize.x, monitor.rcWork.right - monitor.rcWork.left);
    EXPECT_EQ(info.ptMaxSize.y, monitor.rcWork.bottom - monitor.rcWork.top);
}

TEST(SkinnedWindow, ALayoutThatCannotBeBuiltLeavesNoWindowAndSaysWhich) {
    const wchar_t* layouts[] = {L"nothere.xml", L"<Window><VerticalLayout></Window>"};
    for (const wchar_t* layout : layouts) {
        QelixTest::ScriptedDialogs dialogs;
        SkinWindow window(layout);
        EXPECT_EQ(window.Open(), nullptr) << layout;
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u) << layout;
        EXPECT_EQ(dialogs.messageBoxes[0].text, std::wstring(L"加载资源文件失败：") + layout);
        EXPECT_EQ(dialogs.messageBoxes[0].caption, L"Wui");
        EXPECT_EQ(window.inits, 0);
    }
}

}  // namespace
