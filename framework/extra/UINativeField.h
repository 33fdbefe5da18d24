#pragma once
// What the boxes that edit through a native common control share: a label
// showing the value, and, while the box has the focus, a native child
// window over it that copies its value back. The window object belongs to
// the box's window: it deletes itself when its window is destroyed and then
// tells its owner; a box that goes away first detaches and ends it.
#include <windows.h>

#include "framework/controls/UILabel.h"
#include "framework/core/UIWindow.h"

namespace Wui {

// The rectangle cut to the client area of every ancestor of the control;
// empty when an ancestor is hidden or nothing is left.
RECT ClipToAncestors(const CControlUI& control, RECT rect);

// A label that takes no mouse input hands mouse events to its parent (or,
// without one, to the label's handling). True when the event went there.
bool PassOnIgnoredMouse(CLabelUI& box, UIEventRecord& event);

// What every box with a native window does with an event whatever the
// window: mouse input it does not take goes on, a resize while the window
// is open keeps the focus coming back to the box, the wheel and the moves,
// releases and menus of the mouse end there, losing the focus repaints, and
// a press releases the mouse. True when the event ends there.
bool HandleNativeFieldEvent(CLabelUI& box, UIEventRecord& event, bool hasWindow);

// `Owner` has a public ForgetNativeWindow() that drops its reference.
template <class Owner>
class CNativeFieldWnd : public CWindowWnd {
public:
    // The owner is going away: forget it, and end the window and this object.
    void DetachAndDestroy() {
        owner_ = nullptr;
        if (IsWindow(GetHWND())) {
            DestroyWindow(GetHWND());
        } else {
            delete this;
        }
    }

    void OnWindowDestroyed(HWND) override {
        if (owner_ != nullptr) owner_->ForgetNativeWindow();
        delete this;
    }

    Owner* GetOwner() const { return owner_; }
    bool IsInitialized() const { return initialized_; }

protected:
    Owner* owner_ = nullptr;
    bool initialized_ = false;
};

// Makes the owner's native window object when there is none and opens it;
// a window that cannot be made leaves no object behind (`window` is null).
template <class Window, class Owner>
void OpenNativeWindow(Window*& window, Owner* owner) {
    if (window == nullptr) window = new Window();
    window->Init(owner);
    // A failed creation may have ended the object already, through its owner.
    if (window != nullptr && window->GetHWND() == nullptr) {
        window->DetachAndDestroy();
        window = nullptr;
    }
}

}  // namespace Wui
