/*
 * Holds two text helpers for controls: one moves each edge of a rectangle inwards by its own
 * amount, the other draws text through CUIRenderer, either as markup or plain; the link count is
 * dropped.
 */
#include "framework/controls/UIControlText.h"

#include "framework/core/UIRenderer.h"

namespace Wui {

RECT ShrinkRect(RECT rect, const RECT& edges) {
    rect.left += edges.left;
    rect.top += edges.top;
    rect.right -= edges.right;
    rect.bottom -= edges.bottom;
    return rect;
}

void DrawControlText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, DWORD color, int font,
                     UINT format, bool markup) {
    if (markup) {
        int links = 0;
        CUIRenderer::DrawMarkupText(dc, manager, rect, text, color, nullptr, nullptr, links, font, format);
    } else {
        CUIRenderer::DrawPlainText(dc, manager, rect, text, color, font, format);
    }
}

}  // namespace Wui
