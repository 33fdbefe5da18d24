// The picture tool's open dialog, the system's own, opened by a real click
// on the tool box: it comes up centred over the selection it will paste
// into (kept on the monitor), not in a corner of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/core/UISystemDialogs.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

struct Shown {
    HWND owner = nullptr;
    RECT dialog{};
};
Shown g_shown;

void CALLBACK CloseOpenDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = QelixTest::FindShownDialogOf(g_shown.owner);
    if (dialog == nullptr) return;
    GetWindowRect(dialog, &g_shown.dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST(PictureDialog, OpensCentredOverTheSelection) {
    // Selections away from the screen's centre; the last one so near the
    // corner that the dialog is kept on the monitor.
    const RECT regions[] = {{40, 40, 440, 340}, {300, 200, 700, 500}, {0, 0, 120, 100}};
    for (const RECT& region : regions) {
        SCOPED_TRACE(Text(region));
        ClearSettingsFile();
        Canvas canvas(region);
        ASSERT_TRUE(canvas.IsOpen());
        const RECT selection = SelectionOf(canvas);
        const POINT centre = canvas.ToScreen(Centre(selection));
        g_shown = Shown{canvas.Handle()};
        Wui::ISystemDialogs* refusing = Wui::SetSystemDialogs(nullptr);
        // Late enough for the dialog to have settled its size.
        const UINT_PTR timer = SetTimer(nullptr, 0, 1500, &CloseOpenDialog);
        const POINT button = canvas.ToScreen(Centre(canvas.PosOf(L"picture_button")));
        XInput("mousemove " + std::to_string(button.x) + " " + std::to_string(button.y) + " sleep 0.05 click 1",
               [] { return !IsRectEmpty(&g_shown.dialog); }, 8000);
        KillTimer(nullptr, timer);
        Wui::SetSystemDialogs(refusing);
        ASSERT_FALSE(IsRectEmpty(&g_shown.dialog)) << "the open dialog never showed";

        MONITORINFO monitor{sizeof monitor};
        GetMonitorInfoW(MonitorFromWindow(canvas.Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        const RECT& dialog = g_shown.dialog;
        const int width = dialog.right - dialog.left;
        const int height = dialog.bottom - dialog.top;
        const LONG left = std::min(std::max(centre.x - width / 2, work.left), work.right - width);
        const LONG top = std::min(std::max(centre.y - height / 2, work.top), work.bottom - height);
        EXPECT_NEAR(dialog.left, left, 1) << "dialog " << Text(dialog) << ", selection centre " << centre.x;
        EXPECT_NEAR(dialog.top, top, 1) << "dialog " << Text(dialog) << ", selection centre " << centre.y;
    }
}

}  // namespace
}  // namespace OverlayTest
