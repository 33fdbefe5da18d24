// Control timers, notifications, deferred deletion, and the message loop
// with its translate-accelerator and pre-message steps.
#include <windows.h>

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

// Keeps control timers, queues notifications and controls due for deletion, and filters messages
// for the loop. Asynchronous notifications and doomed controls wait in two queues that share one
// posted flush message; FlushQueues deletes the controls before it delivers the records. The timer
// table maps a control and its own id to a native timer, so OnTimer can lead a tick back to the
// control. RunMessageLoop offers each message to TranslateLoopMessage before dispatching it.
constexpr UINT kFlushMessage = WM_APP + 1;
constexpr UINT kNativeTimerIds = 240;

}  // namespace

// A control and id pair has at most one record. Asking again for a live timer fails and leaves its
// interval alone; a killed one restarts under the native id it still holds.
bool CPaintManagerUI::SetTimer(CControlUI* control, UINT id, UINT elapse) {
    if (window_ == nullptr || control == nullptr) return false;
    for (TimerRecord& timer : timers_) {
        if (timer.control != control || timer.id != id) continue;
        if (!timer.killed || ::SetTimer(window_, timer.nativeId, elapse, nullptr) == 0) return false;
        timer.killed = false;
        return true;
    }
    // Native ids run from 17 through 239 and round to 0; an id still held by
    // a record (live or killed) is passed over.
    UINT nativeId = 0;
    bool free = false;
    for (UINT tries = 0; tries < kNativeTimerIds && !free; ++tries) {
        // The seed goes on from the last id tried, so a freed id is not reused until the count
        // comes round: after 239 comes (239 + 1) % 240 = 0. With all 240 ids held, the call fails.
        timerSeed_ = (timerSeed_ + 1) % kNativeTimerIds;
        nativeId = timerSeed_;
        free = std::none_of(timers_.begin(), timers_.end(),
                            [nativeId](const TimerRecord& timer) { return timer.nativeId == nativeId; });
    }
    if (!free || ::SetTimer(window_, nativeId, elapse, nullptr) == 0) return false;
    timers_.push_back(TimerRecord{control, id, nativeId, false});
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT id) {
    for (TimerRecord& timer : timers_) {
        if (timer.control != control || timer.id != id || timer.killed) continue;
        if (IsWindow(window_)) ::KillTimer(window_, timer.nativeId);
        // The record stays to keep the native id taken: a WM_TIMER already queued, which the
        // system's KillTimer does not remove, then meets a killed record instead of another
        // control's timer.
        timer.killed = true;
        return true;
    }
    return false;
}

void CPaintManagerUI::KillTimersOfControl(CControlUI* control) {
    for (auto timer = timers_.begin(); timer != timers_.end();) {
        if (timer->control != control) {
            ++timer;
            continue;
        }
        if (!timer->killed && IsWindow(window_)) ::KillTimer(window_, timer->nativeId);
        timer = timers_.erase(timer);
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    for (const TimerRecord& timer : timers_) {
        if (!timer.killed && IsWindow(window_)) ::KillTimer(window_, timer.nativeId);
    }
    timers_.clear();
}

void CPaintManagerUI::OnTimer(WPARAM wParam, LPARAM lParam) {
    for (const TimerRecord& timer : timers_) {
        if (timer.killed || timer.nativeId != LOWORD(wParam)) continue;
        SendEvent(timer.control, UIEventType::Timer, lastMousePos_, timer.id, lParam, GetKeyStateFlags());
        // The handler may start or kill timers and so change the table; returning at once keeps
        // the loop from stepping through it afterwards.
        return;
    }
}

void CPaintManagerUI::SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam, LPARAM lParam,
                                 bool asynchronous) {
    UINotifyRecord record;
    record.type.Assign(type);
    record.sender = sender;
    record.wParam = wParam;
    record.lParam = lParam;
    SendNotifyRecord(record, asynchronous);
}

void CPaintManagerUI::SendNotifyRecord(UINotifyRecord& record, bool asynchronous) {
    record.mouse = lastMousePos_;
    record.timestamp = GetTickCount();
    if (useVirtualWindow_ && record.sender != nullptr) record.virtualWindow = record.sender->GetVirtualWindowName();
    if (!asynchronous) {
        DeliverNotification(record);
        return;
    }
    // The queue needs its own copy, since the caller's record may be a local, as in SendNotify.
    asyncNotify_.push_back(std::make_unique<UINotifyRecord>(record));
    PostFlush();
}

void CPaintManagerUI::DeliverNotification(UINotifyRecord& record) {
    if (record.sender != nullptr && record.sender->notifySource.IsNotEmpty()) record.sender->notifySource.Fire(&record);
    // Listeners may remove themselves (or others) while being told.
    for (size_t i = 0; i < notifiers_.size(); ++i) notifiers_[i]->Notify(record);
}

bool CPaintManagerUI::AddNotifier(INotifyUI* listener) { return AddUnique(notifiers_, listener); }
bool CPaintManagerUI::RemoveNotifier(INotifyUI* listener) { return RemoveFirst(notifiers_, listener); }

void CPaintManagerUI::QueueControlForDeletion(CControlUI* control) {
    // A second entry for the same control would make the flush delete it twice.
    if (control == nullptr || std::find(deletionQueue_.begin(), deletionQueue_.end(), control) != deletionQueue_.end()) {
        return;
    }
    control->SetManager(this, nullptr, false);
    deletionQueue_.push_back(control);
    PostFlush();
}

void CPaintManagerUI::PostFlush() {
    if (flushPosted_ || window_ == nullptr) return;
    // The flag is set only when the post succeeds, so after a failure the next call tries again.
    flushPosted_ = PostMessageW(window_, kFlushMessage, 0, 0) != FALSE;
}

void CPaintManagerUI::FlushQueues() {
    std::vector<CControlUI*> doomed;
    // A destructor that queues another control then adds to the emptied member, not to the list
    // being walked.
    doomed.swap(deletionQueue_);
    for (CControlUI* control : doomed) delete control;
    flushPosted_ = false;
    // Records queued while this runs are delivered by this flush as well.
    while (!asyncNotify_.empty()) {
        std::unique_ptr<UINotifyRecord> record = std::move(asyncNotify_.front());
        // The record leaves the queue before delivery, because a listener may queue more and move
        // the vector's storage.
        asyncNotify_.erase(asyncNotify_.begin());
        DeliverNotification(*record);
    }
    // With a layout still pending the move waits; OnPaint posts another flush while focus is
    // needed.
    if (focusNeeded_ && !layoutNeeded_) MoveFocusToNextTabStop(true);
}

bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* listener) {
    return AddUnique(translators_, listener);
}
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* listener) {
    return RemoveFirst(translators_, listener);
}
bool CPaintManagerUI::AddLoopMessageFilter(IMessageFilterUI* filter) { return AddUnique(loopFilters_, filter); }
bool CPaintManagerUI::RemoveLoopMessageFilter(IMessageFilterUI* filter) { return RemoveFirst(loopFilters_, filter); }

bool CPaintManagerUI::TranslateAccelerator(MSG* message) {
    for (size_t i = 0; i < translators_.size(); ++i) {
        // A listener returns zero for a message it has handled, and later ones are not asked.
        if (translators_[i]->TranslateAccelerator(message) == 0) return true;
    }
    return false;
}

bool CPaintManagerUI::TranslateLoopMessage(MSG* message) {
    const CUIPtrArray& managers = GetLiveManagers();
    if ((GetWindowLongPtrW(message->hwnd, GWL_STYLE) & WS_CHILD) != 0) {
        // A child window's message goes to the managers of its ancestors,
        // which may only watch it: their pre-message steps cannot keep it.
        for (int i = 0; i < managers.GetSize(); ++i) {
            auto* manager = static_cast<CPaintManagerUI*>(managers.GetAt(i));
            for (HWND ancestor = ::GetParent(message->hwnd); ancestor != nullptr; ancestor = ::GetParent(ancestor)) {
                // Matches the manager of the child itself or of a window above it; the break below
                // lets each manager see the message once.
                if (manager->window_ != message->hwnd && manager->window_ != ancestor) continue;
                if (manager->TranslateAccelerator(message)) return true;
                LRESULT ignored = 0;
                manager->FilterLoopMessage(message->message, message->wParam, message->lParam, ignored);
                break;
            }
        }
        return false;
    }
    for (int i = 0; i < managers.GetSize(); ++i) {
        auto* manager = static_cast<CPaintManagerUI*>(managers.GetAt(i));
        if (manager->window_ != message->hwnd) continue;
        if (manager->TranslateAccelerator(message)) return true;
        LRESULT result = 0;
        // Here the filter's answer counts: true keeps the message from being dispatched.
        return manager->FilterLoopMessage(message->message, message->wParam, message->lParam, result);
    }
    return false;
}

void CPaintManagerUI::RunMessageLoop() {
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 on error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (TranslateLoopMessage(&message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace Wui
