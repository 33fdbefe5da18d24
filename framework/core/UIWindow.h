#pragma once
// One native window and the object behind it: the object registers the
// window class (or a superclass of an existing one), creates the window,
// receives every message in HandleMessage, runs modal loops, and hears of
// the window's end after WM_NCDESTROY. The object outlives its window.
#include <windows.h>

namespace Wui {

class CWindowWnd {
public:
    CWindowWnd() = default;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    virtual const wchar_t* GetWindowClassName() const = 0;
    // An existing class (such as "Edit") to superclass, or null.
    virtual const wchar_t* GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    // By default the class's own procedure handles the message.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The last call for a window; windows that own themselves delete their
    // object here.
    virtual void OnWindowDestroyed(HWND window);
    virtual ~CWindowWnd() = default;

    HWND GetHWND() const { return window_; }
    // Registers the class and creates the window; null on failure.
    HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD extendedStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int width = CW_USEDEFAULT, int height = CW_USEDEFAULT, HMENU menu = nullptr);
    HWND CreateInRect(HWND parent, const wchar_t* title, DWORD style, DWORD extendedStyle, const RECT& rect,
                      HMENU menu = nullptr);
    bool RegisterWindowClass();
    bool RegisterSuperclass();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Posts WM_CLOSE carrying the result that ShowModal answers.
    void Close(UINT result = IDOK);
    // Shows the window with its owner disabled and runs the message loop
    // until the window is gone; answers the result given to Close.
    UINT ShowModal();
    // Over the owner, else in the work area of the window's monitor; kept
    // inside that work area.
    void CenterWindow();
    // Loads the icon resource for the title bar and the task bar; the icons
    // it replaces, and those held when the window goes, are freed.
    void SetIcon(UINT resourceId);

    // Whether the window, one of the framework's, is handling a message on
    // this thread right now: what reaches another window meanwhile was
    // sent from its procedure.
    static bool IsHandlingMessage(HWND window);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SuperclassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    template <typename Store>
    static LRESULT Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The icons SetIcon gave the window, freed as the window goes.
    void FreeOwnIcons(HWND window);

    HWND window_ = nullptr;
    WNDPROC oldProcedure_ = DefWindowProcW;
    bool ownsIcons_ = false;
};

// Shows a window the user asked for again in front: restored when
// minimised, raised above the other windows, and the foreground window.
void BringWindowToFront(HWND window);
// The two halves of BringWindowToFront, for a window that takes a while to
// make: the holds other programs have on the mouse are ended while it is
// made, and it shows in front once it is ready.
void EndOtherProgramsHoldOnTheMouse(HWND window);
void ShowWindowInFront(HWND window);

}  // namespace Wui
