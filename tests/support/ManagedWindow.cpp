#include "tests/support/ManagedWindow.h"

#include "framework/core/UIControl.h"
#include "tests/support/TestWindow.h"

namespace QelixTest {
namespace {

const wchar_t kClassName[] = L"QelixManagedWindow";

void RegisterManagedClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSW windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

ManagedWindow::ManagedWindow(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle, int x, int y) {
    RegisterManagedClass(&Procedure);
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    handle_ = CreateWindowExW(extendedStyle, kClassName, L"qelix test", style, x, y, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    manager_.Init(handle_, L"test");
}

ManagedWindow::~ManagedWindow() {
    if (IsWindow(handle_)) DestroyWindow(handle_);
}

LRESULT CALLBACK ManagedWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ManagedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (self != nullptr && self->manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

void ManagedWindow::Show(Wui::CControlUI* root) {
    manager_.AttachRoot(root);
    InvalidateRect(handle_, nullptr, FALSE);
    ShowWindow(handle_, SW_SHOWNORMAL);
    UpdateWindow(handle_);
    PumpFor(50);
}

LRESULT ManagedWindow::SendMouse(UINT message, int x, int y, WPARAM wParam) {
    return SendMessageW(handle_, message, wParam, MAKELPARAM(x, y));
}

POINT ManagedWindow::ToScreen(int x, int y) const {
    POINT point{x, y};
    ClientToScreen(handle_, &point);
    return point;
}

LRESULT ManagedWindow::SendMouseAtScreen(UINT message, int x, int y, WPARAM wParam) {
    const POINT screen = ToScreen(x, y);
    return SendMessageW(handle_, message, wParam, MAKELPARAM(screen.x, screen.y));
}

ToolTipPlacement PlaceToolTip(int dpi, int windowX, int windowY, POINT client) {
    ParkCursor();
    ManagedWindow window(200, 120, WS_POPUP, 0, windowX, windowY);
    window.Manager().SetDpi(dpi);
    auto* control = new Wui::CControlUI();
    control->SetToolTip(L"A tooltip");
    window.Show(control);
    window.SendMouse(WM_MOUSEMOVE, client.x, client.y);
    window.SendMouse(WM_MOUSEHOVER, client.x, client.y);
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
