/*
 * Draws a vertical layout as a titled group: a frame a little inside the edges and a caption on
 * top of its upper line. PaintBorder draws the frame and then calls PaintText itself, which
 * measures the caption through GetCaptionRect and draws it.
 */
#include "framework/extra/UIGroupBox.h"

#include <cwchar>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

constexpr int kFrameInset = 5;
constexpr int kCaptionIndent = 15;

}  // namespace

// Left, top, right, bottom. With the frame 5 px inside the edges, children keep 15 px from it at
// the sides and below and 20 px above, where the caption needs room.
CGroupBoxUI::CGroupBoxUI() { SetInset(RECT{20, 25, 20, 20}); }

CControlUI* CGroupBoxUI::CreateInstance() { return new CGroupBoxUI(); }

const wchar_t* CGroupBoxUI::GetClassName() const { return L"GroupBoxUI"; }

void* CGroupBoxUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"GroupBox")) return this;
    return CVerticalLayoutUI::GetInterfaceByName(name);
}

void CGroupBoxUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && value != nullptr) {
        if (IsAttributeName(name, L"textcolor")) {
            textColor_ = ParseColorText(value);
            Invalidate();
        } else if (IsAttributeName(name, L"disabledtextcolor")) {
            disabledTextColor_ = ParseColorText(value);
            Invalidate();
        } else if (IsAttributeName(name, L"font")) {
            font_ = static_cast<int>(std::wcstol(value, nullptr, 10));
            Invalidate();
        }
    }
    // The base gets every attribute, including the ones stored above and those with a null name or
    // value.
    CVerticalLayoutUI::SetAttribute(name, value);
}

void CGroupBoxUI::PaintBorder(HDC dc) {
    const int size = GetBorderSize();
    // Without a border size only the frame is left out; the caption is still painted.
    if (size > 0) {
        CUIRect frame = GetPos();
        frame.Deflate(kFrameInset, kFrameInset);
        const DWORD focusColor = GetFocusBorderColor();
        const DWORD color = AdjustColorByHsl(IsFocused() && focusColor != 0 ? focusColor : GetBorderColor());
        const SIZE round = GetBorderRound();
        if (round.cx > 0 || round.cy > 0) {
            CUIRenderer::DrawRoundRect(dc, frame, size, round.cx, round.cy, color);
        } else {
            CUIRenderer::DrawRect(dc, frame, size, color);
        }
    }
    // The caption lies over the frame line.
    PaintText(dc);
}

RECT CGroupBoxUI::GetCaptionRect(HDC dc) const {
    const CUIString text = GetText();
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures and draws nothing. For a box at (100, 50) and a text of 60 by 16
    // the result is {120, 50, 180, 66}, which spans the frame's top edge at 55.
    CUIRenderer::DrawPlainText(dc, GetManager(), measured, text.GetData(), textColor_, font_, textStyle_ | DT_CALCRECT);
    const RECT& pos = GetPos();
    const LONG left = pos.left + kFrameInset + kCaptionIndent;
    return RECT{left, pos.top, left + measured.right - measured.left, pos.top + measured.bottom - measured.top};
}

void CGroupBoxUI::PaintText(HDC dc) {
    const CUIString text = GetText();
    CPaintManagerUI* manager = GetManager();
    if (text.IsEmpty() || manager == nullptr) return;
    // A colour of 0 counts as not set. The manager's default is stored at the first paint with a
    // caption, so later changes of that default don't reach this box.
    if (textColor_ == 0) textColor_ = manager->GetDefaultFontColor();
    if (disabledTextColor_ == 0) disabledTextColor_ = manager->GetDefaultDisabledColor();
    RECT caption = GetCaptionRect(dc);
    CUIRenderer::FillAndDrawText(dc, manager, caption, text.GetData(), IsEnabled() ? textColor_ : disabledTextColor_,
                                 font_, textStyle_, AdjustColorByHsl(GetBackgroundColor()));
}

}  // namespace Wui
