/*
 * Shows a short text in a window that manages its own life. Show makes the window on first use and
 * keeps it in shownToast, and later calls reuse it while it stands. ShowText then measures, places
 * and times it, and when the timer fires the window is destroyed, the object deletes itself and
 * the destructor clears shownToast for the next call.
 */
#include "annotate/DesktopToastWnd.h"

#include "annotate/ToastUI.h"
#include "framework/core/UIDpi.h"

namespace {

constexpr UINT_PTR kCloseTimer = 1;
constexpr int kWorkAreaMargin = 16;  // 96-DPI pixels

DesktopToastWnd* shownToast = nullptr;

}  // namespace

bool DesktopToastWnd::Show(const wchar_t* text, UINT milliseconds) {
    DesktopToastWnd* toast = shownToast;
    if (toast == nullptr) {
        toast = new DesktopToastWnd();
        if (toast->Create(nullptr, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, 0, 0, 0, 0) ==
            nullptr) {
            delete toast;
            return false;
        }
        shownToast = toast;
    }
    toast->ShowText(text != nullptr ? text : L"", milliseconds);
    return true;
}

HWND DesktopToastWnd::GetShownWindow() { return shownToast != nullptr ? shownToast->GetHWND() : nullptr; }

DesktopToastWnd::~DesktopToastWnd() {
    if (shownToast == this) shownToast = nullptr;
}

LRESULT DesktopToastWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            manager_.Init(GetHWND());
            manager_.SetDpi(Wui::CUIDpi::GetMainMonitorDpi());
            manager_.SetLayered(true);
            toast_ = new CToastUI();
            manager_.AttachRoot(toast_);
            // The manager initialises the children of its root, not the
            // root: the toast builds its label now, so that a text can be
            // measured before the window is placed for it.
            toast_->Initialize();
            // From here on the object deletes itself with its window. Until then Show still owns
            // it and deletes it when Create fails, so the flag prevents a double delete.
            created_ = true;
            return 0;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_TIMER:
            if (wParam != kCloseTimer) break;
            // This can delete the object through OnWindowDestroyed, so no member is touched
            // afterwards.
            DestroyWindow(GetHWND());
            return 0;
        default:
            break;
    }
    LRESULT result = 0;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void DesktopToastWnd::OnWindowDestroyed(HWND) {
    if (created_) delete this;
}

void DesktopToastWnd::ShowText(const wchar_t* text, UINT milliseconds) {
    SetWindowTextW(GetHWND(), text);
    // The text goes in before measuring, since the window takes the measured size.
    toast_->SetText(text);
    const SIZE size = toast_->GetMeasuredSize();
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int margin = manager_.GetDpiScaler()->Scale(kWorkAreaMargin);
    // With a work area ending at 1920 x 1040, a margin of 24 and a toast of 300 x 60, the window
    // lands at 1596, 956.
    SetWindowPos(GetHWND(), HWND_TOPMOST, work.right - margin - size.cx, work.bottom - margin - size.cy, size.cx,
                 size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    manager_.InvalidateWindow();
    // Using the same timer id replaces a timer still running.
    SetTimer(GetHWND(), kCloseTimer, milliseconds, nullptr);
}
