/*
 * Centres system file dialogs by watching the UI thread for the activation of a dialog whose owner
 * was registered. Callers register an owner, show the dialog and then remove the registration, so
 * nested dialogs unwind last in, first out; one thread hook serves them together and goes with the
 * last. The hook matches a dialog to the innermost waiting user, subclasses it and places it. The
 * subclass procedure then re-centres it while it settles and reports file-type choices to the
 * caller's handler. Hook, procedure and callers meet in the shared state behind State().
 */
#include "app/shell/DialogCentering.h"

#include <dlgs.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <vector>

#include "framework/core/UISystemDialogs.h"

namespace {

// Both limits must hold for another re-centring, so a dialog that keeps resizing itself is not
// chased for ever and the user can drag it once the settling time is over.
constexpr int kMaxRecenterings = 6;
constexpr DWORD kSettlingMs = 1000;

// One dialog opened under the hook.
struct CenteringUser {
    HWND owner = nullptr;
    bool hasPlace = false;  // centred over `over`, else on the owner's monitor
    RECT over{};
    // Not owned: the request must stay alive until the registration is removed.
    const OPENFILENAMEW* request = nullptr;
    FilterChosenHandler onFilterChosen = nullptr;
    // Set at the first match, after which this user takes no further dialog of the same owner.
    bool centred = false;
    HWND dialog = nullptr;
};

// One subclassed dialog.
struct CenteredDialog {
    // The user's settings are copied here because a nested registration can move the elements of
    // the users vector.
    bool hasPlace = false;
    RECT over{};
    const OPENFILENAMEW* request = nullptr;
    FilterChosenHandler onFilterChosen = nullptr;
    WNDPROC previous = nullptr;
    DWORD subclassedAt = 0;
    int recenterings = 0;
    // Set while the dialog is being moved: SetWindowPos sends WM_WINDOWPOSCHANGED back into the
    // same procedure, which would otherwise centre again from within.
    bool recentering = false;
};

// Everything runs on the UI thread: no lock.
struct CenteringState {
    HHOOK hook = nullptr;
    std::vector<CenteringUser> users;  // innermost dialog last
    std::map<HWND, CenteredDialog> dialogs;
};

CenteringState& State() {
    static CenteringState state;
    return state;
}

bool IsDialogClass(HWND window) {
    wchar_t name[33] = {};
    // The buffer is far longer than the name compared, so a longer class name that merely starts
    // the same way is not cut down to a match.
    GetClassNameW(window, name, 33);
    return wcscmp(name, L"#32770") == 0;
}

// The innermost user that waits for a dialog of this owner.
CenteringUser* WaitingUserOf(HWND owner) {
    auto& users = State().users;
    // Searched from the back, so a nested dialog of the same owner goes to its own registration.
    // The pointer returned holds only until users are next added or removed.
    for (auto user = users.rbegin(); user != users.rend(); ++user) {
        if (user->owner == owner && !user->centred) return &*user;
    }
    return nullptr;
}

void Subclass(HWND dialog, const CenteringUser& user) {
    CenteredDialog record;
    record.hasPlace = user.hasPlace;
    record.over = user.over;
    record.request = user.request;
    record.onFilterChosen = user.onFilterChosen;
    record.subclassedAt = GetTickCount();
    record.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CenteredDialogWndProc)));
    // A null previous procedure means the subclass did not take; no record is kept and the hook
    // falls back to placing the dialog once.
    if (record.previous != nullptr) State().dialogs[dialog] = record;
}

// Gives the dialog its previous procedure back (unless a later subclass
// sits on top of this one) and forgets it.
void Unsubclass(HWND dialog) {
    auto& dialogs = State().dialogs;
    auto found = dialogs.find(dialog);
    if (found == dialogs.end()) return;
    const WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(dialog, GWLP_WNDPROC));
    if (current == &CenteredDialogWndProc) {
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.previous));
    }
    dialogs.erase(found);
}

// The unsigned tick difference stays right when GetTickCount wraps: from 0xFFFFFF00 to 0x00000100
// it gives 0x200, or 512 ms, still within the settling time.
bool ShouldRecenter(HWND dialog, const CenteredDialog& record) {
    return !record.recentering && record.recenterings < kMaxRecenterings &&
           GetTickCount() - record.subclassedAt < kSettlingMs && IsWindowVisible(dialog);
}

void CenterDialog(HWND window, const CenteredDialog& record) {
    if (!record.hasPlace) {
        CenterDialogOnOwnerMonitor(window);
        return;
    }
    RECT frame{};
    if (!GetWindowRect(window, &frame) || frame.right <= frame.left || frame.bottom <= frame.top) return;
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    const POINT corner = CentredCornerWithin(size, record.over, GetMonitorWorkAreaNear(record.over));
    // A dialog already in place is left alone, which avoids a needless round of position messages.
    if (corner.x == frame.left && corner.y == frame.top) return;
    SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// The file-type list of a dialog whose controls are its own children
// (the platform's newer dialogs keep the name in step with the type
// themselves and have no such list).
void TellFilterChosen(HWND dialog, WPARAM command) {
    if (LOWORD(command) != cmb1 || HIWORD(command) != CBN_SELCHANGE) return;
    const auto found = State().dialogs.find(dialog);
    if (found == State().dialogs.end() || found->second.onFilterChosen == nullptr) return;
    const LRESULT chosen = SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR) return;
    // The list counts from 0 but filter indexes in OPENFILENAMEW count from 1, so the first entry
    // is passed on as 1. The request is dereferenced, so a handler must be registered together
    // with one.
    found->second.onFilterChosen(dialog, *found->second.request, static_cast<int>(chosen) + 1);
}

}  // namespace

// The user is added even when the hook cannot be set and the result is false, so each call needs
// its RemoveDialogCenteringHook whatever it returned.
bool RegisterDialogCenteringOwner(HWND owner, const RECT* over, const OPENFILENAMEW* request,
                                  FilterChosenHandler onFilterChosen) {
    CenteringState& state = State();
    CenteringUser user{owner};
    if (over != nullptr) {
        user.hasPlace = true;
        user.over = *over;
    }
    user.request = request;
    user.onFilterChosen = onFilterChosen;
    state.users.push_back(user);
    if (state.hook == nullptr) {
        state.hook = SetWindowsHookExW(WH_CBT, &CenterFileDialogHookProc, nullptr, GetCurrentThreadId());
    }
    return state.hook != nullptr;
}

void RemoveDialogCenteringHook() {
    CenteringState& state = State();
    if (state.users.empty()) return;
    const CenteringUser user = state.users.back();
    state.users.pop_back();
    // A dialog that was destroyed has already dropped its record in WM_NCDESTROY; one that still
    // exists gets its own procedure back here.
    if (user.dialog != nullptr && IsWindow(user.dialog)) Unsubclass(user.dialog);
    if (state.users.empty() && state.hook != nullptr) {
        UnhookWindowsHookEx(state.hook);
        state.hook = nullptr;
    }
}

// The registration spans just the dialog call, so the request it points to is valid whenever the
// handler runs.
bool ShowCenteredSaveDialog(OPENFILENAMEW* request, FilterChosenHandler onFilterChosen) {
    RegisterDialogCenteringOwner(request->hwndOwner, nullptr, request, onFilterChosen);
    const bool chosen = Wui::SystemDialogs().GetSaveFileName(request);
    RemoveDialogCenteringHook();
    return chosen;
}

bool ShowCenteredOpenDialog(OPENFILENAMEW* request, const RECT* over) {
    RegisterDialogCenteringOwner(request->hwndOwner, over);
    const bool chosen = Wui::SystemDialogs().GetOpenFileName(request);
    RemoveDialogCenteringHook();
    return chosen;
}

LRESULT CALLBACK CenterFileDialogHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // A dialog without an owner gives null here and so matches a user registered with a null
        // owner.
        CenteringUser* user = WaitingUserOf(GetWindow(window, GW_OWNER));
        if (user != nullptr && State().dialogs.count(window) == 0 && IsDialogClass(window)) {
            // Marked before the dialog is touched, so an activation arriving during the placing
            // finds this user taken.
            user->centred = true;
            user->dialog = window;
            Subclass(window, *user);
            auto subclassed = State().dialogs.find(window);
            if (subclassed != State().dialogs.end()) {
                CenterDialog(window, subclassed->second);
            } else {
                CenterDialogOnOwnerMonitor(window);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CenteredDialogWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& dialogs = State().dialogs;
    auto found = dialogs.find(window);
    if (found == dialogs.end()) return DefWindowProcW(window, message, wParam, lParam);
    // Copied out because the record may be gone by the time the previous procedure is called or
    // returns.
    const WNDPROC previous = found->second.previous;
    // The last message a window gets: the record goes now, so a later window that reuses the
    // handle does not meet it.
    if (message == WM_NCDESTROY) {
        Unsubclass(window);
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }
    // The dialog responds first, so the filter handler runs after the dialog's own reaction to the
    // new type.
    const LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
    if (message == WM_COMMAND) TellFilterChosen(window, wParam);
    if (message != WM_WINDOWPOSCHANGED) return result;
    // The call above may have ended the dialog: look it up again.
    found = dialogs.find(window);
    if (found == dialogs.end() || !ShouldRecenter(window, found->second)) return result;
    ++found->second.recenterings;
    found->second.recentering = true;
    CenterDialog(window, found->second);
    // Moving the dialog runs window procedures that may erase the record, so the old iterator
    // cannot be relied on.
    found = dialogs.find(window);
    if (found != dialogs.end()) found->second.recentering = false;
    return result;
}

void CenterDialogOnOwnerMonitor(HWND window) {
    RECT frame{};
    if (!GetWindowRect(window, &frame)) return;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    if (width <= 0 || height <= 0) return;
    const RECT work = GetOwnerMonitorWorkArea(window);
    // An 800 wide dialog on a work area from 0 to 1920 lands at 0 + (1920 - 800) / 2 = 560.
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;
    if (x == frame.left && y == frame.top) return;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

namespace {

// The primary work area when the monitor is unknown.
RECT GetWorkAreaOf(HMONITOR monitor) {
    MONITORINFO info{sizeof info};
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) return info.rcWork;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

}  // namespace

POINT CentredCornerWithin(SIZE size, const RECT& over, const RECT& work) {
    auto along = [](LONG low, LONG high, LONG length, LONG workLow, LONG workHigh) {
        const LONG centred = low + (high - low - length) / 2;
        // With `over` from 1700 to 1900, a length of 600 and a work area from 0 to 1920, centring
        // gives 1500 and the upper limit pulls it back to 1320. The lower limit is applied last,
        // so a window larger than the work area keeps its top left corner in view.
        return std::max(std::min(centred, workHigh - length), workLow);
    };
    return POINT{along(over.left, over.right, size.cx, work.left, work.right),
                 along(over.top, over.bottom, size.cy, work.top, work.bottom)};
}

RECT GetOwnerMonitorWorkArea(HWND window) {
    // A window without an owner is measured by the monitor it is on itself.
    HWND owner = GetWindow(window, GW_OWNER);
    return GetWorkAreaOf(MonitorFromWindow(owner != nullptr ? owner : window, MONITOR_DEFAULTTONEAREST));
}

RECT GetMonitorWorkAreaNear(const RECT& rect) {
    return GetWorkAreaOf(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST));
}

// Only shrinks, and keeps the top left corner where it is: 2000 by 900 in a work area of 1920 by
// 1040 becomes 1920 by 900. Moving the window inside the area is left to the caller.
void FitWindowIntoWorkArea(HWND window, const RECT& work) {
    RECT frame{};
    if (!GetWindowRect(window, &frame)) return;
    const LONG width = std::min(frame.right - frame.left, work.right - work.left);
    const LONG height = std::min(frame.bottom - frame.top, work.bottom - work.top);
    if (width == frame.right - frame.left && height == frame.bottom - frame.top) return;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
