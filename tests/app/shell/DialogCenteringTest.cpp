// Save dialogs open centred on their owner's monitor, also when a second
// one opens while the first is up: real dialog windows (class "#32770"),
// driven by posted messages from inside their own modal loops.
#include <gtest/gtest.h>

#include "app/shell/DialogCentering.h"
#include "framework/core/UISystemDialogs.h"
#include "tests/support/TestWindow.h"

namespace {

constexpr UINT kRun = WM_APP + 1;   // a dialog's step, once it is up
constexpr UINT kPing = WM_APP + 2;  // answered by the dialog's own procedure
constexpr LRESULT kPingAnswer = 4242;

// A visible dialog of 160 x 80 dialog units, no controls.
struct DialogTemplate {
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    WORD title;
};

const DLGTEMPLATE* Template() {
    alignas(4) static DialogTemplate dialog{};
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME;
    dialog.header.cx = 160;
    dialog.header.cy = 80;
    return &dialog.header;
}

struct Nesting {
    HWND ownerA = nullptr;
    HWND ownerB = nullptr;
    HWND dialogA = nullptr;
    RECT firstA{};         // A as it came up
    RECT resizedA{};       // A after it made itself larger
    RECT rectB{};
    LRESULT aWhileB = 0;   // what A answered while B was up
    LRESULT aAfterB = 0;   // and after B had gone
    LRESULT bAnswer = 0;
};

RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// On WM_INITDIALOG: keeps the run's record and posts the dialog its step.
bool StartsRun(HWND dialog, UINT message, LPARAM record) {
    if (message != WM_INITDIALOG) return false;
    SetWindowLongPtrW(dialog, DWLP_USER, record);
    PostMessageW(dialog, kRun, 0, 0);
    return true;
}

bool Answer(HWND dialog, UINT message) {
    if (message != kPing) return false;
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, kPingAnswer);
    return true;
}

INT_PTR CALLBACK InnerProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (StartsRun(dialog, message, lParam)) return TRUE;
    auto* run = reinterpret_cast<Nesting*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == kRun) {
        run->rectB = RectOf(dialog);
        run->aWhileB = SendMessageW(run->dialogA, kPing, 0, 0);
        run->bAnswer = SendMessageW(dialog, kPing, 0, 0);
        EndDialog(dialog, 2);
        return TRUE;
    }
    return Answer(dialog, message);
}

INT_PTR CALLBACK OuterProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (StartsRun(dialog, message, lParam)) return TRUE;
    auto* run = reinterpret_cast<Nesting*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == kRun) {
        run->dialogA = dialog;
        run->firstA = RectOf(dialog);
        // A file dialog grows once it has laid itself out: centred again.
        SetWindowPos(dialog, nullptr, 0, 0, run->firstA.right - run->firstA.left + 120,
                     run->firstA.bottom - run->firstA.top + 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        run->resizedA = RectOf(dialog);
        RegisterDialogCenteringOwner(run->ownerB);
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), Template(), run->ownerB, &InnerProc,
                                reinterpret_cast<LPARAM>(run));
        RemoveDialogCenteringHook();
        run->aAfterB = SendMessageW(dialog, kPing, 0, 0);
        EndDialog(dialog, 1);
        return TRUE;
    }
    return Answer(dialog, message);
}

INT_PTR CALLBACK PlainProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (StartsRun(dialog, message, lParam)) return TRUE;
    if (message == kRun) {
        *reinterpret_cast<RECT*>(GetWindowLongPtrW(dialog, DWLP_USER)) = RectOf(dialog);
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

// Where a window of the rectangle's size lies centred in the work area.
POINT CentredCorner(HWND owner, const RECT& rect) {
    MONITORINFO info{sizeof info};
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& work = info.rcWork;
    return POINT{work.left + (work.right - work.left - (rect.right - rect.left)) / 2,
                 work.top + (work.bottom - work.top - (rect.bottom - rect.top)) / 2};
}

void ExpectCentred(HWND owner, const RECT& rect, const char* what) {
    const POINT corner = CentredCorner(owner, rect);
    EXPECT_EQ(rect.left, corner.x) << what;
    EXPECT_EQ(rect.top, corner.y) << what;
}

TEST(DialogCentering, TwoDialogsAtOnceAreBothCentredAndKeepTheirOwnProcedures) {
    QelixTest::TestWindow ownerA(200, 120), ownerB(240, 140);
    SetWindowPos(ownerA.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(ownerB.Handle(), nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Nesting run;
    run.ownerA = ownerA.Handle();
    run.ownerB = ownerB.Handle();

    RegisterDialogCenteringOwner(run.ownerA);
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), Template(), run.ownerA, &OuterProc,
                                                   reinterpret_cast<LPARAM>(&run));
    RemoveDialogCenteringHook();
    ASSERT_EQ(result, 1);

    ExpectCentred(run.ownerA, run.firstA, "first dialog");
    ExpectCentred(run.ownerA, run.resizedA, "first dialog, grown");
    EXPECT_GT(run.resizedA.right - run.resizedA.left, run.firstA.right - run.firstA.left);
    ExpectCentred(run.ownerB, run.rectB, "second dialog");
    EXPECT_EQ(run.bAnswer, kPingAnswer);
    EXPECT_EQ(run.aWhileB, kPingAnswer) << "the first dialog lost its procedure to the second";
    EXPECT_EQ(run.aAfterB, kPingAnswer) << "the first dialog lost its procedure when the second closed";

    // With every user gone, dialogs open where they open.
    RECT plain{};
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), Template(), run.ownerA, &PlainProc,
                            reinterpret_cast<LPARAM>(&plain));
    EXPECT_NE(plain.left, CentredCorner(run.ownerA, plain).x);
}

TEST(DialogCentering, LeavesDialogsOfOtherOwnersAlone) {
    QelixTest::TestWindow registered(200, 120), other(200, 120);
    SetWindowPos(other.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RegisterDialogCenteringOwner(registered.Handle());
    RECT plain{};
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), Template(), other.Handle(), &PlainProc,
                            reinterpret_cast<LPARAM>(&plain));
    RemoveDialogCenteringHook();
    EXPECT_NE(plain.left, CentredCorner(other.Handle(), plain).x);
}

// The system's own save dialog, closed by a thread timer from inside its loop.
HWND g_saveOwner = nullptr;
RECT g_saveDialog{};

BOOL CALLBACK CloseSaveDialog(HWND window, LPARAM) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (GetWindow(window, GW_OWNER) != g_saveOwner || wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window)) {
        return TRUE;
    }
    g_saveDialog = RectOf(window);
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

TEST(DialogCentering, CentresTheSystemSaveDialog) {
    QelixTest::TestWindow owner(200, 120);
    SetWindowPos(owner.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    g_saveOwner = owner.Handle();
    g_saveDialog = RECT{};
    Wui::ISystemDialogs* refusing = Wui::SetSystemDialogs(nullptr);
    // Late enough for the dialog to have settled its size.
    const UINT_PTR timer = SetTimer(nullptr, 0, 1500, [](HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), &CloseSaveDialog, 0);
    });

    wchar_t file[MAX_PATH] = L"截图.png";
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner.Handle();
    request.lpstrFilter = L"PNG (*.png)\0*.png\0";
    request.lpstrFile = file;
    request.nMaxFile = MAX_PATH;
    request.Flags = OFN_OVERWRITEPROMPT | OFN_NONETWORKBUTTON;
    const bool chosen = ShowCenteredSaveDialog(&request);
    KillTimer(nullptr, timer);
    Wui::SetSystemDialogs(refusing);

    EXPECT_FALSE(chosen);
    ASSERT_GT(g_saveDialog.right, g_saveDialog.left) << "the save dialog never showed";
    ExpectCentred(owner.Handle(), g_saveDialog, "system save dialog");
}

}  // namespace
