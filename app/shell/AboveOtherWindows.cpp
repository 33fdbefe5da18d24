#include "app/shell/AboveOtherWindows.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kLookEveryMs = 250;

struct Keeping {
    std::vector<HWND> windows;
    HWND foreground = nullptr;
    UINT_PTR timer = 0;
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

void CALLBACK LookAtTheForeground(HWND, UINT, UINT_PTR, DWORD) {
    Keeping& kept = Kept();
    auto& windows = kept.windows;
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND window) { return !IsWindow(window); }),
                  windows.end());
    if (windows.empty()) {
        KillTimer(nullptr, kept.timer);
        kept.timer = 0;
        kept.foreground = nullptr;
        return;
    }
    HWND foreground = GetForegroundWindow();
    if (foreground == kept.foreground) return;
    kept.foreground = foreground;
    RECT taken{};
    if (foreground == nullptr || !GetWindowRect(foreground, &taken)) return;
    for (HWND window : windows) {
        RECT place{};
        // A window with a dialog of its own open (disabled meanwhile) stays under it.
        if (!IsWindowVisible(window) || !IsWindowEnabled(window) || !GetWindowRect(window, &place)) continue;
        if (!IsCoveredByNewForeground(place, taken, IsOurs(foreground))) continue;
        ShowWindow(window, SW_HIDE);
        ShowWindow(window, SW_SHOWNA);
    }
}

}  // namespace

bool IsCoveredByNewForeground(const RECT& kept, const RECT& foreground, bool foregroundIsOurs) {
    RECT overlap{};
    return !foregroundIsOurs && IntersectRect(&overlap, &kept, &foreground) != FALSE;
}

void KeepAboveOtherWindows(HWND window) {
    Keeping& kept = Kept();
    if (window == nullptr || std::find(kept.windows.begin(), kept.windows.end(), window) != kept.windows.end()) return;
    kept.windows.push_back(window);
    if (kept.timer == 0) {
        kept.foreground = GetForegroundWindow();
        kept.timer = SetTimer(nullptr, 0, kLookEveryMs, LookAtTheForeground);
    }
}
