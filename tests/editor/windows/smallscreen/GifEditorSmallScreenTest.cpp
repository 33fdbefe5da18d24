// The GIF editor on a 1366 x 768 screen at 125 % and 150 %: its layout is
// taller than the screen there, so it opens cut to the work area, every row
// of buttons on the screen. Each scale runs in a child process started
// after the screen's DPI is set for it; the picture at 150 % is kept as
// build/artifacts/gif-editor-1366x768-150.png.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/shell/CheckedFileWriter.h"
#include "editor/GifEditWnd.h"
#include "framework/core/UIControl.h"
#include "tests/support/ChildRun.h"
#include "tests/support/GifFileBuilder.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

// The screen's DPI of processes started while it lives; the prefix's own
// (96) again afterwards.
class ScreenDpiForNewProcesses {
public:
    explicit ScreenDpiForNewProcesses(DWORD dpi) {
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
    }
    ~ScreenDpiForNewProcesses() {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels");
    }
};

TEST(GifEditorOnASmallScreen, OpensInsideTheWorkAreaAtEachScale) {
    for (DWORD dpi : {120, 144}) {
        ScreenDpiForNewProcesses scale(dpi);
        EXPECT_EQ(QelixTest::RunTestInChild("GifEditorOnASmallScreen.DISABLED_OpensInsideTheWorkArea"), 0) << dpi;
    }
}

// Run by the test above, at the DPI it set.
TEST(GifEditorOnASmallScreen, DISABLED_OpensInsideTheWorkArea) {
    const int dpi = QelixTest::ScreenDpi();
    ASSERT_TRUE(dpi == 120 || dpi == 144) << dpi;
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1366);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
    QelixTest::GifFileBuilder file(40, 30, {0xFF0000, 0x00FF00});
    for (int i = 0; i < 4; ++i) {
        file.Add(QelixTest::GifImage{0, 0, 40, 30, QelixTest::Bytes(1200, static_cast<uint8_t>(i % 2)), {}, false, 4, 1});
    }
    const QelixTest::Bytes bytes = file.Finish();
    const std::wstring path = QelixTest::OutputPath(L"small-screen-" + std::to_wstring(dpi) + L".gif");
    ASSERT_EQ(WriteWholeFile(path, bytes.data(), bytes.size()), FileWriteResult::Written);

    // A recording of the lower half of the screen.
    GifEditWnd* editor = GifEditWnd::OpenRecording(path, RECT{200, 400, 1100, 760});
    ASSERT_NE(editor, nullptr);
    const HWND window = editor->GetHWND();
    QelixTest::PumpFor(300);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_GE(frame.left, work.left);
    EXPECT_GE(frame.top, work.top);
    EXPECT_LE(frame.right, work.right);
    EXPECT_LE(frame.bottom, work.bottom);
    EXPECT_EQ(frame.right - frame.left, MulDiv(720, dpi, 96));   // as wide as its layout asks
    for (const wchar_t* name : {L"save_button", L"copy_button", L"done_button", L"to_plus", L"frame_slider"}) {
        RECT place = editor->GetManager().FindControlByName(name)->GetPos();
        OffsetRect(&place, frame.left, frame.top);
        EXPECT_GT(place.bottom, place.top) << name;
        EXPECT_LE(place.bottom, work.bottom) << name << " is off the screen";
    }
    const QelixTest::Picture screen = QelixTest::ScreenPicture(RECT{0, 0, 1366, 768});
    QelixTest::SaveBgraPng(screen.pixels.data(), screen.width, screen.height,
                           QelixTest::ArtifactPath(L"gif-editor-1366x768-" + std::to_wstring(dpi * 100 / 96) + L".png"));
    DestroyWindow(window);
}

}  // namespace
