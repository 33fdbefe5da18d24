// The least a tray program does to be tray-ready, the yardstick the program
// benchmark holds qelix.exe against: a hidden window of its own class, an
// icon in the tray, and a message loop that ends on WM_CLOSE.
#include <windows.h>
#include <shellapi.h>

namespace {

constexpr UINT kTrayCallbackMessage = WM_USER + 1000;

LRESULT CALLBACK TrayOnlyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        NOTIFYICONDATAW icon{};
        icon.cbSize = sizeof icon;
        icon.hWnd = window;
        Shell_NotifyIconW(NIM_DELETE, &icon);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = TrayOnlyProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"TrayOnlyWnd";
    if (RegisterClassW(&windowClass) == 0) return 1;
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"TrayOnlyWnd", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) return 1;

    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon.uCallbackMessage = kTrayCallbackMessage;
    icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpyW(icon.szTip, L"tray only");
    Shell_NotifyIconW(NIM_ADD, &icon);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DestroyWindow(window);
    return 0;
}
