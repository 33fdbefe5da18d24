/*
 * Hosts a paint manager in a real top-level window and drives it with messages sent straight to
 * that window. The constructor creates the window and then binds the manager to its handle;
 * HandleMessage offers each message to the manager before the base class. PlaceToolTip builds on
 * this to bring up a tooltip and read where it went.
 */
#include "tests/support/ManagedWindow.h"

#include "framework/core/UIControl.h"
#include "tests/support/TestWindow.h"

namespace QelixTest {

ManagedWindow::ManagedWindow(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle, int x, int y) {
    RECT frame{0, 0, clientWidth, clientHeight};
    // The frame's left and top can turn negative, so the sizes passed on are differences.
    AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    Create(nullptr, L"qelix test", style, extendedStyle, x, y, frame.right - frame.left, frame.bottom - frame.top);
    manager_.Init(Handle(), L"test");
}

ManagedWindow::~ManagedWindow() {
    // Done here, while manager_ still exists, because the messages of destruction pass through
    // HandleMessage.
    if (IsWindow(Handle())) DestroyWindow(Handle());
}

LRESULT ManagedWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void ManagedWindow::Show(Wui::CControlUI* root) {
    manager_.AttachRoot(root);
    InvalidateRect(Handle(), nullptr, FALSE);
    ::ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
    PumpFor(50);
}

LRESULT ManagedWindow::SendMouse(UINT message, int x, int y, WPARAM wParam) {
    return ::SendMessageW(Handle(), message, wParam, MAKELPARAM(x, y));
}

POINT ManagedWindow::ToScreen(int x, int y) const {
    POINT point{x, y};
    ClientToScreen(Handle(), &point);
    return point;
}

LRESULT ManagedWindow::SendMouseAtScreen(UINT message, int x, int y, WPARAM wParam) {
    const POINT screen = ToScreen(x, y);
    return ::SendMessageW(Handle(), message, wParam, MAKELPARAM(screen.x, screen.y));
}

ToolTipPlacement PlaceToolTip(int dpi, int windowX, int windowY, POINT client) {
    ParkCursor();
    // A popup without a frame, so its client area starts at (windowX, windowY).
    ManagedWindow window(200, 120, WS_POPUP, 0, windowX, windowY);
    window.Manager().SetDpi(dpi);
    auto* control = new Wui::CControlUI();
    control->SetToolTip(L"A tooltip");
    window.Show(control);
    window.SendMouse(WM_MOUSEMOVE, client.x, client.y);
    // Sent directly, so the test need not wait for the system's hover time.
    window.SendMouse(WM_MOUSEHOVER, client.x, client.y);
    // Zeroed, so track starts as client point (0, 0), which ClientToScreen turns into the
    // tooltip's client origin.
    ToolTipPlacement placement{};
    GetWindowRect(window.Manager().GetToolTipWindow(), &placement.tip);
    ClientToScreen(window.Manager().GetToolTipWindow(), &placement.track);
    placement.pointer = window.ToScreen(client.x, client.y);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromPoint(placement.pointer, MONITOR_DEFAULTTONEAREST), &monitor);
    placement.work = monitor.rcWork;
    return placement;
}

void ParkCursor() {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
}

}  // namespace QelixTest
