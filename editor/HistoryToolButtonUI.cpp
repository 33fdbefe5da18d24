/*
 * Draws a button's icon and text as one centred group and reads the icon's settings from skin
 * attributes. SetAttribute stores the image description and the unscaled sizes; PaintText scales
 * them at each paint, measures the text, works out where the group starts and draws the icon, then
 * the text to its right. Attributes it does not know, and the rest of the button's behaviour, stay
 * with CButtonUI.
 */
#include "editor/HistoryToolButtonUI.h"

#include <algorithm>
#include <cwchar>

#include "framework/controls/UIStateImages.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace {

// Reads the digits at the start and ignores what follows: "14px" gives 14. Null, an empty string,
// a sign or a leading space gives 0, so the result is never negative.
int LeadingNumber(const wchar_t* value) {
    return value != nullptr && *value >= L'0' && *value <= L'9' ? static_cast<int>(std::wcstol(value, nullptr, 10)) : 0;
}

}  // namespace

CHistoryToolButtonUI::CHistoryToolButtonUI() { SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE); }

const wchar_t* CHistoryToolButtonUI::GetClassName() const { return L"HistoryToolButton"; }

void* CHistoryToolButtonUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"HistoryToolButton") == 0) return this;
    return CButtonUI::GetInterfaceByName(name);
}

void CHistoryToolButtonUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && std::wcscmp(name, L"icon") == 0) {
        icon_.Assign(value);
    } else if (name != nullptr && std::wcscmp(name, L"iconsize") == 0) {
        iconSize_ = LeadingNumber(value);
    } else if (name != nullptr && std::wcscmp(name, L"icongap") == 0) {
        iconGap_ = LeadingNumber(value);
    } else {
        CButtonUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

// A colour of 0 means "not set" and falls through to the next test. A disabled button without a
// disabled colour can therefore still take the pushed, hot or normal one.
DWORD CHistoryToolButtonUI::TextColorForState() const {
    const UINT state = GetButtonState();
    if (!IsEnabled() && GetDisabledTextColor() != 0) return GetDisabledTextColor();
    if ((state & Wui::kStatePushed) != 0 && GetPushedTextColor() != 0) return GetPushedTextColor();
    if ((state & Wui::kStateHot) != 0 && GetHotTextColor() != 0) return GetHotTextColor();
    return GetTextColor();
}

void CHistoryToolButtonUI::PaintText(HDC dc) {
    Wui::CPaintManagerUI* manager = GetManager();
    if (manager == nullptr || dc == nullptr) return;
    if (GetTextColor() == 0) SetTextColor(manager->GetDefaultFontColor());
    const RECT& pos = GetPos();
    const Wui::CUIString text = GetText();
    const bool hasIcon = !icon_.IsEmpty() && iconSize_ >= 1;
    const int iconSide = hasIcon ? Scale(iconSize_) : 0;
    SIZE extent{};
    if (!text.IsEmpty()) {
        // Measured in the font that DrawPlainText is given below; with another one the group would
        // sit off centre.
        Wui::UISelection font(dc, manager->GetFontById(GetFont()));
        GetTextExtentPoint32W(dc, text.GetData(), text.GetLength(), &extent);
    }
    const int gap = iconSide >= 1 && !text.IsEmpty() ? Scale(iconGap_) : 0;
    const int width = pos.right - pos.left;
    const int height = pos.bottom - pos.top;
    // In a button 100 wide with a 14 icon, a 6 gap and text 40 wide, the group starts (100 - 40 -
    // 6 - 14) / 2 = 20 from the left and the text at 40. A group wider than the button starts at
    // its left edge, so only the right end runs over.
    LONG x = std::max<LONG>(pos.left, pos.left + (width - extent.cx - gap - iconSide) / 2);
    if (iconSide >= 1) {
        const LONG top = pos.top + (height - iconSide) / 2;
        Wui::CUIString dest;
        // The dest rectangle is written relative to the button's own corner, hence the subtraction
        // of pos.
        dest.Format(L"dest='%ld,%ld,%ld,%ld'", x - pos.left, top - pos.top, x - pos.left + iconSide,
                    top - pos.top + iconSide);
        DrawImageSpec(dc, icon_.GetData(), dest.GetData());
        x += iconSide + gap;
    }
    if (text.IsEmpty()) return;
    RECT place{x, pos.top, pos.right, pos.bottom};
    // No DT_CENTER, as x already holds the centred start. DT_NOPREFIX draws "&" as itself, which
    // matches the measured width.
    Wui::CUIRenderer::DrawPlainText(dc, manager, place, text.GetData(), TextColorForState(), GetFont(),
                                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
