#include "framework/extra/UINativeField.h"

namespace Wui {

RECT ClipToAncestors(const CControlUI& control, RECT rect) {
    for (const CControlUI* ancestor = control.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        const RECT client = ancestor->GetClientPos();
        if (!ancestor->IsVisible() || !IntersectRect(&rect, &rect, &client)) return RECT{};
    }
    return rect;
}

bool PassOnIgnoredMouse(CLabelUI& box, UIEventRecord& event) {
    if (box.IsMouseEnabled() || !IsMouseEvent(event.type)) return false;
    if (box.GetParent() != nullptr) {
        box.GetParent()->HandleEvent(event);
    } else {
        box.CLabelUI::HandleEvent(event);
    }
    return true;
}

}  // namespace Wui
