#pragma once
// What the text-showing controls share: a rectangle less its padding or
// inset, and one text drawn as markup or as plain text.
#include <windows.h>

namespace Wui {

class CPaintManagerUI;

// The rectangle with each edge moved inwards by the matching edge.
RECT ShrinkRect(RECT rect, const RECT& edges);

// A text in markup (no links collected) or plain, in a font id and a
// DrawText format; with DT_CALCRECT the rectangle becomes the text's.
void DrawControlText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, DWORD color, int font,
                     UINT format, bool markup);

}  // namespace Wui
