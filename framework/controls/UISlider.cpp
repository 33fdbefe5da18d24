/*
 * Lets the user set a progress value by dragging a thumb, clicking or turning the wheel.
 * HandleEvent turns mouse points into values through ValueAt and stores them, while GetThumbRect
 * goes the other way, from value to thumb position, for hit testing and painting. The captured bit
 * in state_ marks a drag: it is set on press, cleared on release, and keeps wheel steps and
 * SetValueUnlessDragging from changing the value meanwhile. Listeners hear "movevaluechanged"
 * during a drag if asked for, and "valuechanged" on release or a wheel turn.
 */
#include "framework/controls/UISlider.h"

#include <cwchar>

#include "framework/controls/UIMouseForwarding.h"
#include "framework/controls/UIStateImages.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

}  // namespace

CControlUI* CSliderUI::CreateInstance() { return new CSliderUI(); }

const wchar_t* CSliderUI::GetClassName() const { return L"SliderUI"; }

void* CSliderUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsName(name, L"Slider")) return this;
    return CProgressUI::GetInterfaceByName(name);
}

void CSliderUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    // Disabling in mid-drag must end the drag here, because a disabled slider does not handle the
    // button release that would clear the captured bit.
    if (!IsEnabled()) state_ = 0;
}

SIZE CSliderUI::GetThumbSize() const { return SIZE{Scale(thumbSize_.cx), Scale(thumbSize_.cy)}; }

RECT CSliderUI::GetThumbRect() const { return SliderThumbRect(GetPos(), GetThumbSize(), GetRange(), IsHorizontal()); }

RECT CSliderUI::GetForeRect() {
    const SIZE thumb = GetThumbSize();
    // Works from the size alone, so the fill is relative to the control's corner, unlike the thumb
    // rectangle, which is built from the control's position.
    return SliderFillRect(SIZE{GetWidth(), GetHeight()}, GetRange(), IsHorizontal(),
                          IsHorizontal() ? thumb.cx : thumb.cy);
}

int CSliderUI::ValueAt(POINT point, bool singlePrecision) const {
    return SliderValueAt(GetPos(), GetThumbSize(), GetRange(), IsHorizontal(), point, singlePrecision);
}

// For values that come from the program, such as playback progress: they are dropped during a
// drag, so the thumb does not jump away from the mouse.
void CSliderUI::SetValueUnlessDragging(int value) {
    if ((state_ & kStateCaptured) == 0) SetValue(value);
}

void CSliderUI::HandleEvent(UIEventRecord& event) {
    if (HandMouseToParent<CLabelUI>(*this, event)) return;
    CPaintManagerUI* manager = GetManager();
    auto notify = [&](const wchar_t* type) {
        if (manager != nullptr) manager->SendNotify(this, type);
    };
    const auto inRange = [&](int value) { return value >= GetMinValue() && value <= GetMaxValue(); };
    switch (event.type) {
        case UIEventType::ButtonDown:
        // The second press of a quick pair arrives as a double click, so it has to start a drag
        // too.
        case UIEventType::DoubleClick:
            if (!IsEnabled()) break;
            state_ |= kStateCaptured;
            // A press moves the value without a "valuechanged"; that notification follows on
            // release, even if the value is then the same.
            if (const int value = ValueAt(event.mouse, true); value != GetValue() && inRange(value)) {
                StoreValue(value);
                Invalidate();
            }
            UpdateText();
            return;
        case UIEventType::ButtonUp:
        case UIEventType::RightButtonUp:
            if (!IsEnabled()) break;
            state_ &= ~kStateCaptured;
            if (const int value = ValueAt(event.mouse, false); inRange(value)) {
                StoreValue(value);
                notify(L"valuechanged");
                Invalidate();
            }
            UpdateText();
            return;
        case UIEventType::ContextMenu:
            return;
        case UIEventType::ScrollWheel:
            if (!IsEnabled()) break;
            if ((state_ & kStateCaptured) == 0) {
                // A low word of 0 steps up, anything else steps down: with a value of 40 and a
                // step of 10 the result is 50 or 30.
                SetValue(LOWORD(event.wParam) == 0 ? GetValue() + step_ : GetValue() - step_);
            }
            notify(L"valuechanged");
            return;
        case UIEventType::MouseMove: {
            if ((state_ & kStateCaptured) != 0) {
                StoreValue(ValueAt(event.mouse, true));
                if (sendMove_) {
                    UpdateText();
                    notify(L"movevaluechanged");
                }
                Invalidate();
            }
            // Fetched after the drag has stored its value, so the hot test uses the thumb's new
            // place.
            const RECT thumb = GetThumbRect();
            state_ = WithStateBits(state_, kStateHot, IsEnabled() && PtInRect(&thumb, event.mouse));
            Invalidate();
            return;
        }
        case UIEventType::SetCursor:
            if (IsEnabled()) {
                ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return;
            }
            break;
        case UIEventType::MouseLeave:
            if (IsEnabled()) {
                // Only the hot bit goes. A drag stays in force when the mouse leaves the slider.
                state_ &= ~kStateHot;
                Invalidate();
                return;
            }
            break;
        default:
            break;
    }
    CControlUI::HandleEvent(event);
}

void CSliderUI::SetThumbImage(const wchar_t* image) { SetImageText(*this, thumbImage_, image); }
void CSliderUI::SetThumbHotImage(const wchar_t* image) { SetImageText(*this, thumbHotImage_, image); }
void CSliderUI::SetThumbPushedImage(const wchar_t* image) { SetImageText(*this, thumbPushedImage_, image); }

void CSliderUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsName(name, L"thumbimage")) {
        SetThumbImage(value);
    } else if (IsName(name, L"thumbhotimage")) {
        SetThumbHotImage(value);
    } else if (IsName(name, L"thumbpushedimage")) {
        SetThumbPushedImage(value);
    } else if (IsName(name, L"thumbsize")) {
        // Starts from the current size, so a part the value does not supply keeps its old measure.
        LONG size[2] = {thumbSize_.cx, thumbSize_.cy};
        ReadIntegers(value, size, 2);
        SetThumbSize(SIZE{size[0], size[1]});
    } else if (IsName(name, L"step")) {
        SetChangeStep(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"sendmove")) {
        SetSendMove(IsTrueText(value));
    } else {
        CProgressUI::SetAttribute(name, value);
    }
}

void CSliderUI::PaintForegroundImage(HDC dc) {
    CProgressUI::PaintForegroundImage(dc);
    RECT thumb = GetThumbRect();
    // Image destinations are relative to the control. With the control at 100,50, a thumb at
    // 140,50,150,70 becomes 40,0,50,20.
    OffsetRect(&thumb, -GetX(), -GetY());
    thumbModifier_.Format(L"dest='%d,%d,%d,%d'", thumb.left, thumb.top, thumb.right, thumb.bottom);
    // A drag outranks hovering. If the chosen image is not set or cannot be drawn, the plain thumb
    // image is used, so a slider with just that one image still shows a thumb in each state.
    const CUIString* image = (state_ & kStateCaptured) != 0 ? &thumbPushedImage_
                             : (state_ & kStateHot) != 0    ? &thumbHotImage_
                                                            : nullptr;
    if (image != nullptr && !image->IsEmpty() && DrawImageSpec(dc, image->GetData(), thumbModifier_.GetData())) {
        return;
    }
    if (!thumbImage_.IsEmpty()) DrawImageSpec(dc, thumbImage_.GetData(), thumbModifier_.GetData());
}

}  // namespace Wui
