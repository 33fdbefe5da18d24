#pragma once
// A top-level test window whose messages reach its own paint manager first,
// as the framework's windows do, and helpers that drive it with posted and
// sent messages.
#include <windows.h>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIWindow.h"

namespace QelixTest {

class ManagedWindow : public Wui::CWindowWnd {
public:
    ManagedWindow(int clientWidth, int clientHeight, DWORD style = WS_OVERLAPPEDWINDOW, DWORD extendedStyle = 0,
                  int x = 20, int y = 20);
    ~ManagedWindow() override;

    const wchar_t* GetWindowClassName() const override { return L"QelixManagedWindow"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND Handle() const { return GetHWND(); }
    Wui::CPaintManagerUI& Manager() { return manager_; }

    // Attaches the root, shows the window and waits for the first paint.
    void Show(Wui::CControlUI* root);
    // A mouse message at a client point, sent at once.
    LRESULT SendMouse(UINT message, int x, int y, WPARAM wParam = 0);
    // The same at a screen point (wheel and context-menu messages).
    LRESULT SendMouseAtScreen(UINT message, int x, int y, WPARAM wParam = 0);
    POINT ToScreen(int x, int y) const;

private:
    Wui::CPaintManagerUI manager_;
};

// Where the tooltip of a control went: a window at (windowX, windowY) and the
// given DPI shows one control with a tooltip over its whole client area,
// and the pointer moves and rests at the client point.
struct ToolTipPlacement {
    RECT tip;       // screen rectangle of the tooltip window
    POINT track;    // the point it tracks: its client origin (its border lies around it)
    POINT pointer;  // the client point in screen coordinates
    RECT work;      // work area of the monitor
};
ToolTipPlacement PlaceToolTip(int dpi, int windowX, int windowY, POINT client);

// Moves the real pointer where no test window lies, so the system's own
// hover and leave tracking stays quiet.
void ParkCursor();

}  // namespace QelixTest
