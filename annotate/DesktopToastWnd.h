#pragma once
// A toast on the desktop, for parts of the program that have no window of
// their own to say something in (the hidden main window): the toast capsule
// in a small topmost window that takes no activation, at the bottom right
// of the main monitor's work area, gone after a few seconds. One at a time:
// a new text replaces the one shown and starts the time again. The window's
// title holds the text.
#include <windows.h>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIWindow.h"

class CToastUI;

class DesktopToastWnd : public Wui::CWindowWnd {
public:
    static constexpr UINT kShowMilliseconds = 3000;

    // Shows the text; false when the window cannot be made.
    static bool Show(const wchar_t* text, UINT milliseconds = kShowMilliseconds);
    // The window of the toast being shown, or null.
    static HWND GetShownWindow();

    const wchar_t* GetWindowClassName() const override { return L"qelix_desktop_toast"; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;

private:
    DesktopToastWnd() = default;
    ~DesktopToastWnd() override;

    void ShowText(const wchar_t* text, UINT milliseconds);

    Wui::CPaintManagerUI manager_;
    CToastUI* toast_ = nullptr;  // the root, owned by the manager
    bool created_ = false;
};

// DesktopToastWnd::Show with the usual time.
inline bool ShowDesktopToast(const wchar_t* text) { return DesktopToastWnd::Show(text); }
