/*
 * Starts from the top-level window under the cursor and steps into children until none lies
 * deeper.
 */
#include "app/shell/WindowFromPointDeep.h"

HWND WindowFromPointDeep(RECT* rect) {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return nullptr;
    HWND desktop = GetDesktopWindow();
    POINT inDesktop = cursor;
    ScreenToClient(desktop, &inDesktop);
    HWND window = ChildWindowFromPointEx(desktop, inDesktop, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (!window || window == desktop) return nullptr;
    for (;;) {
        POINT inWindow = cursor;
        ScreenToClient(window, &inWindow);
        HWND child = ChildWindowFromPointEx(window, inWindow, CWP_SKIPINVISIBLE);
        // ChildWindowFromPointEx returns the parent itself when the point hits no child, which
        // ends the descent.
        if (!child || child == window) break;
        window = child;
    }
    if (rect) GetWindowRect(window, rect);
    return window;
}
