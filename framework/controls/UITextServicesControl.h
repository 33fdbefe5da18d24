#pragma once
// What every control that shows windowless text services does the same
// way (the rich edit and the annotation text tools): the Enter rule,
// pasting plain text, passing the text services' notifications on, reading and replacing the
// whole text, which window messages are theirs, the input method's
// composition window, measuring, and the style words of the attributes.
#include <windows.h>

#include "framework/controls/UITextServices.h"
#include "framework/core/UIString.h"

namespace Wui {

class CControlUI;
class CTxtWinHost;

// The mouse messages the text services take: the buttons and the wheel, not
// the horizontal wheel.
constexpr UINT kLastTextServicesMouseMessage = WM_XBUTTONDBLCLK;

// An Enter key the control does not want (none at all, or none with Ctrl
// held) becomes its notification "return": true when that happened and the
// key must not reach the text services.
bool SendUnwantedReturn(CControlUI& control, UINT message, WPARAM wParam, bool wantReturn, bool wantCtrlReturn);

// Before a key that walks the caret through the text (the arrows, Home,
// End, the page keys, Delete, BackSpace), places the caret again at its own
// character position. Edited in a text area smaller than its text (a tag
// opened below 100 %, double-clicked), the text services can keep a caret
// that points past their last paragraph, and the next key that walks it
// reads through that and faults.
void SettleCaretBeforeKey(ITextServices* services, UINT message, WPARAM key);

// Ctrl+V or Shift+Insert going down, the keys that paste.
bool IsPasteKey(UINT message, WPARAM key);
// The clipboard's plain text in place of the selection, as one undo step,
// cut to what the text may still take under `limit` characters: only that
// much is ever read, however large the clipboard's text. A clipboard
// without text changes nothing.
void PasteClipboardText(ITextServices* services, HWND owner, LONG limit);

// EN_CHANGE becomes the control's notification "textchanged"; the
// notifications a window hears as WM_NOTIFY are sent to it with their data.
void ForwardTextServicesNotify(CControlUI& control, int code, void* data);

// The length of the whole text in UTF-16 units.
LRESULT GetTextServicesTextLength(ITextServices* services);
CUIString ReadTextServicesText(ITextServices* services);
// Puts the text in place of everything, without an undo step.
void ReplaceTextServicesText(ITextServices* services, const wchar_t* text);

// Whether a mouse message (or WM_SETCURSOR) is the text services': it
// falls in the host's text area over this control (the control under the
// point for button messages), and no other control holds the mouse. While
// the host holds the capture every mouse message is theirs.
bool IsTextAreaMouseMessage(CControlUI& control, const CTxtWinHost& host, UINT message, LPARAM lParam);

// Moves the input method's composition window to the caret.
void PlaceCompositionWindowAtCaret(HWND window);

// The size the text takes when laid out at most `width` wide (0: as wide as
// it likes).
SIZE GetTextServicesNaturalSize(ITextServices* services, HDC dc, LONG width);

// The style words of the edit attributes ("vscrollbar", "autovscroll",
// "hscrollbar", "autohscroll", "multiline", "readonly", "password",
// "align") applied to `style`; false for any other attribute.
bool ApplyEditStyleAttribute(DWORD& style, const wchar_t* name, const wchar_t* value);

}  // namespace Wui
