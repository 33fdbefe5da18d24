/*
 * Gives a test a real top-level window and runs its messages until a condition holds or a time
 * limit passes. One shared window class serves every TestWindow: its forwarding procedure finds
 * the test's own procedure in the window's user data. The pump functions all end in Pump and
 * differ in the two questions they hand it, one asked after each dispatched message and one when
 * the queue is empty. They read the calling thread's queue, so they must run on the thread that
 * made the window.
 */
#include "tests/support/TestWindow.h"

#include "framework/core/UIPaintManager.h"

namespace QelixTest {
namespace {

const wchar_t kClassName[] = L"QelixTestWindow";

LRESULT CALLBACK ForwardingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stored before the lookup below, so the procedure already sees WM_NCCREATE. Messages sent
    // earlier, such as WM_GETMINMAXINFO, find null and get the default handling. A procedure that
    // puts its own value in GWLP_USERDATA would break the forwarding.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return procedure ? procedure(window, message, wParam, lParam)
                     : DefWindowProcW(window, message, wParam, lParam);
}

void RegisterTestClass() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ForwardingProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

TestWindow::TestWindow(int clientWidth, int clientHeight, WNDPROC procedure) {
    RegisterTestClass();
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    handle_ = CreateWindowExW(0, kClassName, L"qelix test", WS_OVERLAPPEDWINDOW, 20, 20,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), reinterpret_cast<void*>(procedure));
    ShowWindow(handle_, SW_SHOWNORMAL);
    UpdateWindow(handle_);
}

TestWindow::~TestWindow() {
    if (IsWindow(handle_)) DestroyWindow(handle_);
}

namespace {

// Dispatches queued messages, after the framework's loop step, until
// `stop` answers true for one it dispatched or `done` for an empty queue.
bool Pump(const std::function<bool(const MSG&)>& stop, const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A message the framework's step takes is neither dispatched nor shown to `stop`.
            if (Wui::CPaintManagerUI::TranslateLoopMessage(&message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (stop(message)) return true;
        }
        if (done()) return true;
        // Checked only once the queue is empty and `done` has been asked, so a zero limit still
        // handles what is waiting.
        if (GetTickCount() - start >= timeoutMs) return false;
        // Wakes after 10 ms even without input, so that `done` can notice a change that comes with
        // no message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return Pump([](const MSG&) { return false; }, done, timeoutMs);
}

bool PumpUntilPainted(HWND window, DWORD timeoutMs) {
    return Pump([window](const MSG& message) { return message.message == WM_PAINT && message.hwnd == window; },
                [] { return false; }, timeoutMs);
}

bool PumpUntilPaintedShowing(HWND window, const std::function<bool()>& showing, DWORD timeoutMs) {
    if (showing() && !GetUpdateRect(window, nullptr, FALSE)) return true;
    return Pump([&](const MSG& message) { return message.message == WM_PAINT && message.hwnd == window && showing(); },
                [] { return false; }, timeoutMs);
}

void PumpFor(DWORD milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

}  // namespace QelixTest
