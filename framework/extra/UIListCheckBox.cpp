/*
 * Gives a control a check box that is not a control of its own. ReactAsCheckBox turns mouse events
 * into state bits, and UIListCheckBoxLook holds the images and size, places the box in a cell and
 * paints it. The caller owns the state word and passes the same one to both, along with the box
 * rectangle. The returned change tells it whether nothing happened, only the look changed, or the
 * check mark flipped.
 */
#include "framework/extra/UIListCheckBox.h"

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

constexpr int kBoxIndent = 6;

UINT WithBits(UINT state, UINT bits, bool on, UICheckBoxChange& change) {
    const UINT changed = WithStateBits(state, bits, on);
    // Only kNone is raised, so a kToggled set earlier in the same event survives the clearing of
    // the bits that follows.
    if (changed != state && change == UICheckBoxChange::kNone) change = UICheckBoxChange::kChanged;
    return changed;
}

}  // namespace

// A press inside the box captures it, and only a release inside then flips the selection. Press,
// drag out and release leaves the selection alone and reports kChanged, because the captured bit
// was cleared.
UICheckBoxChange ReactAsCheckBox(UINT& state, const UIEventRecord& event, const RECT& box) {
    const bool inside = PtInRect(&box, event.mouse) != FALSE;
    const bool captured = (state & kStateCaptured) != 0;
    UICheckBoxChange change = UICheckBoxChange::kNone;
    switch (event.type) {
        case UIEventType::ButtonDown:
        // The second press of a fast pair arrives as a double-click; unless it captured too, its
        // release would be ignored.
        case UIEventType::DoubleClick:
            if (inside) state = WithBits(state, kStatePushed | kStateCaptured, true, change);
            break;
        case UIEventType::MouseMove:
            // While captured, moving in and out shows the box pushed or released; otherwise it
            // only changes the hot bit.
            state = WithBits(state, captured ? kStatePushed : kStateHot, inside, change);
            break;
        case UIEventType::MouseEnter:
            if (inside) state = WithBits(state, kStateHot, true, change);
            break;
        case UIEventType::MouseLeave:
            state = WithBits(state, kStateHot, false, change);
            break;
        case UIEventType::ButtonUp:
            // A release whose press began outside the box has no effect.
            if (!captured) break;
            if (inside) {
                state ^= kStateSelected;
                change = UICheckBoxChange::kToggled;
            }
            state = WithBits(state, kStatePushed | kStateCaptured, false, change);
            break;
        default:
            break;
    }
    return change;
}

// Returns true when the name belongs to the check box, even if its value was not used, and false
// so that the caller can try the name elsewhere.
bool UIListCheckBoxLook::SetAttribute(const wchar_t* name, const wchar_t* value) {
    struct Image {
        const wchar_t* name;
        CUIString* field;
    };
    const Image images[] = {
        {L"checkboxnormalimage", &normal_},     {L"checkboxhotimage", &hot_},
        {L"checkboxpushedimage", &pushed_},     {L"checkboxfocusedimage", &focused_},
        {L"checkboxdisabledimage", &disabled_}, {L"checkboxselectedimage", &selected_},
        {L"checkboxforeimage", &fore_},
    };
    for (const Image& image : images) {
        if (!IsAttributeName(name, image.name)) continue;
        image.field->Assign(value);
        return true;
    }
    LONG* length = IsAttributeName(name, L"checkboxwidth")    ? &size_.cx
                   : IsAttributeName(name, L"checkboxheight") ? &size_.cy
                                                               : nullptr;
    if (length == nullptr) return false;
    const int read = ReadInteger(value);
    // A negative size keeps the previous one.
    if (read >= 0) *length = read;
    return true;
}

SIZE UIListCheckBoxLook::GetSize(const CControlUI& control) const {
    CPaintManagerUI* manager = control.GetManager();
    if (manager == nullptr) return size_;
    // The stored size stays unscaled and is scaled at each call, so a changed scale needs no
    // update here.
    return SIZE{manager->GetDpiScaler()->Scale(size_.cx), manager->GetDpiScaler()->Scale(size_.cy)};
}

RECT UIListCheckBoxLook::Place(const CControlUI& control, const RECT& cell) const {
    const SIZE size = GetSize(control);
    CPaintManagerUI* manager = control.GetManager();
    const LONG left = cell.left + (manager != nullptr ? manager->GetDpiScaler()->Scale(kBoxIndent) : kBoxIndent);
    // Centres the box: a cell from 10 to 40 with a box 16 high gives 10 + (30 - 16) / 2 = 17. A
    // box taller than the cell sticks out above and below.
    const LONG top = cell.top + (cell.bottom - cell.top - size.cy) / 2;
    return RECT{left, top, left + size.cx, top + size.cy};
}

bool UIListCheckBoxLook::Draw(CControlUI& control, HDC dc, const CUIString& image, const RECT& box) const {
    if (image.IsEmpty()) return false;
    const RECT& pos = control.GetPos();
    CUIString dest;
    // The destination is relative to the control's corner: a box at 106 in a control starting at
    // 100 is written as 6.
    dest.Format(L"dest='%d,%d,%d,%d'", box.left - pos.left, box.top - pos.top, box.right - pos.left,
                box.bottom - pos.top);
    return control.DrawImageSpec(dc, image.GetData(), dest.GetData());
}

void UIListCheckBoxLook::Paint(CControlUI& control, HDC dc, UINT& state, const RECT& box) const {
    state &= ~kStatePushed;
    // A selected box with its own image ignores the hot, focused and disabled looks. If that image
    // is not drawn, painting goes on as for an unselected box.
    if ((state & kStateSelected) != 0 && Draw(control, dc, selected_, box)) {
        Draw(control, dc, fore_, box);
        return;
    }
    // ReactAsCheckBox does not maintain these two bits, so they are taken from the control at
    // painting time.
    state = WithStateBits(state, kStateFocused, control.IsFocused());
    state = WithStateBits(state, kStateDisabled, !control.IsEnabled());
    const CUIString* chosen = ChooseStateImage({{(state & kStateDisabled) != 0, disabled_},
                                                {(state & kStatePushed) != 0, pushed_},
                                                {(state & kStateHot) != 0, hot_},
                                                {(state & kStateFocused) != 0, focused_}});
    if (chosen != nullptr && Draw(control, dc, *chosen, box)) return;
    // Each image is a fallback for the one before: state image, then normal, then the fore image
    // alone.
    if (Draw(control, dc, normal_, box)) return;
    Draw(control, dc, fore_, box);
}

}  // namespace Wui
