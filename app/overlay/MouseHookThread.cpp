/*
 * Runs a low-level mouse hook on its own thread and turns what it sees into messages for the
 * overlay window. The constructor starts Run and waits until the hook is in or refused; then the
 * message loop there lets the system call HookProcedure, which hands the event to Answer. Answer
 * looks the point up in area_, which the owner replaces through SetArea, so both sides take
 * areaMutex_.
 */
#include "app/overlay/MouseHookThread.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace {

// The hook procedure runs on the thread that installed the hook: each
// thread's own object.
thread_local MouseHookThread* hookOfThisThread = nullptr;

}  // namespace

HookPoint HookArea::Where(POINT screenPoint) const {
    HookPoint where;
    where.inSelection = PtInRect(&selection, screenPoint) != FALSE;
    for (const RECT& control : controls) {
        where.onOverlayControl = where.onOverlayControl || PtInRect(&control, screenPoint) != FALSE;
    }
    return where;
}

MouseHookThread::MouseHookThread(HWND overlay, UINT wheelMessage, UINT pressMessage)
    : overlay_(overlay), wheelMessage_(wheelMessage), pressMessage_(pressMessage) {
    thread_ = std::thread([this] { Run(); });
    // Blocks until Run has called set_value, which also makes the threadId_ written there visible
    // to the destructor.
    hooked_ = started_.get_future().get();
}

MouseHookThread::~MouseHookThread() {
    // Without a hook Run returns by itself and the join is enough; with one, WM_QUIT makes
    // GetMessageW answer 0, which ends the loop.
    if (hooked_) PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
}

void MouseHookThread::SetArea(HookArea area) {
    std::lock_guard<std::mutex> lock(areaMutex_);
    area_ = std::move(area);
}

// Signed words keep points left of or above the primary screen: x = -5 travels as 0xFFFB and
// PressPoint reads -5 again.
LPARAM MouseHookThread::PressLParam(POINT screenPoint) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(screenPoint.x)),
                      static_cast<WORD>(static_cast<short>(screenPoint.y)));
}

POINT MouseHookThread::PressPoint(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void MouseHookThread::Run() {
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the queue the quit message comes to
    threadId_ = GetCurrentThreadId();
    hookOfThisThread = this;
    // Unhooks when Run returns, on the thread that installed the hook.
    const std::unique_ptr<std::remove_pointer_t<HHOOK>, decltype(&UnhookWindowsHookEx)> hook(
        SetWindowsHookExW(WH_MOUSE_LL, HookProcedure, GetModuleHandleW(nullptr), 0), UnhookWindowsHookEx);
    started_.set_value(hook != nullptr);
    if (hook == nullptr) return;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

LRESULT CALLBACK MouseHookThread::HookProcedure(int code, WPARAM wParam, LPARAM lParam) {
    MouseHookThread* self = hookOfThisThread;
    // A negative code has to go on to the next hook unprocessed; returning 1 keeps the event from
    // its target window.
    if (code >= 0 && self != nullptr &&
        self->Answer(static_cast<UINT>(wParam), *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam))) {
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Whether the message is swallowed; what the overlay does about it goes to
// the overlay's queue.
bool MouseHookThread::Answer(UINT message, const MSLLHOOKSTRUCT& info) {
    const HookDecision decision = DecideHookMessage(message, WhereIs(info.pt));
    switch (decision.action) {
        case HookAction::kRelayWheel:
            PostMessageW(overlay_, wheelMessage_, static_cast<WPARAM>(WheelTurn(info.mouseData)), 0);
            break;
        case HookAction::kToggleAutoScroll:
            PostMessageW(overlay_, pressMessage_, 0, PressLParam(info.pt));
            break;
        case HookAction::kNone:
            if (message == WM_MOUSEWHEEL) OutputDebugStringW(L" Not in area \n");
            break;
    }
    return decision.swallow;
}

HookPoint MouseHookThread::WhereIs(POINT screenPoint) const {
    std::lock_guard<std::mutex> lock(areaMutex_);
    return area_.Where(screenPoint);
}
