#include "app/shell/AboveOtherWindows.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kLookEveryMs = 250;

struct Keeping {
    std::vector<HWND> windows;
    HWND foreground = nullptr;
    bool pressed = false;   // a mouse button went down since the last look
    UINT_PTR timer = 0;
    HHOOK mouseHook = nullptr;
};

Keeping& Kept() {
    static Keeping keeping;
    return keeping;
}

bool IsOurs(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

// A click into the window that has the foreground already brings it up
// again: every press is a reason to look.
LRESULT CALLBACK WatchPresses(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)) {
        Kept().pressed = true;
    }
    return CallNextHookEx(nullptr, code, message, data);
}

void CALLBACK LookAtTheForeground(HWND, UINT, UINT_PTR, DWORD) {
    Keeping& kept = Kept();
    auto& windows = kept.windows;
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND window) { return !IsWindow(window); }),
                  windows.end());
    if (windows.empty()) {
        KillTimer(nullptr, kept.timer);
        kept.timer = 0;
        if (kept.mouseHook != nullptr) UnhookWindowsHookEx(kept.mouseHook);
        kept.mouseHook = nullptr;
        kept.foreground = nullptr;
        return;
    }
    HWND foreground = GetForegroundWindow();
    if (foreground == kept.foreground && !kept.pressed) return;
    kept.foreground = foreground;
    kept.pressed = false;
    RECT taken{};
    if (foreground == nullptr || IsOurs(foreground) || !GetWindowRect(foreground, &taken)) return;
    for (HWND window : windows) {
        RECT place{};
        // A window with a dialog of its own open (disabled meanwhile) stays
        // under it; one being dragged keeps its drag (hiding it would end it).
        if (!IsWindowVisible(window) || !IsWindowEnabled(window) || GetCapture() == window ||
            !GetWindowRect(window, &place)) {
            continue;
        }
        RECT overlap{};
        if (!IntersectRect(&overlap, &place, &taken)) continue;
        ShowWindow(window, SW_HIDE);
        ShowWindow(window, SW_SHOWNA);
    }
}

}  // namespace

void KeepAboveOtherWindows(HWND window) {
    Keeping& kept = Kept();
    if (window == nullptr || std::find(kept.windows.begin(), kept.windows.end(), window) != kept.windows.end()) return;
    kept.windows.push_back(window);
    if (kept.timer == 0) {
        kept.foreground = GetForegroundWindow();
        kept.pressed = false;
        kept.timer = SetTimer(nullptr, 0, kLookEveryMs, LookAtTheForeground);
        kept.mouseHook = SetWindowsHookExW(WH_MOUSE_LL, WatchPresses, GetModuleHandleW(nullptr), 0);
    }
}
