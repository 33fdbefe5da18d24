/*
 * Shows a label whose marked-up text may contain clickable links. Painting records the link
 * rectangles and their count, and the mouse handling tests the pointer against what the last paint
 * left there. Until markup text has been painted there are no links to hit, and the control then
 * behaves like a plain label. A click on a link is reported to the manager as "link" with the
 * link's index.
 */
#include "framework/extra/UIText.h"

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/extra/UINativeField.h"

namespace Wui {

CTextUI::CTextUI() {
    SetTextStyle(DT_WORDBREAK);
    SetTextPadding(RECT{2, 0, 2, 0});
}

CControlUI* CTextUI::CreateInstance() { return new CTextUI(); }

const wchar_t* CTextUI::GetClassName() const { return L"TextUI"; }

void* CTextUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"Text")) return this;
    return CLabelUI::GetInterfaceByName(name);
}

// The cursor flag is asked for only while there is a link to show the hand over.
UINT CTextUI::GetInputFlags() const { return IsEnabled() && linkCount_ > 0 ? kInputSetCursor : 0u; }

int CTextUI::FindLink(POINT point) const {
    for (int i = 0; i < linkCount_; ++i) {
        // The first match wins where rectangles overlap; PtInRect leaves out the right and bottom
        // edges.
        if (PtInRect(&linkRects_[i], point)) return i;
    }
    return -1;
}

void CTextUI::HandleEvent(UIEventRecord& event) {
    if (PassOnIgnoredMouse(*this, event)) return;
    const int link = FindLink(event.mouse);
    switch (event.type) {
        case UIEventType::SetCursor:
            if (link >= 0) {
                ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return;
            }
            break;
        case UIEventType::ButtonDown:
        case UIEventType::DoubleClick:
            // A press on a link is kept from the base class; the notification waits for the button
            // to be released.
            if (IsEnabled() && link >= 0) {
                Invalidate();
                return;
            }
            break;
        case UIEventType::ButtonUp:
            if (IsEnabled() && link >= 0) {
                if (CPaintManagerUI* manager = GetManager()) {
                    manager->SendNotify(this, L"link", static_cast<WPARAM>(link));
                }
                return;
            }
            break;
        case UIEventType::ContextMenu:
            return;
        case UIEventType::MouseMove:
            // Only a change of link repaints. Moves within one link, or outside them all, go on to
            // the base class.
            if (IsEnabled() && linkCount_ > 0 && link != hoverLink_) {
                hoverLink_ = link;
                Invalidate();
                return;
            }
            break;
        case UIEventType::MouseLeave:
            if (IsEnabled() && linkCount_ > 0 && hoverLink_ != -1) {
                hoverLink_ = -1;
                Invalidate();
                return;
            }
            break;
        default:
            break;
    }
    CLabelUI::HandleEvent(event);
}

// With "autocalcwidth" the fixed width follows the padded text, kept at
// 96 DPI like any fixed width; it is stored only when it changes, since
// storing it asks for another layout.
SIZE CTextUI::GetDesiredSize(SIZE available) {
    CPaintManagerUI* manager = GetManager();
    if (IsAutoCalcWidth() && manager != nullptr) {
        const CUIRect padding = GetTextPadding();
        // The nearly unlimited width leaves the text to break only at its own line ends, so the
        // measured rectangle gives its natural width.
        RECT rect{padding.left, 0, 9999 - padding.right, 9999};
        TakeDefaultColors();
        const CUIString text = GetText();
        const UINT format = GetTextStyle() | DT_CALCRECT;
        if (IsShowHtml()) {
            // No link arrays are passed while measuring, so the rectangles recorded by the last
            // paint stay as they are.
            int links = 0;
            CUIRenderer::DrawMarkupText(manager->GetPaintContext(), manager, rect, text.GetData(), GetTextColor(),
                                        nullptr, nullptr, links, GetFont(), format);
        } else {
            CUIRenderer::DrawPlainText(manager->GetPaintContext(), manager, rect, text.GetData(), GetTextColor(),
                                       GetFont(), format);
        }
        // With paddings of 2 and 2, a measured text of 96 and a scale of 125, the sum of 100
        // becomes 80. It is scaled up again below to compare with the current fixed width.
        const int width = MulDiv(padding.left + padding.right + rect.right - rect.left, 100,
                                 manager->GetDpiScaler()->GetScale());
        if (Scale(width) != GetFixedWidth()) SetFixedWidth(width);
    }
    return CControlUI::GetDesiredSize(available);
}

void CTextUI::PaintText(HDC dc) {
    const CUIString text = GetText();
    if (text.IsEmpty()) {
        // Clearing the count retires the rectangles of the previous text, which would otherwise
        // still react to the mouse.
        linkCount_ = 0;
        return;
    }
    TakeDefaultColors();
    RECT rect = GetTextRect();
    const DWORD color = IsEnabled() ? GetTextColor() : GetDisabledTextColor();
    if (IsShowHtml()) {
        // The count goes in as the room in the arrays and comes back as the number of links found,
        // so it must be set again before each drawing.
        linkCount_ = kMaxLinks;
        CUIRenderer::DrawMarkupText(dc, GetManager(), rect, text.GetData(), color, linkRects_, linkTargets_,
                                    linkCount_, GetFont(), GetTextStyle());
    } else {
        CUIRenderer::DrawPlainText(dc, GetManager(), rect, text.GetData(), color, GetFont(), GetTextStyle());
        linkCount_ = 0;
    }
}

}  // namespace Wui
