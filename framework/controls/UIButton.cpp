/*
 * Turns mouse, focus and key events into bits of state_, from which the paint methods pick
 * colours, images, text colour and font. A press inside sets the pushed and captured bits, moves
 * update the pushed one, and a release inside ends in Activate(), the path the space and return
 * keys take as well. Activate() sends the click first and then switches the bound tab page. Focus
 * is read from the control again at paint time, so a focus event only has to ask for a repaint. A
 * sprite is cut into the single state images by the first paint that finds no normal image.
 */
#include "framework/controls/UIButton.h"

#include <cwchar>

#include "framework/controls/UIMouseForwarding.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UITabLayout.h"

namespace Wui {

namespace {

// Compares without regard to case. Neither argument may be null, so the callers test the name
// first.
bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

// Reads the leading decimal number: "12px" gives 12, and text that starts with no number gives 0.
int ReadInt(const wchar_t* value) { return static_cast<int>(std::wcstol(value, nullptr, 10)); }

}  // namespace

// DT_VCENTER has an effect only together with DT_SINGLELINE, so the two flags have to stay paired.
CButtonUI::CButtonUI() { SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE); }

CControlUI* CButtonUI::CreateInstance() { return new CButtonUI(); }

const wchar_t* CButtonUI::GetClassName() const { return L"ButtonUI"; }

void* CButtonUI::GetInterfaceByName(const wchar_t* name) {
    // The pointer travels as void*, so whoever asks for "Button" must cast it back to CButtonUI*
    // and to no other base.
    if (name != nullptr && IsName(name, L"Button")) return this;
    return CLabelUI::GetInterfaceByName(name);
}

UINT CButtonUI::GetInputFlags() const {
    // The tab stop depends on the keyboard setting and the cursor on the enabled state; either
    // flag can be present without the other.
    return (IsKeyboardEnabled() ? kInputTabStop : 0u) | (IsEnabled() ? kInputSetCursor : 0u);
}

bool CButtonUI::Activate() {
    // The label decides first whether activation is possible at all; if it refuses, there is
    // neither a notification nor a page change.
    if (!CLabelUI::Activate()) return false;
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return true;
    // Listeners hear of the click before the page changes, so a handler still finds the old page
    // selected.
    manager->SendNotify(this, L"click");
    SelectBoundTabPage();
    return true;
}

// The bound name selects a page only of a control that is a tab layout.
void CButtonUI::SelectBoundTabPage() {
    CPaintManagerUI* manager = GetManager();
    // A binding needs both halves, a layout name and an index of 0 or more; with either one
    // missing the click selects nothing.
    if (manager == nullptr || bindTabLayoutName_.IsEmpty() || bindTabIndex_ < 0) return;
    // The name is looked up on each activation and no pointer is kept, so the layout may be
    // created after the button.
    CControlUI* bound = manager->FindControlByName(bindTabLayoutName_.GetData());
    if (bound == nullptr) return;
    if (auto* tabs = static_cast<CTabLayoutUI*>(bound->GetInterfaceByName(L"TabLayout"))) {
        tabs->SelectItem(bindTabIndex_);
    }
}

void CButtonUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    // The bit comes from IsEnabled() and not from the argument, so this line must stay after the
    // base call.
    state_ = WithStateBits(state_, kStateDisabled, !IsEnabled());
}

void CButtonUI::HandleEvent(UIEventRecord& event) {
    // A true result means the event is finished here, before any state bit of this button changes.
    if (HandMouseToParent<CLabelUI>(*this, event)) return;
    CPaintManagerUI* manager = GetManager();
    // PtInRect leaves out the right and bottom edges: with left 10 and right 50, x = 49 is inside
    // and x = 50 is not.
    const bool inside = PtInRect(&GetPos(), event.mouse) != FALSE;
    switch (event.type) {
        case UIEventType::SetFocus:
        case UIEventType::KillFocus:
            // No bit is set here, because RefreshFocusAndEnabledBits() reads the focus again when
            // the button is painted.
            Invalidate();
            break;
        case UIEventType::KeyDown:
            if (IsKeyboardEnabled() && (event.key == VK_SPACE || event.key == VK_RETURN)) {
                Activate();
                // Returning keeps a key that has activated the button from reaching the label as
                // well; other keys go on to it.
                return;
            }
            break;
        case UIEventType::ButtonDown:
        case UIEventType::DoubleClick:
            if (inside && IsEnabled()) {
                // Captured records that the press began on this button, pushed that it looks
                // pressed now. They part when the mouse is dragged off the button.
                state_ |= kStatePushed | kStateCaptured;
                Invalidate();
                if (IsRichEvent() && manager != nullptr) manager->SendNotify(this, L"buttondown");
            }
            return;
        case UIEventType::MouseMove:
            if ((state_ & kStateCaptured) != 0) {
                // Dragging out releases the look and dragging back in restores it, while the
                // captured bit stays set until the button goes up.
                state_ = WithStateBits(state_, kStatePushed, inside);
                Invalidate();
            }
            return;
        case UIEventType::ButtonUp:
            // A release whose press began elsewhere finds no captured bit and is ignored.
            if ((state_ & kStateCaptured) != 0) {
                // Both bits are cleared before Activate(), so a click handler that reads
                // GetButtonState() sees the button already released.
                state_ &= ~(kStatePushed | kStateCaptured);
                Invalidate();
                if (inside) Activate();
            }
            return;
        case UIEventType::ContextMenu:
            if (IsMenuEnabled() && manager != nullptr) {
                manager->SendNotify(this, L"menu", event.wParam, event.lParam);
            }
            return;
        case UIEventType::MouseEnter:
        case UIEventType::MouseLeave:
            // A disabled button ignores entering and leaving alike, so its hot bit stays as it
            // was.
            if (IsEnabled()) {
                const bool entering = event.type == UIEventType::MouseEnter;
                state_ = WithStateBits(state_, kStateHot, entering);
                Invalidate();
                if (IsRichEvent() && manager != nullptr) {
                    manager->SendNotify(this, entering ? L"mouseenter" : L"mouseleave");
                }
            }
            // Unlike the presses and moves above, which return, entering and leaving are passed on
            // to the label too.
            break;
        default:
            break;
    }
    CLabelUI::HandleEvent(event);
}

const wchar_t* CButtonUI::GetNormalImage() const { return normalImage_.GetData(); }
void CButtonUI::SetNormalImage(const wchar_t* image) { SetImageText(*this, normalImage_, image); }
const wchar_t* CButtonUI::GetHotImage() const { return hotImage_.GetData(); }
void CButtonUI::SetHotImage(const wchar_t* image) { SetImageText(*this, hotImage_, image); }
const wchar_t* CButtonUI::GetPushedImage() const { return pushedImage_.GetData(); }
void CButtonUI::SetPushedImage(const wchar_t* image) { SetImageText(*this, pushedImage_, image); }
const wchar_t* CButtonUI::GetFocusedImage() const { return focusedImage_.GetData(); }
void CButtonUI::SetFocusedImage(const wchar_t* image) { SetImageText(*this, focusedImage_, image); }
const wchar_t* CButtonUI::GetDisabledImage() const { return disabledImage_.GetData(); }
void CButtonUI::SetDisabledImage(const wchar_t* image) { SetImageText(*this, disabledImage_, image); }
const wchar_t* CButtonUI::GetHotForeImage() const { return hotForeImage_.GetData(); }
void CButtonUI::SetHotForeImage(const wchar_t* image) { SetImageText(*this, hotForeImage_, image); }
const wchar_t* CButtonUI::GetPushedForeImage() const { return pushedForeImage_.GetData(); }
void CButtonUI::SetPushedForeImage(const wchar_t* image) { SetImageText(*this, pushedForeImage_, image); }
const wchar_t* CButtonUI::GetStateImage() const { return stateImage_.GetData(); }

// The normal image is emptied so that the sprite is cut again.
void CButtonUI::SetStateImage(const wchar_t* image) {
    normalImage_.Empty();
    SetImageText(*this, stateImage_, image);
}

void CButtonUI::SetHotBkColor(DWORD color) {
    hotBkColor_ = color;
    Invalidate();
}

void CButtonUI::SetPushedBkColor(DWORD color) {
    pushedBkColor_ = color;
    Invalidate();
}

void CButtonUI::SetDisabledBkColor(DWORD color) {
    disabledBkColor_ = color;
    Invalidate();
}

void CButtonUI::SetHotFont(int id) {
    hotFont_ = id;
    Invalidate();
}

void CButtonUI::SetPushedFont(int id) {
    pushedFont_ = id;
    Invalidate();
}

void CButtonUI::SetFocusedFont(int id) {
    focusedFont_ = id;
    Invalidate();
}

void CButtonUI::SetStateCount(int count) {
    stateCount_ = count;
    Invalidate();
}

void CButtonUI::BindTabIndex(int index) {
    // A negative index is ignored and leaves an earlier binding in place.
    if (index >= 0) bindTabIndex_ = index;
}

void CButtonUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    // From here on value can be used without a test; a missing value acts like empty text, which
    // ReadInt turns into 0.
    if (value == nullptr) value = L"";
    struct BorderColor {
        const wchar_t* name;
        DWORD CButtonUI::*field;
    };
    // These three names count only as written here.
    static const BorderColor kBorderColors[] = {
        {L"hotbordercolor", &CButtonUI::hotBorderColor_},
        {L"pushedbordercolor", &CButtonUI::pushedBorderColor_},
        {L"disabledbordercolor", &CButtonUI::disabledBorderColor_},
    };
    if (IsName(name, L"normalimage")) {
        SetNormalImage(value);
    } else if (IsName(name, L"hotimage")) {
        SetHotImage(value);
    } else if (IsName(name, L"pushedimage")) {
        SetPushedImage(value);
    } else if (IsName(name, L"focusedimage")) {
        SetFocusedImage(value);
    } else if (IsName(name, L"disabledimage")) {
        SetDisabledImage(value);
    } else if (IsName(name, L"hotforeimage")) {
        SetHotForeImage(value);
    } else if (IsName(name, L"pushedforeimage")) {
        SetPushedForeImage(value);
    } else if (IsName(name, L"stateimage")) {
        // Order counts: a normal image given before the sprite is dropped, and one given after it
        // keeps the sprite from being cut.
        SetStateImage(value);
    } else if (IsName(name, L"statecount")) {
        SetStateCount(ReadInt(value));
    } else if (IsName(name, L"bindtabindex")) {
        BindTabIndex(ReadInt(value));
    } else if (IsName(name, L"bindtablayoutname")) {
        BindTabLayoutName(value);
    } else if (IsName(name, L"hotbkcolor")) {
        SetHotBkColor(ParseColorText(value));
    } else if (IsName(name, L"pushedbkcolor")) {
        SetPushedBkColor(ParseColorText(value));
    } else if (IsName(name, L"disabledbkcolor")) {
        SetDisabledBkColor(ParseColorText(value));
    } else if (IsName(name, L"hottextcolor")) {
        SetHotTextColor(ParseColorText(value));
    } else if (IsName(name, L"pushedtextcolor")) {
        SetPushedTextColor(ParseColorText(value));
    } else if (IsName(name, L"focusedtextcolor")) {
        SetFocusedTextColor(ParseColorText(value));
    } else if (IsName(name, L"hotfont")) {
        SetHotFont(ReadInt(value));
    } else if (IsName(name, L"pushedfont")) {
        SetPushedFont(ReadInt(value));
    } else if (IsName(name, L"focuedfont")) {
        SetFocusedFont(ReadInt(value));
    } else {
        for (const BorderColor& border : kBorderColors) {
            // Here case matters, unlike in the chain above: "HotBorderColor" matches no entry and
            // goes on to the label.
            if (std::wcscmp(name, border.name) != 0) continue;
            const DWORD color = ParseColorText(value);
            if (this->*border.field != color) {
                this->*border.field = color;
                Invalidate();
            }
            return;
        }
        CLabelUI::SetAttribute(name, value);
    }
}

void CButtonUI::RefreshFocusAndEnabledBits() {
    // Both bits are derived from the control, so a value put into them by SetButtonState() lasts
    // only until the next refresh.
    state_ = WithStateBits(state_, kStateFocused, IsFocused());
    state_ = WithStateBits(state_, kStateDisabled, !IsEnabled());
}

// Columns 0 to 3 of the sprite are the normal, hot, pushed and disabled
// looks; with two columns the hot look also serves as the pushed one.
void CButtonUI::CutStateSprite() {
    UIDrawInfo sprite;
    SIZE column{};
    // A filled normalImage_ is also the mark that the cut has been done, so the sprite is measured
    // once and not at each paint.
    if (stateImage_.IsEmpty() || !normalImage_.IsEmpty() ||
        !MeasureSprite(GetManager(), stateImage_, stateCount_, sprite, column)) {
        return;
    }
    // Makes the image text for one column; all columns share the size that MeasureSprite returned.
    auto cut = [&](int index) { return SpriteColumn(sprite, index, column.cx, column.cy, false); };
    normalImage_ = cut(0);
    // Pushed takes column 1 for now and column 2 replaces it if there are three. A count of 2
    // gives normal 0, hot 1, pushed 1; a count of 4 gives 0, 1, 2 and disabled 3.
    if (stateCount_ >= 2) hotImage_ = pushedImage_ = cut(1);
    if (stateCount_ >= 3) pushedImage_ = cut(2);
    if (stateCount_ >= 4) disabledImage_ = cut(3);
}

void CButtonUI::PaintStateImage(HDC dc) {
    // The cut comes before the drawing below, which reads the image fields it fills.
    CutStateSprite();
    RefreshFocusAndEnabledBits();
    // Buttons of a disabled window show neither hot nor pushed (an option
    // stays selected).
    CPaintManagerUI* manager = GetManager();
    // This changes state_ itself and not a copy. The captured bit goes too, so a press under way
    // when the window is disabled ends without a click.
    if (manager != nullptr && !IsWindowEnabled(manager->GetWindowHandle())) state_ &= kStateDisabled | kStateSelected;
    DrawStateImage(*this, dc,
                   {{(state_ & kStateDisabled) != 0, disabledImage_},
                    {(state_ & kStatePushed) != 0, pushedImage_},
                    {(state_ & kStateHot) != 0, hotImage_},
                    {(state_ & kStateFocused) != 0, focusedImage_}},
                   normalImage_);
}

void CButtonUI::PaintForegroundImage(HDC dc) {
    // Only one image is tried: a pushed button without a pushed image falls back to the label's
    // image, even if it is hot and has a hot one.
    const CUIString* image = (state_ & kStatePushed) != 0 ? &pushedForeImage_
                             : (state_ & kStateHot) != 0  ? &hotForeImage_
                                                          : nullptr;
    if (image != nullptr && !image->IsEmpty() && DrawImageSpec(dc, image->GetData())) return;
    CLabelUI::PaintForegroundImage(dc);
}

void CButtonUI::PaintBackgroundColor(HDC dc) {
    // The first matching state decides alone, and 0 means no colour of its own. If the button is
    // pushed and hot with only hotBkColor_ set, the result is 0 and the label paints the
    // background.
    const DWORD color = (state_ & kStateDisabled) != 0 ? disabledBkColor_
                        : (state_ & kStatePushed) != 0 ? pushedBkColor_
                        : (state_ & kStateHot) != 0    ? hotBkColor_
                                                       : 0;
    if (color != 0) {
        CUIRenderer::FillRect(dc, GetPaintRect(), AdjustColorByHsl(color));
        return;
    }
    CLabelUI::PaintBackgroundColor(dc);
}

void CButtonUI::PaintBorder(HDC dc) {
    // Chosen as for the background: the strongest state decides, and without a colour for it the
    // label's border is drawn.
    const DWORD color = (state_ & kStateDisabled) != 0 ? disabledBorderColor_
                        : (state_ & kStatePushed) != 0 ? pushedBorderColor_
                        : (state_ & kStateHot) != 0    ? hotBorderColor_
                                                       : 0;
    if (color != 0) {
        PaintBorderInColor(dc, color);
        return;
    }
    CLabelUI::PaintBorder(dc);
}

void CButtonUI::PaintText(HDC dc) {
    RefreshFocusAndEnabledBits();
    TakeDefaultColors();
    const CUIString text = GetText();
    if (text.IsEmpty()) return;
    const bool pushed = (state_ & kStatePushed) != 0;
    const bool hot = (state_ & kStateHot) != 0;
    const bool focused = (state_ & kStateFocused) != 0;
    DWORD color = IsEnabled() ? GetTextColor() : GetDisabledTextColor();
    // Here an unset colour lets the next state have its turn, unlike in the background: a button
    // that is pushed and hot with only hotTextColor_ set gets the hot colour.
    if (pushed && pushedTextColor_ != 0) {
        color = pushedTextColor_;
    } else if (hot && hotTextColor_ != 0) {
        color = hotTextColor_;
    } else if (focused && focusedTextColor_ != 0) {
        color = focusedTextColor_;
    }
    int font = GetFont();
    // The font is chosen apart from the colour, so the two may come from different states. Unset
    // is -1 here, which leaves 0 usable as a font id.
    if (pushed && pushedFont_ != -1) {
        font = pushedFont_;
    } else if (hot && hotFont_ != -1) {
        font = hotFont_;
    } else if (focused && focusedFont_ != -1) {
        font = focusedFont_;
    }
    DrawLabelText(dc, GetTextRect(), text.GetData(), color, font);
}

}  // namespace Wui
