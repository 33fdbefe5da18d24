/*
 * Scrolls a label's text by redrawing it a little further left at each paint. A text extent of 0
 * means not yet measured: the next paint then measures instead of drawing, and later paints use
 * the extent to place the text and to know when to start over. Setting the text or remeasuring
 * resets the extent but not the scroll position.
 */
#include "framework/extra/UIRollText.h"

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

CRollTextUI::~CRollTextUI() {
    if (CPaintManagerUI* manager = GetManager()) {
        manager->KillTimer(this, kRollEndTimerId);
        manager->KillTimer(this, kRepaintTimerId);
    }
}

CControlUI* CRollTextUI::CreateInstance() { return new CRollTextUI(); }

const wchar_t* CRollTextUI::GetClassName() const { return L"RollTextUI"; }

void* CRollTextUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"RollText")) return this;
    return CLabelUI::GetInterfaceByName(name);
}

void CRollTextUI::SetText(const wchar_t* text) {
    CLabelUI::SetText(text);
    textExtent_ = 0;
}

void CRollTextUI::SetPosAndRemeasure(const RECT& rect) {
    CControlUI::SetPos(rect, true);
    textExtent_ = 0;
}

void CRollTextUI::HandleEvent(UIEventRecord& event) {
    if (event.type == UIEventType::Timer && event.wParam == kRollEndTimerId) {
        if (CPaintManagerUI* manager = GetManager()) {
            // The timer is stopped before the notification, so a handler that starts a new rolling
            // period does not have its timer killed on return.
            manager->KillTimer(this, kRollEndTimerId);
            manager->SendNotify(this, L"textrollend");
        }
    } else if (event.type == UIEventType::Timer && event.wParam == kRepaintTimerId) {
        Invalidate();
        return;
    }
    CLabelUI::HandleEvent(event);
}

// The first paint after a new text only measures it.
void CRollTextUI::PaintText(HDC dc) {
    TakeDefaultColors();
    const DWORD color = IsEnabled() ? GetTextColor() : GetDisabledTextColor();
    const CUIString text = GetText();
    if (text.IsEmpty()) return;
    RECT rect = GetTextRect();
    if (textExtent_ > 0) {
        const int width = rect.right - rect.left;
        const int range = textExtent_ + width;
        // For a control 100 wide and a text 200 wide the range is 300: position 0 puts the text's
        // left edge at the control's right edge, and position 300 puts it 200 left of the control,
        // just out of view.
        OffsetRect(&rect, width - scrollPosition_, 0);
        rect.right = rect.left + textExtent_;
        scrollPosition_ += step_;
        if (scrollPosition_ > range) scrollPosition_ = 0;
    }
    UINT style = DT_WORDBREAK | DT_EDITCONTROL;
    if (textExtent_ == 0) {
        style |= DT_CALCRECT;
        // The extra width keeps word breaking from wrapping the text, so its length on one line is
        // measured.
        rect.right += 10000;
    }
    if (IsShowHtml()) {
        int links = 0;
        CUIRenderer::DrawMarkupText(dc, GetManager(), rect, text.GetData(), color, nullptr, nullptr, links, GetFont(),
                                    style);
    } else {
        CUIRenderer::DrawPlainText(dc, GetManager(), rect, text.GetData(), color, GetFont(), style);
    }
    if (textExtent_ == 0) textExtent_ = rect.right - rect.left;
}

}  // namespace Wui
