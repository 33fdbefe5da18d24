/*
 * Stands between a control and its windowless text services, mostly by sending them rich-edit
 * messages through Send. On the way in, the key helpers and IsTextAreaMouseMessage decide whether
 * an input belongs to the services, so they have to run before the message is passed on. On the
 * way out, ForwardTextServicesNotify turns the services' events into notifications of the control
 * or its window. No state is kept here: selection and text live in the services, the capture flag
 * in the host.
 */
#include "framework/controls/UITextServicesControl.h"

#include <imm.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "framework/controls/UITxtWinHost.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

// The length request and the text request must name the same code page, since the first sizes the
// buffer the second fills.
constexpr UINT kUtf16CodePage = 1200;

bool IsExactly(const wchar_t* name, const wchar_t* key) { return std::wcscmp(name, key) == 0; }
bool IsTrue(const wchar_t* value) { return std::wcscmp(value, L"true") == 0; }
bool Contains(const wchar_t* text, const wchar_t* word) { return std::wcsstr(text, word) != nullptr; }

POINT PointOf(LPARAM lParam) {
    // The casts to short keep the sign: a screen left of the primary one gives negative
    // coordinates, and 0xFFF6 must become -10, not 65526.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Text-services notifications that are passed on to the window as WM_NOTIFY.
bool IsForwardedNotification(int code) {
    switch (code) {
        case EN_MSGFILTER:
        case EN_SELCHANGE:
        case EN_DROPFILES:
        case EN_PROTECTED:
        case EN_STOPNOUNDO:
            return true;
        default:
            // Relies on these codes being consecutive in richedit.h; EN_LINK lies between them.
            return code >= EN_SAVECLIPBOARD && code <= EN_DRAGDROPDONE;
    }
}

LRESULT Send(ITextServices* services, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    // Stays 0 if the services do not write a result.
    LRESULT result = 0;
    services->TxSendMessage(message, wParam, lParam, &result);
    return result;
}

bool IsCaretWalkingKey(WPARAM key) {
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_DELETE:
        case VK_BACK:
            return true;
        default:
            return false;
    }
}

// At most `most` UTF-16 units of the clipboard's text, never half a
// character; empty when it holds none or cannot be opened.
std::wstring ReadClipboardText(HWND owner, size_t most) {
    std::wstring text;
    if (most == 0 || !OpenClipboard(owner)) return text;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    const auto* units = block != nullptr ? static_cast<const wchar_t*>(GlobalLock(block)) : nullptr;
    if (units != nullptr) {
        // The block's own size bounds the search too, so text lacking a terminator is not read
        // past its end.
        size_t length = wcsnlen(units, std::min(GlobalSize(block) / sizeof(wchar_t), most));
        // If the limit is 5 and the fifth unit opens a surrogate pair, only 4 units are kept. The
        // early return for a limit of 0 keeps the index valid.
        if (length == most && IS_HIGH_SURROGATE(units[length - 1])) --length;
        // Copied before the unlock because the block belongs to the clipboard and may change once
        // it is closed.
        text.assign(units, length);
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

}  // namespace

bool SendUnwantedReturn(CControlUI& control, UINT message, WPARAM wParam, bool wantReturn, bool wantCtrlReturn) {
    if (message != WM_KEYDOWN || wParam != VK_RETURN) return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Without wantReturn every Enter is refused, whatever wantCtrlReturn says. With wantReturn
    // alone, Enter passes and Ctrl+Enter becomes the notification.
    if (wantReturn && (!ctrl || wantCtrlReturn)) return false;
    if (control.GetManager() != nullptr) control.GetManager()->SendNotify(&control, L"return");
    return true;
}

// Only a bare caret is placed again: setting a selection would lose which
// of its ends Shift moves.
void SettleCaretBeforeKey(ITextServices* services, UINT message, WPARAM key) {
    if (message != WM_KEYDOWN || !IsCaretWalkingKey(key)) return;
    CHARRANGE selection{};
    Send(services, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    if (selection.cpMin == selection.cpMax) Send(services, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
}

bool IsPasteKey(UINT message, WPARAM key) {
    // Alt rules a paste out because AltGr arrives as Ctrl+Alt, and AltGr+V may type a character on
    // some keyboard layouts.
    if (message != WM_KEYDOWN || GetKeyState(VK_MENU) < 0) return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    return (key == 'V' && control) || (key == VK_INSERT && !control && GetKeyState(VK_SHIFT) < 0);
}

// The text services' own paste would take the whole clipboard, however
// large, before their limit cuts it.
void PasteClipboardText(ITextServices* services, HWND owner, LONG limit) {
    CHARRANGE selection{};
    Send(services, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    // The selection is about to be replaced, so its length counts as free room. With 90
    // characters, 20 of them selected, and a limit of 100, 70 are kept and up to 30 are read.
    const LRESULT kept = GetTextServicesTextLength(services) - (selection.cpMax - selection.cpMin);
    if (kept >= limit) return;
    const std::wstring text = ReadClipboardText(owner, static_cast<size_t>(limit - kept));
    // TRUE makes the replacement undoable. Empty text is not sent, as it would delete the
    // selection.
    if (!text.empty()) Send(services, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void ForwardTextServicesNotify(CControlUI& control, int code, void* data) {
    CPaintManagerUI* manager = control.GetManager();
    if (manager == nullptr) return;
    // Handled before the check on data, since this notification needs none.
    if (code == EN_CHANGE) {
        manager->SendNotify(&control, L"textchanged");
        return;
    }
    if (!IsForwardedNotification(code) || data == nullptr) return;
    HWND window = manager->GetWindowHandle();
    // The structures of these notifications begin with an NMHDR, so the header is completed in
    // place and the window receives the original data. SendMessageW returns only after the window
    // has handled it, so the data need not outlive this call.
    auto* header = static_cast<NMHDR*>(data);
    header->hwndFrom = window;
    header->idFrom = static_cast<UINT_PTR>(GetWindowLongW(window, GWL_ID));
    header->code = static_cast<UINT>(code);
    SendMessageW(window, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(data));
}

LRESULT GetTextServicesTextLength(ITextServices* services) {
    // The default flags here match GT_DEFAULT in ReadTextServicesText: neither expands paragraph
    // ends to CR LF, so the count fits the text that is fetched.
    GETTEXTLENGTHEX request{GTL_DEFAULT, kUtf16CodePage};
    return Send(services, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request));
}

CUIString ReadTextServicesText(ITextServices* services) {
    const LRESULT length = GetTextServicesTextLength(services);
    if (length <= 0) return CUIString();
    // One extra zeroed unit keeps the buffer terminated even if nothing is copied into it.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, 0);
    GETTEXTEX request{};
    // The size is in bytes and includes the terminator: 5 characters make 6 units and 12 bytes.
    request.cb = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    request.flags = GT_DEFAULT;
    request.codepage = kUtf16CodePage;
    Send(services, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(buffer.data()));
    return CUIString(buffer.data());
}

void ReplaceTextServicesText(ITextServices* services, const wchar_t* text) {
    // From 0 to -1 selects the whole text, so the replacement below leaves nothing of the old. A
    // null text clears it.
    CHARRANGE all{0, -1};
    Send(services, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    Send(services, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text != nullptr ? text : L""));
}

bool IsTextAreaMouseMessage(CControlUI& control, const CTxtWinHost& host, UINT message, LPARAM lParam) {
    // Tested before any position, so a drag that began in the text still reaches the services
    // after the pointer has left the area.
    if (host.HasFlag(CTxtWinHost::kCaptured)) return true;
    CPaintManagerUI* manager = control.GetManager();
    HWND window = manager->GetWindowHandle();
    // WM_SETCURSOR carries no point: the pointer is where it is now.
    POINT point{};
    if (message == WM_SETCURSOR) {
        GetCursorPos(&point);
        ScreenToClient(window, &point);
    } else if (message == WM_MOUSEWHEEL) {
        // The wheel message carries screen coordinates, unlike the move and button messages, which
        // are already relative to the window.
        point = PointOf(lParam);
        ScreenToClient(window, &point);
    } else {
        point = PointOf(lParam);
    }
    // The range covers moves, the left button, and the right button going down and up. Other
    // messages, such as the wheel, are judged by the text area and the capture alone.
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP && manager->FindControlAtPoint(point) != &control) {
        return false;
    }
    return PtInRect(&host.GetClientRect(), point) && !manager->IsCaptured();
}

void PlaceCompositionWindowAtCaret(HWND window) {
    HIMC context = ImmGetContext(window);
    if (context == nullptr) return;
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    // The caret position comes in client coordinates, which is what CFS_POINT expects, so no
    // conversion is needed as long as the window owns the caret.
    GetCaretPos(&form.ptCurrentPos);
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(window, context);
}

SIZE GetTextServicesNaturalSize(ITextServices* services, HDC dc, LONG width) {
    SIZEL extent{-1, -1};
    LONG naturalWidth = width;
    LONG naturalHeight = 0;
    // The width goes in as the limit and comes back as the width used; the height is purely a
    // result.
    services->TxGetNaturalSize(DVASPECT_CONTENT, dc, nullptr, nullptr, TXTNS_FITTOCONTENT, &extent, &naturalWidth,
                               &naturalHeight);
    return SIZE{naturalWidth, naturalHeight};
}

bool ApplyEditStyleAttribute(DWORD& style, const wchar_t* name, const wchar_t* value) {
    // A value other than "true" leaves the bits alone, so these attributes can add a style but not
    // remove it. Only "multiline" below does both.
    const auto addWhenTrue = [&style, value](DWORD bits) {
        if (IsTrue(value)) style |= bits;
    };
    if (IsExactly(name, L"vscrollbar")) {
        addWhenTrue(WS_VSCROLL | ES_DISABLENOSCROLL);
    } else if (IsExactly(name, L"autovscroll")) {
        addWhenTrue(ES_AUTOVSCROLL);
    } else if (IsExactly(name, L"hscrollbar")) {
        addWhenTrue(WS_HSCROLL | ES_DISABLENOSCROLL);
    } else if (IsExactly(name, L"autohscroll")) {
        addWhenTrue(ES_AUTOHSCROLL);
    } else if (_wcsicmp(name, L"multiline") == 0) {
        style = IsTrue(value) ? (style | ES_MULTILINE) : (style & ~ES_MULTILINE);
    } else if (IsExactly(name, L"readonly")) {
        addWhenTrue(ES_READONLY);
    } else if (IsExactly(name, L"password")) {
        addWhenTrue(ES_PASSWORD);
    } else if (IsExactly(name, L"align")) {
        // Left alignment is the absence of the other two bits, so it only clears. The checks run
        // in turn and the last match wins: a value containing both "left" and "right" ends up
        // right aligned.
        if (Contains(value, L"left")) style &= ~(ES_CENTER | ES_RIGHT);
        if (Contains(value, L"center")) style = (style & ~ES_RIGHT) | ES_CENTER;
        if (Contains(value, L"right")) style = (style & ~ES_CENTER) | ES_RIGHT;
    } else {
        // Tells the caller that the style is untouched and the attribute is still to be handled.
        return false;
    }
    return true;
}

}  // namespace Wui
