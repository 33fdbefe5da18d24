/*
 * Holds what the native-field boxes share whatever their window type: cutting a rectangle to the
 * part the ancestors leave visible, and a common first pass over events. HandleNativeFieldEvent
 * begins with PassOnIgnoredMouse; a false result leaves the event to the caller.
 */
#include "framework/extra/UINativeField.h"

#include "framework/core/UIPaintManager.h"

namespace Wui {

RECT ClipToAncestors(const CControlUI& control, RECT rect) {
    for (const CControlUI* ancestor = control.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        const RECT client = ancestor->GetClientPos();
        // The rectangle shrinks step by step: 10 to 50 in a client area of 0 to 30 leaves 10 to
        // 30, and a next ancestor starting at 35 leaves nothing, which ends the walk.
        if (!ancestor->IsVisible() || !IntersectRect(&rect, &rect, &client)) return RECT{};
    }
    return rect;
}

bool PassOnIgnoredMouse(CLabelUI& box, UIEventRecord& event) {
    if (box.IsMouseEnabled() || !IsMouseEvent(event.type)) return false;
    if (box.GetParent() != nullptr) {
        box.GetParent()->HandleEvent(event);
    } else {
        // The qualified name avoids the virtual call, which would run the box's own override and
        // could come straight back here.
        box.CLabelUI::HandleEvent(event);
    }
    return true;
}

bool HandleNativeFieldEvent(CLabelUI& box, UIEventRecord& event, bool hasWindow) {
    if (PassOnIgnoredMouse(box, event)) return true;
    CPaintManagerUI* manager = box.GetManager();
    switch (event.type) {
        case UIEventType::WindowSize:
            if (hasWindow && manager != nullptr) manager->SetPendingFocus(&box);
            return false;
        case UIEventType::ScrollWheel:
            return hasWindow;
        case UIEventType::KillFocus:
            if (box.IsEnabled()) box.Invalidate();
            return false;
        case UIEventType::ButtonDown:
        case UIEventType::RightButtonDown:
        case UIEventType::DoubleClick:
            if (box.IsEnabled() && manager != nullptr) manager->ReleaseCapture();
            return false;
        case UIEventType::MouseMove:
        case UIEventType::ButtonUp:
        case UIEventType::ContextMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace Wui
