#pragma once
// The low-level mouse hook of a scrolling capture, on a thread of its own
// that does nothing else. The system holds each mouse message of the whole
// desktop until the hook has answered it, and passes the hook by once it is
// slow to answer (the notch then goes to the overlay, never to the page): on
// the overlay's thread the wheel would wait for every stitch step running
// there. This thread answers at once, from where the overlay last told it
// its selection and its controls lie, and posts the overlay what it has to
// act on: a wheel turn on the page in the selection (wParam +1 / -1, as
// WheelTurn) and a left press there (lParam: the screen point, read back
// with PressPoint). The hook and the thread end with the object.
#include <windows.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "app/capture/LiveCaptureRules.h"

// Where the hook's points land: the selection and the overlay's controls,
// which may lie over it (screen coordinates).
struct HookArea {
    RECT selection{};
    std::vector<RECT> controls;
    HookPoint Where(POINT screenPoint) const;
};

class MouseHookThread {
public:
    MouseHookThread(HWND overlay, UINT wheelMessage, UINT pressMessage);
    ~MouseHookThread();
    MouseHookThread(const MouseHookThread&) = delete;
    MouseHookThread& operator=(const MouseHookThread&) = delete;

    // False when the hook could not be installed (the thread has ended).
    bool IsHooked() const { return hooked_; }
    void SetArea(HookArea area);
    static POINT PressPoint(LPARAM lParam);

private:
    // The press message's point, packed as signed words.
    static LPARAM PressLParam(POINT screenPoint);
    static LRESULT CALLBACK HookProcedure(int code, WPARAM wParam, LPARAM lParam);
    void Run();
    bool Answer(UINT message, const MSLLHOOKSTRUCT& info);
    HookPoint WhereIs(POINT screenPoint) const;

    const HWND overlay_;
    const UINT wheelMessage_;
    const UINT pressMessage_;
    mutable std::mutex areaMutex_;
    HookArea area_;
    // Whether the hook is in, told once the thread can take the quit message.
    std::promise<bool> started_;
    DWORD threadId_ = 0;
    bool hooked_ = false;
    std::thread thread_;
};
