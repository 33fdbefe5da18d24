/*
 * Keeps a value within a minimum and maximum and paints the matching part of the label as filled,
 * by colour and by image. SetValue checks against the current limits, then repaints and refreshes
 * the percentage text. The limits are stored unchecked, so the range may be inconsistent between
 * setters; both paint methods repair it before they compute the filled part.
 */
#include "framework/controls/UIProgress.h"

#include <cwchar>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

int ReadInt(const wchar_t* value) { return static_cast<int>(std::wcstol(value, nullptr, 10)); }

}  // namespace

CProgressUI::CProgressUI() {
    // Defaults for a layout that sets neither; attributes applied later can replace them.
    SetTextStyle(DT_CENTER | DT_SINGLELINE);
    SetFixedHeight(12);
}

CControlUI* CProgressUI::CreateInstance() { return new CProgressUI(); }

const wchar_t* CProgressUI::GetClassName() const { return L"ProgressUI"; }

void* CProgressUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsName(name, L"Progress")) return this;
    return CLabelUI::GetInterfaceByName(name);
}

void CProgressUI::SetValue(int value) {
    // Out-of-range values are dropped, not clamped. With the default maximum of 100, a layout
    // giving value="150" before max="200" keeps the old value, so the limits must come first.
    if (value == value_ || value < minimum_ || value > maximum_) return;
    value_ = value;
    Invalidate();
    UpdateText();
}

void CProgressUI::SetMinValue(int value) {
    // Neither limit setter touches the value or the text: lowering the maximum to 50 with a value
    // of 80 leaves 80 stored until the next paint, and the percentage stays until the next
    // UpdateText.
    minimum_ = value;
    Invalidate();
}

void CProgressUI::SetMaxValue(int value) {
    maximum_ = value;
    Invalidate();
}

void CProgressUI::SetHorizontal(bool on) {
    if (horizontal_ == on) return;
    horizontal_ = on;
    Invalidate();
}

void CProgressUI::SetStretchForeImage(bool on) {
    if (stretchForeImage_ == on) return;
    stretchForeImage_ = on;
    Invalidate();
}

// Turning the text on shows the percentage from the next update on.
void CProgressUI::SetShowText(bool on) {
    if (showText_ == on) return;
    showText_ = on;
    if (!on) SetText(L"");
}

void CProgressUI::UpdateText() {
    if (!showText_) return;
    const float percent = static_cast<float>(value_ - minimum_) * 100.0f / static_cast<float>(RangeLength(GetRange()));
    CUIString text;
    // Rounds to a whole number; the doubled sign prints one literal percent sign.
    text.Format(L"%.0f%%", static_cast<double>(percent));
    SetText(text.GetData());
}

void CProgressUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsName(name, L"hor")) {
        SetHorizontal(IsTrueText(value));
    } else if (IsName(name, L"min")) {
        SetMinValue(ReadInt(value));
    } else if (IsName(name, L"max")) {
        SetMaxValue(ReadInt(value));
    } else if (IsName(name, L"value")) {
        SetValue(ReadInt(value));
    } else if (IsName(name, L"isstretchfore")) {
        SetStretchForeImage(IsTrueText(value));
    } else if (IsName(name, L"showtext")) {
        SetShowText(IsTrueText(value));
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

// The minimum stays fixed while maximum and value give way. It runs during painting, so it stores
// directly and does not call Invalidate, which would request another paint.
void CProgressUI::RestoreRangeInvariant() {
    const UIRangeValue normal = NormalizedRange(GetRange());
    maximum_ = normal.maximum;
    value_ = normal.value;
}

RECT CProgressUI::GetForeRect() {
    return ProgressFillRect(SIZE{GetWidth(), GetHeight()}, GetRange(), horizontal_);
}

void CProgressUI::PaintForegroundColor(HDC dc) {
    if (GetForegroundColor() == 0) return;
    RestoreRangeInvariant();
    RECT fill = ProgressFillRect(SIZE{GetWidth(), GetHeight()}, GetRange(), horizontal_);
    // The fill is relative to the control, while FillRect needs the control's position added.
    OffsetRect(&fill, GetX(), GetY());
    CUIRenderer::FillRect(dc, fill, AdjustColorByHsl(GetForegroundColor()));
}

void CProgressUI::PaintForegroundImage(HDC dc) {
    RestoreRangeInvariant();
    const RECT fill = GetForeRect();
    // Only the extent along the fill direction counts, so a bar at its minimum draws no image.
    const bool empty = horizontal_ ? fill.right <= 0 : fill.bottom - fill.top <= 0;
    const wchar_t* image = GetForegroundImage();
    if (empty || image[0] == 0) return;
    // Unstretched, the image's own pixels under the filled part show 1:1.
    if (stretchForeImage_) {
        drawModifier_.Format(L"dest='%d,%d,%d,%d'", fill.left, fill.top, fill.right, fill.bottom);
    } else {
        // Source equals destination: a fill of 0,0,60,12 copies those same 60 by 12 pixels, so a
        // growing value uncovers the image rather than scaling it.
        drawModifier_.Format(L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", fill.left, fill.top, fill.right, fill.bottom,
                             fill.left, fill.top, fill.right, fill.bottom);
    }
    DrawImageSpec(dc, image, drawModifier_.GetData());
}

}  // namespace Wui
