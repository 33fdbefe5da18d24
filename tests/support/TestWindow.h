#pragma once
// A plain top-level window for tests, the framework object behind a window,
// and message pumping with a time limit.
#include <windows.h>

#include <functional>

#include "framework/core/UIWindow.h"

namespace QelixTest {

class TestWindow {
public:
    // A visible overlapped window with the given client size; messages go to
    // `procedure` (DefWindowProcW when null).
    explicit TestWindow(int clientWidth = 400, int clientHeight = 300, WNDPROC procedure = nullptr);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return handle_; }

private:
    HWND handle_ = nullptr;
};

// The framework object of that type behind a window whose class the
// framework registered; null for any other window or object.
template <typename Window>
Window* WindowObjectOf(HWND window) {
    return dynamic_cast<Window*>(reinterpret_cast<Wui::CWindowWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
}

// Dispatches messages, after the framework's loop step, until `done` answers
// true or `timeoutMs` has passed; answers whether `done` came true.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// Dispatches messages until one WM_PAINT of the window has been handled
// (and no further); false when none came within `timeoutMs`.
bool PumpUntilPainted(HWND window, DWORD timeoutMs = 5000);
// Dispatches messages until the window has been painted while `showing`
// answers true (asked after each WM_PAINT of it): none when it answers true
// already and nothing of the window waits to be painted. False when that
// did not come within `timeoutMs`.
bool PumpUntilPaintedShowing(HWND window, const std::function<bool()>& showing, DWORD timeoutMs = 5000);

// Dispatches messages for the given time.
void PumpFor(DWORD milliseconds);

}  // namespace QelixTest
