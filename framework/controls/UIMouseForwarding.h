#pragma once
// A control that takes no mouse input hands its mouse events to its parent
// (or, without one, to its base class's handling).
#include "framework/core/UIControl.h"

namespace Wui {

// True when the event went elsewhere; `Base` is the class whose handling
// takes it when there is no parent.
template <typename Base, typename Control>
bool HandMouseToParent(Control& control, UIEventRecord& event) {
    if (control.IsMouseEnabled() || !IsMouseEvent(event.type)) return false;
    if (CControlUI* parent = control.GetParent()) {
        parent->HandleEvent(event);
    } else {
        control.Base::HandleEvent(event);
    }
    return true;
}

}  // namespace Wui
