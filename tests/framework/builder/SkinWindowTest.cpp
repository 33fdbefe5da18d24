// A skinned window built from a sample layout over the skin archive at the
// screen's DPI: the same layout at every scale, kept as a screenshot
// (build/artifacts/skin-window-96dpi.png, ...-144dpi.png from dpi144/).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "framework/core/UIControl.h"
#include "framework/core/UIWindowImplBase.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

// UTF-8 never needs more UTF-16 units than it has bytes, so a buffer as long as the file is enough
// and is cut to the units written. A file that cannot be opened gives an empty text.
std::wstring ReadUtf8(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text(bytes.size(), L'\0');
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0],
                                          static_cast<int>(text.size()));
    text.resize(units > 0 ? units : 0);
    return text;
}

class SampleWindow : public Wui::WindowImplBase {
public:
    // The scale is set before the window is created, because the layout built then takes its sizes
    // from it.
    explicit SampleWindow(std::wstring layout) : layout_(std::move(layout)) {
        manager_.GetDpiScaler()->SetScaleFromDpi(QelixTest::ScreenDpi());
    }
    ~SampleWindow() override {
        // The window goes while this object can still answer its messages; the check covers one
        // already closed.
        if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
    }
    const wchar_t* GetWindowClassName() const override { return L"QelixSampleWnd"; }
    // Returns the layout's XML itself instead of a file name.
    Wui::CUIString GetSkinFile() override { return Wui::CUIString(layout_.c_str()); }

    // The name must exist in the layout, since the result of the search is used without a check.
    int Width(const wchar_t* name) { return manager_.FindControlByName(name)->GetPos().GetWidth(); }
    int Height(const wchar_t* name) { return manager_.FindControlByName(name)->GetPos().GetHeight(); }

private:
    std::wstring layout_;
};

TEST(SkinWindow, ShowsTheSampleLayoutScaledToTheScreen) {
    ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
    QelixTest::ParkCursor();
    SampleWindow window(ReadUtf8(QelixTest::SourcePath("tests/framework/builder/sample_window.xml")));
    // The size of 10 by 10 is only a start; the layout's own size replaces it, as the client size
    // below shows.
    HWND handle = window.Create(nullptr, L"qelix", WS_POPUP, 0, 60, 60, 10, 10);
    ASSERT_NE(handle, nullptr);
    window.ShowWindow(true, false);
    UpdateWindow(handle);
    QelixTest::PumpFor(100);

    const int dpi = QelixTest::ScreenDpi();
    // At 144 DPI a width of 36 becomes 54 and 88 becomes 132.
    auto scaled = [dpi](int value) { return MulDiv(value, dpi, 96); };
    RECT client{};
    GetClientRect(handle, &client);
    EXPECT_EQ(client.right, scaled(420));
    EXPECT_EQ(client.bottom, scaled(300));
    EXPECT_EQ(window.Height(L"titlebar"), scaled(40));
    EXPECT_EQ(window.Width(L"closebtn"), scaled(36));
    EXPECT_EQ(window.Width(L"ok"), scaled(88));
    EXPECT_EQ(window.Height(L"pattern"), scaled(28));
    POINT title{window.GetManager().FindControlByName(L"title")->GetPos().left + 4, scaled(20)};
    // WM_NCHITTEST takes screen coordinates, so the point is converted first.
    ClientToScreen(handle, &title);
    EXPECT_EQ(window.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(title.x, title.y)), HTCAPTION);

    // The DPI in the name keeps runs at different scales from overwriting each other's picture.
    const std::wstring name = L"skin-window-" + std::to_wstring(dpi) + L"dpi.png";
    EXPECT_TRUE(QelixTest::SaveWindowPng(handle, QelixTest::ArtifactPath(name)));
}

}  // namespace
