/*
 * Lets the user press a key combination, which is kept as a virtual key and modifiers and shown by
 * name. The label part draws the box at rest; focus or a click puts the system's hot-key control
 * over its text area. The native window's Init loads the stored combination, OnCombinationChanged
 * copies each change back and sends "textchanged", and Paint draws the name itself in the label's
 * colours. Losing the focus closes the native window, while the label keeps the combination and
 * its text.
 */
#include "framework/extra/UIHotKey.h"

#include <commctrl.h>

#include <cwchar>

#include "framework/controls/UIStateImages.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIRendererInternal.h"

namespace Wui {

namespace {

constexpr UINT kReflectedCommand = 0x2000 + WM_COMMAND;
constexpr DWORD kNativeBoxStyle = WS_CHILD | 0x80;
// The text shown when the combination has no key.
constexpr wchar_t kNoCombination[] = L"无";

// The keyboard layout's name of a key; the navigation keys are named from
// their extended scan codes (else they read as the numeric keypad's).
CUIString KeyName(UINT key, bool ownKey) {
    // Layout 0 is that of the calling thread, so names follow the keyboard in use.
    UINT scanCode = MapVirtualKeyExW(key, MAPVK_VK_TO_VSC, GetKeyboardLayout(0));
    // GetKeyNameTextW expects the extended-key flag in bit 24, which is where 0x100 lands after
    // the shift by 16. Delete has scan code 0x53: with the flag it becomes 0x153 and is passed as
    // 0x01530000. Modifier keys come with ownKey false and are left alone.
    if (ownKey && ((key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE)) scanCode |= 0x100;
    wchar_t name[260] = {};
    GetKeyNameTextW(static_cast<LONG>(scanCode << 16), name, 260);
    return CUIString(name);
}

}  // namespace

CHotKeyUI::CHotKeyUI() {
    SetTextPadding(RECT{4, 3, 4, 3});
    SetBackgroundColor(0xFFFFFFFF);
}

CHotKeyUI::~CHotKeyUI() {
    // The native window points back to this box, so it is detached before the box goes.
    if (window_ != nullptr) window_->DetachAndDestroy();
}

CControlUI* CHotKeyUI::CreateInstance() { return new CHotKeyUI(); }

const wchar_t* CHotKeyUI::GetClassName() const { return L"HotKeyUI"; }

void* CHotKeyUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"HotKey") == 0) return this;
    return CLabelUI::GetInterfaceByName(name);
}

// A disabled box gives no flags, so it is neither a tab stop nor asked for a cursor.
UINT CHotKeyUI::GetInputFlags() const { return IsEnabled() ? kInputTabStop | kInputSetCursor : 0u; }

HWND CHotKeyUI::GetNativeWindow() const { return window_ != nullptr ? window_->GetHWND() : nullptr; }

void CHotKeyUI::ForgetNativeWindow() {
    window_ = nullptr;
    Invalidate();
}

void CHotKeyUI::SetText(const wchar_t* text) {
    CLabelUI::SetText(text);
    // The native window holds its own text, which is kept the same as the label's while it is
    // open.
    if (window_ != nullptr && window_->GetHWND() != nullptr) {
        SetWindowTextW(window_->GetHWND(), text != nullptr ? text : L"");
    }
    Invalidate();
}

// Hiding the box takes the focus away, which closes the native box.
void CHotKeyUI::DropFocusWhenHidden() {
    if (!IsVisible() && window_ != nullptr && GetManager() != nullptr) GetManager()->SetFocus(nullptr);
}

void CHotKeyUI::SetVisible(bool visible) {
    CLabelUI::SetVisible(visible);
    DropFocusWhenHidden();
}

void CHotKeyUI::SetParentVisible(bool visible) {
    CLabelUI::SetParentVisible(visible);
    DropFocusWhenHidden();
}

void CHotKeyUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    // The hot bit is dropped because mouse events are ignored while disabled; it would otherwise
    // still be set when the box is enabled again.
    if (!IsEnabled()) buttonState_ = 0;
}

// Centres one line of text in the text area: with a height of 30 and a font of 16, top moves down
// by 7 and the result is 16 high. A font as tall as the area or taller leaves the area unchanged.
RECT CHotKeyUI::GetNativeBoxRect() const {
    RECT rect = GetTextRect();
    const int fontHeight = GetFontHeight(GetFont());
    const int height = rect.bottom - rect.top;
    if (fontHeight < height) {
        rect.top += (height - fontHeight) / 2;
        rect.bottom = rect.top + fontHeight;
    }
    return rect;
}

void CHotKeyUI::OpenNativeBox() { OpenNativeWindow(window_, this); }

void CHotKeyUI::HandleEvent(UIEventRecord& event) {
    if (HandleNativeFieldEvent(*this, event, window_ != nullptr)) return;
    switch (event.type) {
        case UIEventType::SetCursor:
            if (IsEnabled()) {
                ::SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
                return;
            }
            break;
        case UIEventType::SetFocus:
            if (IsEnabled()) {
                // The native window is already open, so there is nothing to create.
                if (window_ != nullptr) return;
                OpenNativeBox();
                Invalidate();
            }
            break;
        case UIEventType::ButtonDown:
        case UIEventType::RightButtonDown:
        case UIEventType::DoubleClick:
            // Serves the case where the box still has the focus but its native window has closed;
            // a click on a box without focus opens nothing here.
            if (IsEnabled() && IsFocused() && window_ == nullptr) OpenNativeBox();
            return;
        case UIEventType::MouseEnter:
        case UIEventType::MouseLeave:
            if (IsEnabled()) {
                buttonState_ = WithStateBits(buttonState_, kStateHot, event.type == UIEventType::MouseEnter);
                Invalidate();
            }
            return;
        default:
            break;
    }
    CLabelUI::HandleEvent(event);
}

void CHotKeyUI::SetImage(CUIString& field, const wchar_t* image) {
    field.Assign(image);
    Invalidate();
}

void CHotKeyUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    // Unlike the attributes left to the base class, these names are compared exactly, so they
    // match in lower case only.
    if (std::wcscmp(name, L"normalimage") == 0) {
        SetImage(normalImage_, value);
    } else if (std::wcscmp(name, L"hotimage") == 0) {
        SetImage(hotImage_, value);
    } else if (std::wcscmp(name, L"focusedimage") == 0) {
        SetImage(focusedImage_, value);
    } else if (std::wcscmp(name, L"disabledimage") == 0) {
        SetImage(disabledImage_, value);
    } else if (std::wcscmp(name, L"nativebkcolor") == 0) {
        nativeBkColor_ = ParseColorText(value);
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

SIZE CHotKeyUI::GetDesiredSize(SIZE available) {
    if (GetFixedHeight() != 0) return CControlUI::GetDesiredSize(available);
    // Without a fixed height the box takes one line of its font plus 6, the 3 above and 3 below
    // that the constructor sets as padding.
    return SIZE{GetFixedWidth(), GetFontHeight(GetFont()) + 6};
}

void CHotKeyUI::PaintStateImage(HDC dc) {
    // Focus and enabled state are read afresh at every paint; only the hot bit is carried over
    // from the mouse events.
    buttonState_ = WithStateBits(buttonState_, kStateFocused, IsFocused());
    buttonState_ = WithStateBits(buttonState_, kStateDisabled, !IsEnabled());
    DrawStateImage(*this, dc,
                   {{(buttonState_ & kStateDisabled) != 0, disabledImage_},
                    {(buttonState_ & kStateFocused) != 0, focusedImage_},
                    {(buttonState_ & kStateHot) != 0, hotImage_}},
                   normalImage_);
}

void CHotKeyUI::PaintText(HDC dc) {
    TakeDefaultColors();
    const CUIString text = GetText();
    if (text.IsEmpty()) return;
    RECT rect = GetTextRect();
    CUIRenderer::DrawPlainText(dc, GetManager(), rect, text.GetData(),
                               IsEnabled() ? GetTextColor() : GetDisabledTextColor(), GetFont(),
                               GetTextStyle() | DT_SINGLELINE);
}

CUIString CHotKeyUI::GetHotKeyName(HWND native) {
    // The control packs the virtual key into the low byte and the modifiers into the high one.
    // 0x0341 is key 0x41, the A key, with modifiers 3, shift 1 plus control 2, and is named
    // control, then shift, then A, joined by " + ".
    const auto combination = static_cast<WORD>(::SendMessageW(native, HKM_GETHOTKEY, 0, 0));
    const BYTE key = LOBYTE(combination);
    const BYTE modifiers = HIBYTE(combination);
    CUIString name;
    // Empty only when there is neither key nor modifier; modifiers alone give a name that ends in
    // " + ".
    if (key == 0 && modifiers == 0) return name;
    const struct {
        BYTE flag;
        UINT key;
    } parts[] = {{HOTKEYF_CONTROL, VK_CONTROL}, {HOTKEYF_SHIFT, VK_SHIFT}, {HOTKEYF_ALT, VK_MENU}};
    for (const auto& part : parts) {
        if ((modifiers & part.flag) == 0) continue;
        name.AppendString(KeyName(part.key, false));
        name.AppendText(L" + ");
    }
    name.AppendString(KeyName(key, true));
    return name;
}

const wchar_t* CHotKeyWnd::GetWindowClassName() const { return L"HotKeyClass"; }
const wchar_t* CHotKeyWnd::GetSuperClassName() const { return HOTKEY_CLASSW; }

void CHotKeyWnd::Init(CHotKeyUI* owner) {
    owner_ = owner;
    if (owner == nullptr) return;
    CPaintManagerUI* manager = owner->GetManager();
    if (manager == nullptr) return;
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&classes);
    // When creation fails, initialized_ stays false and the label keeps its text and combination.
    if (CreateInRect(manager->GetWindowHandle(), nullptr, kNativeBoxStyle, 0, owner->GetNativeBoxRect()) == nullptr) {
        return;
    }
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(manager->GetFontById(owner->GetFont())), TRUE);
    // The combination goes in first, because the label's text on the next line is read back from
    // the control.
    SendMessage(HKM_SETHOTKEY, MAKEWORD(owner->virtualKey_, owner->modifiers_));
    // Calls the base class's SetText so that the label alone changes; the box's own version would
    // also write the name into the native window.
    owner->CLabelUI::SetText(CHotKeyUI::GetHotKeyName(GetHWND()).GetData());
    EnableWindow(GetHWND(), owner->IsEnabled());
    ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
    ::SetFocus(GetHWND());
    // Set last, so that changes the setup itself causes aren't reported as the user's.
    initialized_ = true;
}

// A "textchanged" handler may delete the box, and with it this window:
// nothing of either is touched after the notification.
void CHotKeyWnd::OnCombinationChanged() {
    if (!initialized_ || owner_ == nullptr) return;
    const auto combination = static_cast<WORD>(SendMessage(HKM_GETHOTKEY));
    CHotKeyUI* owner = owner_;
    owner->virtualKey_ = LOBYTE(combination);
    owner->modifiers_ = HIBYTE(combination);
    // A combination counts only with a key. Modifiers alone show the text for none, and the stored
    // modifiers are cleared so that the next opening starts empty.
    if (owner->virtualKey_ != 0) {
        owner->SetText(CHotKeyUI::GetHotKeyName(GetHWND()).GetData());
    } else {
        owner->SetText(kNoCombination);
        owner->modifiers_ = 0;
    }
    if (CPaintManagerUI* manager = owner->GetManager()) manager->SendNotify(owner, L"textchanged");
}

void CHotKeyWnd::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(GetHWND(), &paint);
    // The name comes from the control and not from the label, so modifiers still being held show
    // before a key completes them.
    const CUIString name = CHotKeyUI::GetHotKeyName(GetHWND());
    RECT client{};
    GetClientRect(GetHWND(), &client);
    {
        // The brush and the font selection are confined to this block, so both are given back
        // before EndPaint ends the use of the device context.
        UIBrushHandle brush(CreateSolidBrush(ToColorRef(owner_->nativeBkColor_)));
        ::FillRect(dc, &client, brush.Get());
        UISelection font(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
        SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ToColorRef(owner_->GetTextColor()));
        DrawTextW(dc, name.GetData(), -1, &client, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
        SIZE extent{};
        GetTextExtentPoint32W(dc, name.GetData(), name.GetLength(), &extent);
        // The text is drawn here and not by the control, so the caret has to be put behind it by
        // hand.
        SetCaretPos(extent.cx, 0);
    }
    EndPaint(GetHWND(), &paint);
}

LRESULT CHotKeyWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (owner_ == nullptr) return CWindowWnd::HandleMessage(message, wParam, lParam);
    switch (message) {
        case WM_KILLFOCUS: {
            // Closing later: the focus may be leaving because the window is
            // being destroyed already.
            const LRESULT result = CWindowWnd::HandleMessage(message, wParam, lParam);
            // Posted after the default handling, so the window outlives this message.
            PostMessage(WM_CLOSE);
            return result;
        }
        case WM_PAINT:
            Paint();
            return 0;
        case WM_KEYDOWN:
            if (wParam != VK_RETURN) break;
            // Enter is reported as "return" and kept from the control, so it can't become part of
            // a combination. The handler may delete the box, so nothing of it is used afterwards.
            if (CPaintManagerUI* manager = owner_->GetManager()) manager->SendNotify(owner_, L"return");
            return 0;
        case kReflectedCommand:
            if (HIWORD(wParam) == EN_CHANGE) {
                OnCombinationChanged();
            } else if (HIWORD(wParam) == EN_UPDATE) {
                // No erasing is needed, since Paint fills the whole client area first.
                InvalidateRect(GetHWND(), nullptr, FALSE);
            }
            return 0;
        // Returning 0 for the size leaves the client area as large as the window, so the control
        // gets no border of its own inside the label's box.
        case WM_NCCALCSIZE:
        case WM_NCACTIVATE:
            return 0;
        default:
            break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace Wui
