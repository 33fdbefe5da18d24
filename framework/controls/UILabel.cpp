/*
 * Stores one text with its font, colours, padding and DrawText format, and uses the same format
 * for measuring and for painting. Most changes that can alter the size mark the measurement as
 * stale; GetDesiredSize measures again when it is stale or when the sizes it was made for differ,
 * and otherwise returns the kept result. Painting takes the default colours first and then draws
 * within the padded rectangle.
 */
#include "framework/controls/UILabel.h"

#include <algorithm>
#include <cwchar>

#include "framework/controls/UIControlText.h"
#include "framework/controls/UITextStyleWords.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

}  // namespace

// The first measurement is never skipped: nothing has been measured yet.
CLabelUI::CLabelUI() : measurementStale_(true) {}

CControlUI* CLabelUI::CreateInstance() { return new CLabelUI(); }

const wchar_t* CLabelUI::GetClassName() const { return L"LabelUI"; }

void* CLabelUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsName(name, L"Label")) return this;
    // Names the label does not know go down to the base class, so a label also answers to its base
    // interfaces.
    return CControlUI::GetInterfaceByName(name);
}

UINT CLabelUI::GetInputFlags() const { return IsEnabled() ? kInputSetCursor : 0u; }

void CLabelUI::SetText(const wchar_t* text) {
    CControlUI::SetText(text);
    measurementStale_ = true;
    // The text influences the layout only when a side is computed from it; otherwise the parent
    // need not arrange its children again.
    if (autoCalcWidth_ || autoCalcHeight_) RequestParentLayout();
}

// The two focus events end here after setting the flag; the rest goes to the base class.
void CLabelUI::HandleEvent(UIEventRecord& event) {
    if (event.type == UIEventType::SetFocus) {
        SetFocused(true);
        return;
    }
    if (event.type == UIEventType::KillFocus) {
        SetFocused(false);
        return;
    }
    CControlUI::HandleEvent(event);
}

bool CLabelUI::IsAutoCalcWidth() const { return autoCalcWidth_; }
void CLabelUI::SetAutoCalcWidth(bool on) { autoCalcWidth_ = on; }
bool CLabelUI::IsAutoCalcHeight() const { return autoCalcHeight_; }
void CLabelUI::SetAutoCalcHeight(bool on) { autoCalcHeight_ = on; }

void CLabelUI::SetTextColor(DWORD color) {
    // Colours do not change the size, so the measurement stays valid here, unlike in SetFont.
    textColor_ = color;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD color) {
    disabledTextColor_ = color;
    Invalidate();
}

void CLabelUI::SetFont(int id) {
    font_ = id;
    measurementStale_ = true;
    Invalidate();
}

// Scaling happens on reading, and textPadding_ keeps the unscaled numbers. Code that adds the
// padding to scaled sizes must use this method and not the field.
CUIRect CLabelUI::GetTextPadding() const {
    return CUIRect(Scale(textPadding_.left), Scale(textPadding_.top), Scale(textPadding_.right),
                   Scale(textPadding_.bottom));
}

void CLabelUI::SetTextPadding(const RECT& padding) {
    textPadding_ = padding;
    measurementStale_ = true;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool on) {
    if (showHtml_ == on) return;
    showHtml_ = on;
    measurementStale_ = true;
    Invalidate();
}

void CLabelUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsName(name, L"align")) {
        textStyle_ = ApplyStyleWords(value, textStyle_, kHorizontalAlignWords);
    } else if (IsName(name, L"valign")) {
        textStyle_ = ApplyStyleWords(value, textStyle_, kLabelVerticalAlignWords);
    } else if (IsName(name, L"endellipsis")) {
        textStyle_ = SetStyleBits(textStyle_, DT_END_ELLIPSIS, IsTrueText(value));
    } else if (IsName(name, L"pathellipsis")) {
        textStyle_ = SetStyleBits(textStyle_, DT_PATH_ELLIPSIS, IsTrueText(value));
    } else if (IsName(name, L"wordbreak")) {
        textStyle_ = ApplyWordBreak(textStyle_, IsTrueText(value));
    } else if (IsName(name, L"noprefix")) {
        textStyle_ = SetStyleBits(textStyle_, DT_NOPREFIX, IsTrueText(value));
    } else if (IsName(name, L"font")) {
        SetFont(static_cast<int>(std::wcstol(value, nullptr, 10)));
    } else if (IsName(name, L"textcolor")) {
        SetTextColor(ParseColorText(value));
    } else if (IsName(name, L"disabledtextcolor")) {
        SetDisabledTextColor(ParseColorText(value));
    } else if (IsName(name, L"textpadding")) {
        // The order is left, top, right, bottom: "4,3,4,3" leaves 4 at the sides and 3 above and
        // below.
        LONG padding[4] = {0, 0, 0, 0};
        ReadIntegers(value, padding, 4);
        SetTextPadding(RECT{padding[0], padding[1], padding[2], padding[3]});
    } else if (IsName(name, L"showhtml")) {
        SetShowHtml(IsTrueText(value));
    } else if (IsName(name, L"autocalcwidth")) {
        SetAutoCalcWidth(IsTrueText(value));
    } else if (IsName(name, L"autocalcheight")) {
        SetAutoCalcHeight(IsTrueText(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

int CLabelUI::GetFontHeight(int font) const {
    CPaintManagerUI* manager = GetManager();
    // Without a manager there are no fonts to ask, and the height counts as 0.
    return manager != nullptr ? manager->GetFontInfoById(font)->metrics.tmHeight : 0;
}

SIZE CLabelUI::GetDesiredSize(SIZE available) {
    const SIZE fixed = GetFixedSize();
    // With both sides fixed the text does not matter and nothing is measured.
    if (fixed.cx >= 1 && fixed.cy >= 1) return fixed;
    // The fixed size bounds the measurement as much as the size offered.
    if (available.cx != measuredFor_.cx || available.cy != measuredFor_.cy || fixed.cx != measuredFixed_.cx ||
        fixed.cy != measuredFixed_.cy) {
        measurementStale_ = true;
    }
    if (measurementStale_) measured_ = Measure(available);
    // Measure clears the stale mark itself and records the sizes it worked with, so that the next
    // call can compare against them.
    return measured_;
}

// Fills in the sides that are not fixed. A side that is neither fixed nor computed stays 0.
SIZE CLabelUI::Measure(SIZE available) {
    const CUIString text = GetText();
    measurementStale_ = false;
    measuredFor_ = available;
    measuredFixed_ = GetFixedSize();
    SIZE size = measuredFixed_;
    const CUIRect padding = GetTextPadding();
    if ((textStyle_ & DT_SINGLELINE) != 0) {
        // A font 16 high with a padding of 3 above and below gives 16 + 3 + 3 + 8 = 30.
        if (size.cy == 0) size.cy = GetFontHeight(font_) + padding.top + padding.bottom + 8;
        if (size.cx == 0 && autoCalcWidth_) {
            // The width of 9999 is room enough for the line to be measured at its full length. The
            // padding is added afterwards because the rectangle measured here does not contain it.
            const RECT measured = MeasureText(text, RECT{0, 0, 9999, size.cy});
            size.cx = measured.right - measured.left + Scale(textPadding_.left + textPadding_.right);
        }
    } else if (size.cy == 0 && autoCalcHeight_) {
        // Without a fixed width the text wraps within the width offered.
        const int width = size.cx > 0 ? size.cx : available.cx;
        // A width of 200 with 4 at each side gives a rectangle from 4 to 196, so the text wraps at
        // 192. The maximum keeps the right edge from falling left of the left one when the padding
        // is wider than the control.
        const RECT measured =
            MeasureText(text, RECT{padding.left, 0, std::max<LONG>(padding.left, width - padding.right), 9999});
        size.cy = measured.bottom - measured.top + padding.top + padding.bottom;
    }
    return size;
}

// Works on a copy of the rectangle, which DT_CALCRECT turns into the text's extent; nothing is
// drawn, so the colour may be 0. The horizontal alignment is left out because it does not affect
// the extent. Without a manager the result is empty and just the padding counts.
RECT CLabelUI::MeasureText(const CUIString& text, RECT rect) {
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return RECT{};
    const UINT format = (textStyle_ & ~(DT_CENTER | DT_RIGHT)) | DT_CALCRECT;
    DrawControlText(manager->GetPaintContext(), manager, rect, text.GetData(), 0, font_, format, showHtml_);
    return rect;
}

void CLabelUI::TakeDefaultColors() {
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return;
    // Zero means "not set", so the colour getters return 0 until a first paint under a manager has
    // filled the fields.
    if (textColor_ == 0) textColor_ = manager->GetDefaultFontColor();
    if (disabledTextColor_ == 0) disabledTextColor_ = manager->GetDefaultDisabledColor();
}

RECT CLabelUI::GetTextRect() const { return ShrinkRect(GetPos(), GetTextPadding()); }

void CLabelUI::DrawLabelText(HDC dc, RECT rect, const wchar_t* text, DWORD color, int font) {
    DrawControlText(dc, GetManager(), rect, text, color, font, textStyle_, showHtml_);
}

void CLabelUI::PaintText(HDC dc) {
    // This comes before the test for an empty text, so the colours are filled in even when there
    // is nothing to draw.
    TakeDefaultColors();
    const CUIString text = GetText();
    if (text.IsEmpty()) return;
    DrawLabelText(dc, GetTextRect(), text.GetData(), IsEnabled() ? textColor_ : disabledTextColor_, font_);
}

}  // namespace Wui
