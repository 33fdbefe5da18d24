/*
 * Keeps a text and its display settings in a control that paints them itself, and swaps in a
 * native edit window while the control is in use. Setters store their value first and, for most
 * settings, pass it on to the native window if one is open; Init applies the stored values to each
 * new window. Typing travels back through OnEditChanged into the label's text and out as
 * "textchanged". The control and its window point at each other, and ForgetOwner cuts both
 * pointers at once, so either side may go first.
 */
#include "framework/controls/UIEdit.h"

#include <imm.h>

#include <cwchar>
#include <memory>

#include "framework/controls/UIControlText.h"
#include "framework/controls/UIMouseForwarding.h"
#include "framework/controls/UIStateImages.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIRendererInternal.h"
#include "framework/core/UIResources.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

// A selection of everything; an empty text still selects one place.
LPARAM WholeTextEnd(HWND window) {
    const int length = GetWindowTextLengthW(window);
    return length > 0 ? length : 1;
}

}  // namespace

CEditUI::CEditUI() {
    // The padding is given unscaled; GetTextPadding scales it by the window's DPI whenever it is
    // read.
    SetTextPadding(RECT{4, 3, 4, 3});
    SetBackgroundColor(0xFFFFFFFF);
}

// The native window must not outlive its owner.
CEditUI::~CEditUI() {
    // No delete is needed: destroying the native window leads to OnWindowDestroyed, where the
    // CEditWnd frees itself.
    if (window_ != nullptr) window_->DetachAndDestroy();
}

CControlUI* CEditUI::CreateInstance() { return new CEditUI(); }

const wchar_t* CEditUI::GetClassName() const { return L"EditUI"; }

void* CEditUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsName(name, L"Edit")) return this;
    return CLabelUI::GetInterfaceByName(name);
}

UINT CEditUI::GetInputFlags() const { return IsEnabled() ? kInputTabStop | kInputSetCursor : 0u; }

HWND CEditUI::GetNativeWindow() const { return window_ != nullptr ? window_->GetHWND() : nullptr; }

void CEditUI::SetText(const wchar_t* text) {
    CLabelUI::SetText(text);
    // A single-line native edit answers a new text with EN_CHANGE, so with a window open the text
    // also comes back through OnEditChanged, and a text set by code is reported as "textchanged"
    // too.
    if (window_ != nullptr) SetWindowTextW(window_->GetHWND(), text != nullptr ? text : L"");
    Invalidate();
}

void CEditUI::SetMaxChar(UINT count) {
    maxChar_ = count;
    // The limit holds for what the user enters; a longer text that is already there or is set by
    // code is not cut. Zero stands for the system's own maximum.
    if (window_ != nullptr) window_->SendMessage(EM_LIMITTEXT, maxChar_);
}

void CEditUI::SetReadOnly(bool on) {
    if (readOnly_ == on) return;
    readOnly_ = on;
    if (window_ != nullptr) window_->SendMessage(EM_SETREADONLY, readOnly_);
    Invalidate();
}

void CEditUI::SetPassword(bool on) {
    if (password_ == on) return;
    password_ = on;
    Invalidate();
    if (window_ == nullptr) return;
    HWND window = window_->GetHWND();
    // The present style is read first so that the other style bits survive the change.
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, on ? style | ES_PASSWORD : style & ~static_cast<LONG_PTR>(ES_PASSWORD));
}

void CEditUI::SetPasswordChar(wchar_t character) {
    if (passwordChar_ == character) return;
    passwordChar_ = character;
    if (window_ != nullptr) window_->SendMessage(EM_SETPASSWORDCHAR, passwordChar_);
    Invalidate();
}

// The bit is kept in extraStyle_ and reaches a native window in Init, so a window that is already
// open keeps the style it was opened with.
void CEditUI::SetNumberOnly(bool on) { extraStyle_ = on ? extraStyle_ | ES_NUMBER : extraStyle_ & ~ES_NUMBER; }

void CEditUI::SetNoIme(bool on) {
    noIme_ = on;
    if (window_ == nullptr) return;
    HWND window = window_->GetHWND();
    ImmAssociateContext(window, on ? nullptr : ImmGetContext(window));
}

CUIString CEditUI::GetTipValue() const {
    // For a resource text tipValue_ holds the key, not the words. It is looked up on each call, so
    // the key itself must stay stored.
    return IsResourceText() ? CUIResources::Get().GetText(tipValue_.GetData()) : tipValue_;
}

void CEditUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    // MouseLeave does nothing while the control is disabled, so a hot bit left set here would
    // still show after the control is enabled again.
    if (!IsEnabled()) state_ = 0;
}

// Centres a strip of the font's height in the text area: with an area from 10 to 32 and a font 16
// high, the top moves by (22 - 16) / 2 = 3 and the strip runs from 13 to 29. An area no higher
// than the font is left as it is.
RECT CEditUI::CalcPos() const {
    RECT rect = GetTextRect();
    const int fontHeight = GetFontHeight(GetFont());
    const int height = rect.bottom - rect.top;
    if (fontHeight < height) {
        rect.top += (height - fontHeight) / 2;
        rect.bottom = rect.top + fontHeight;
    }
    // The native window is not clipped by the controls around it, so the cut is made here. A
    // hidden ancestor, or one that does not overlap the strip, gives an empty rectangle and thus a
    // window without size.
    for (const CControlUI* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        const RECT client = ancestor->GetClientPos();
        if (!ancestor->IsVisible() || !IntersectRect(&rect, &rect, &client)) return RECT{};
    }
    return rect;
}

RECT CEditUI::GetNativeWindowRect() const {
    RECT rect = CalcPos();
    CPaintManagerUI* manager = GetManager();
    if (manager != nullptr && manager->IsLayered()) {
        // Over a layered window the native window is a pop-up of its own.
        RECT host{};
        GetWindowRect(manager->GetWindowHandle(), &host);
        // With the host window at 200, 100 a strip at 10, 20 lands at 210, 119 on the screen. Both
        // vertical edges move by the same pixel, so the height stays.
        OffsetRect(&rect, host.left, host.top);
        rect.top -= 1;
        rect.bottom -= 1;
    }
    return rect;
}

void CEditUI::SetPos(const RECT& rect, bool invalidate) {
    // The base class goes first because the native window's place is worked out from the control's
    // new position.
    CLabelUI::SetPos(rect, invalidate);
    if (window_ == nullptr) return;
    const RECT place = GetNativeWindowRect();
    SetWindowPos(window_->GetHWND(), nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CEditUI::Move(SIZE offset, bool invalidate) {
    CLabelUI::Move(offset, invalidate);
    if (window_ == nullptr) return;
    const RECT place = GetNativeWindowRect();
    // The zero width and height are ignored because of SWP_NOSIZE; the window keeps the size that
    // Init or SetPos gave it.
    SetWindowPos(window_->GetHWND(), nullptr, place.left, place.top, 0, 0,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
}

// Hiding the edit takes the focus away, which closes the native window.
void CEditUI::SetVisible(bool visible) {
    CLabelUI::SetVisible(visible);
    // IsVisible is asked after the base class has taken the change, so the result counts and not
    // the argument. Without a manager there is no focus to take away.
    if (!IsVisible() && window_ != nullptr && GetManager() != nullptr) GetManager()->SetFocus(nullptr);
}

void CEditUI::SetParentVisible(bool visible) {
    CLabelUI::SetParentVisible(visible);
    if (!IsVisible() && window_ != nullptr && GetManager() != nullptr) GetManager()->SetFocus(nullptr);
}

// Requires that window_ is null, as both callers check; otherwise the control would lose track of
// the earlier window while that one still pointed back at it.
void CEditUI::OpenNativeWindow() {
    window_ = new CEditWnd();
    window_->Init(this);
}

// Requires an open native window.
void CEditUI::SelectAllInNativeWindow() {
    window_->SendMessage(EM_SETSEL, 0, WholeTextEnd(window_->GetHWND()));
}

void CEditUI::HandleEvent(UIEventRecord& event) {
    if (HandMouseToParent<CLabelUI>(*this, event)) return;
    const bool inside = PtInRect(&GetPos(), event.mouse) != FALSE;
    switch (event.type) {
        case UIEventType::SetCursor:
            if (IsEnabled()) {
                ::SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
                return;
            }
            break;
        case UIEventType::WindowSize:
            if (window_ != nullptr && GetManager() != nullptr) GetManager()->SetPendingFocus(this);
            break;
        case UIEventType::ScrollWheel:
            // With the native window open the wheel stops here and does not reach the label's
            // handling.
            if (window_ != nullptr) return;
            break;
        case UIEventType::SetFocus:
            if (IsEnabled()) {
                // An open window means there is nothing left to do. Otherwise the case must end in
                // break, since the label's handler sets the focused flag that the button case
                // below relies on.
                if (window_ != nullptr) return;
                OpenNativeWindow();
                Invalidate();
            }
            break;
        case UIEventType::KillFocus:
            if (IsEnabled()) Invalidate();
            break;
        case UIEventType::ButtonDown:
        case UIEventType::RightButtonDown:
        case UIEventType::DoubleClick:
            if (!IsEnabled()) return;
            if (GetManager() != nullptr) GetManager()->ReleaseCapture();
            // The native window closes when it loses the system focus, while the control itself
            // may still count as focused. No new SetFocus event comes then, so a click has to open
            // the window again.
            if (IsFocused() && window_ == nullptr) {
                OpenNativeWindow();
                if (inside) SelectAllInNativeWindow();
                return;
            }
            // From here on the native window is open and the press lies inside the control; it has
            // to be handed on, because the control and not the native window received it.
            if (window_ == nullptr || !inside) return;
            ::SetFocus(window_->GetHWND());
            if (autoSelectAll_) {
                SelectAllInNativeWindow();
            } else {
                // The caret goes where the mouse is.
                const CUIRect padding = GetTextPadding();
                // The mouse position is relative to the host window, the native edit expects one
                // relative to itself: a mouse at 50 with the control at 20 and a padding of 4
                // gives 26.
                const int x = event.mouse.x - GetPos().left - padding.left;
                const int y = event.mouse.y - GetPos().top - padding.top;
                // The old selection is dropped before the press is replayed. Right presses and
                // double clicks come this way too and reach the native window as a left press.
                window_->SendMessage(EM_SETSEL, 0, 0);
                window_->SendMessage(WM_LBUTTONDOWN, event.wParam, MAKELPARAM(x, y));
            }
            return;
        case UIEventType::MouseMove:
        case UIEventType::ButtonUp:
        case UIEventType::ContextMenu:
            return;
        case UIEventType::MouseEnter:
            // The test for the hot bit saves a repaint when the control is shown as hot already.
            if (inside && IsEnabled() && (state_ & kStateHot) == 0) {
                state_ |= kStateHot;
                Invalidate();
            }
            break;
        case UIEventType::MouseLeave:
            if (IsEnabled()) {
                state_ &= ~kStateHot;
                Invalidate();
            }
            return;
        default:
            break;
    }
    CLabelUI::HandleEvent(event);
}

void CEditUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    // From here a missing value reads as an empty one, so the branches below need no null checks.
    if (value == nullptr) value = L"";
    if (IsName(name, L"readonly")) {
        SetReadOnly(IsTrueText(value));
    } else if (IsName(name, L"numberonly")) {
        SetNumberOnly(IsTrueText(value));
    } else if (std::wcscmp(name, L"autoselall") == 0) {
        // This name and "noime" are matched in exact case and are on for "true" alone; the other
        // names here ignore case and leave the value to the parsers.
        SetAutoSelectAll(std::wcscmp(value, L"true") == 0);
    } else if (std::wcscmp(name, L"noime") == 0) {
        SetNoIme(std::wcscmp(value, L"true") == 0);
    } else if (IsName(name, L"password")) {
        SetPassword(IsTrueText(value));
    } else if (IsName(name, L"passwordchar")) {
        // Only the first character of the value counts.
        SetPasswordChar(value[0]);
    } else if (IsName(name, L"maxchar")) {
        // A value that does not start with a number gives 0, which the native edit takes as its
        // own maximum and not as "no characters".
        SetMaxChar(static_cast<UINT>(std::wcstoul(value, nullptr, 10)));
    } else if (IsName(name, L"normalimage")) {
        SetImageText(*this, normalImage_, value);
    } else if (IsName(name, L"hotimage")) {
        SetImageText(*this, hotImage_, value);
    } else if (IsName(name, L"focusedimage")) {
        SetImageText(*this, focusedImage_, value);
    } else if (IsName(name, L"disabledimage")) {
        SetImageText(*this, disabledImage_, value);
    } else if (IsName(name, L"tipvalue")) {
        SetTipValue(value);
    } else if (IsName(name, L"tipvaluecolor")) {
        SetTipValueColor(ParseColorText(value));
    } else if (IsName(name, L"nativetextcolor")) {
        SetNativeTextColor(ParseColorText(value));
    } else if (IsName(name, L"nativebkcolor")) {
        SetNativeBkColor(ParseColorText(value));
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

// The label's measuring is bypassed, so the size does not follow the text and the autocalc
// settings have no effect. Without a fixed height, a font 16 high gives a height of 22.
SIZE CEditUI::GetDesiredSize(SIZE available) {
    if (GetFixedHeight() != 0) return CControlUI::GetDesiredSize(available);
    return SIZE{GetFixedWidth(), GetFontHeight(GetFont()) + 6};
}

void CEditUI::PaintStateImage(HDC dc) {
    DrawFieldStateImage(*this, dc, state_, normalImage_, hotImage_, focusedImage_, disabledImage_);
}

void CEditUI::PaintText(HDC dc) {
    TakeDefaultColors();
    CUIString text = GetText();
    const CUIString tip = GetTipValue();
    DWORD color = GetTextColor();
    // A text equal to the tip is shown as the tip. This test comes before the password one, so the
    // tip stays readable in a password field.
    if (text.IsEmpty() || text.Equals(tip.GetData())) {
        text = tip;
        color = tipValueColor_;
    } else if (password_) {
        CUIString masked;
        // One password character stands for each step of CharNextW: with the default character
        // "abc" is drawn as "***". GetText is untouched, since the masking works on a copy.
        for (const wchar_t* p = text.GetData(); *p != 0; p = CharNextW(p)) masked.AppendChar(passwordChar_);
        text = masked;
    }
    // Being disabled outranks the tip's colour as well as the text's.
    if (!IsEnabled()) color = GetDisabledTextColor();
    if (text.IsEmpty()) return;
    RECT rect = GetTextRect();
    // Markup is off and a single line is forced whatever the label's settings, so tags in a typed
    // text appear as typed.
    DrawControlText(dc, GetManager(), rect, text.GetData(), color, GetFont(), GetTextStyle() | DT_SINGLELINE, false);
}

const wchar_t* CEditWnd::GetWindowClassName() const { return L"EditWnd"; }
const wchar_t* CEditWnd::GetSuperClassName() const { return L"Edit"; }

// Creates the window and brings it to the owner's state. The owner must already have a manager
// with a window. Text and settings go in while initialized_ is still false, so none of this is
// taken for typing.
void CEditWnd::Init(CEditUI* owner) {
    owner_ = owner;
    CPaintManagerUI* manager = owner->GetManager();
    const RECT rect = owner->GetNativeWindowRect();
    // The pop-up takes screen coordinates and the child takes client ones, which is the
    // distinction GetNativeWindowRect makes. The child is created hidden and shown once it is set
    // up.
    DWORD style = manager->IsLayered() ? WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL : WS_CHILD | ES_AUTOHSCROLL;
    const UINT textStyle = owner->GetTextStyle();
    if ((textStyle & DT_CENTER) != 0) {
        style |= ES_CENTER;
    } else if ((textStyle & DT_RIGHT) != 0) {
        style |= ES_RIGHT;
    }
    if (owner->password_) style |= ES_PASSWORD;
    CreateInRect(manager->GetWindowHandle(), nullptr, style, 0, rect);
    HWND window = GetHWND();
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(manager->GetFontById(owner->GetFont())), TRUE);
    SendMessage(EM_LIMITTEXT, owner->maxChar_);
    if (owner->password_) SendMessage(EM_SETPASSWORDCHAR, owner->passwordChar_);
    if (owner->noIme_) ImmAssociateContext(window, nullptr);
    SetWindowTextW(window, owner->GetText().GetData());
    // Filling in the text must not count as a change by the user.
    SendMessage(EM_SETMODIFY, FALSE);
    // The owner's padding is already taken off the rectangle; the edit's own margins would come on
    // top of it and shift the text when the window opens.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    EnableWindow(window, owner->IsEnabled());
    SendMessage(EM_SETREADONLY, owner->readOnly_);
    SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | owner->extraStyle_);
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    ::SetFocus(window);
    if (owner->autoSelectAll_) {
        SendMessage(EM_SETSEL, 0, WholeTextEnd(window));
    } else {
        // Equal start and end select nothing and put the caret behind the last character.
        const int length = GetWindowTextLengthW(window);
        SendMessage(EM_SETSEL, length, length);
    }
    // From now on OnEditChanged copies changes back and reports them.
    initialized_ = true;
}

// Cuts the link in both directions. A second call returns at once, which DetachAndDestroy needs:
// its DestroyWindow leads to OnWindowDestroyed, which calls this again.
void CEditWnd::ForgetOwner() {
    if (owner_ == nullptr) return;
    CPaintManagerUI* manager = owner_->GetManager();
    if (manager != nullptr && manager->IsLayered()) manager->RemoveLayeredChildWindow(GetHWND());
    owner_->window_ = nullptr;
    owner_ = nullptr;
}

void CEditWnd::DetachAndDestroy() {
    // The link is cut before the window goes, so that no message sent during the destruction
    // reaches an owner that is itself being destroyed. After DestroyWindow this object is gone.
    ForgetOwner();
    DestroyWindow(GetHWND());
}

void CEditWnd::OnWindowDestroyed(HWND) {
    // The control has to draw its text itself again. This must happen before ForgetOwner; after
    // DetachAndDestroy there is no owner any more and nothing is repainted.
    if (owner_ != nullptr) owner_->Invalidate();
    ForgetOwner();
    delete this;
}

// A "textchanged" handler may delete the edit, and with it this window:
// nothing of either is touched after the notification.
void CEditWnd::OnEditChanged() {
    if (!initialized_ || owner_ == nullptr) return;
    HWND window = GetHWND();
    const int length = GetWindowTextLengthW(window);
    CUIString text;
    if (length > 0) {
        // The length leaves out the closing zero, hence the extra place. An empty window needs no
        // buffer and leaves the text empty.
        auto buffer = std::make_unique<wchar_t[]>(length + 1);
        GetWindowTextW(window, buffer.get(), length + 1);
        text.Assign(buffer.get());
    }
    CEditUI* owner = owner_;
    // The label's version is called on purpose: CEditUI::SetText would write the text into the
    // native window again and raise a further EN_CHANGE in the middle of the user's typing.
    owner->CLabelUI::SetText(text.GetData());
    CPaintManagerUI* manager = owner->GetManager();
    if (manager == nullptr) return;
    if (manager->IsLayered()) owner->Invalidate();
    manager->SendNotify(owner, L"textchanged");
}

// A translucent background shows the window's own picture under the
// native window; an opaque one is a plain brush made once.
HBRUSH CEditWnd::GetBackgroundBrush() {
    // The top byte is the opacity, so a plain comparison tells the two cases apart: 0x80FFFFFF is
    // below 0xFF000000 and translucent, 0xFFFFFFFF is opaque.
    const DWORD background = owner_->GetNativeBkColor();
    if (background < 0xFF000000) {
        CPaintManagerUI* manager = owner_->GetManager();
        RECT place{};
        manager->GetWindowRectInClient(place, GetHWND());
        return pattern_.Reset(CUIRenderer::RenderControlToBitmap(manager, place, owner_, background));
    }
    // The system goes on using the returned brush after the message and does not delete it, so it
    // must live in a member and not in a local.
    if (!brush_) brush_.Reset(CreateSolidBrush(ToColorRef(background)));
    return brush_.Get();
}

LRESULT CEditWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // An edit sends its notifications and colour requests to its parent; they are expected back
    // here with this offset added to the message number.
    constexpr UINT kReflected = 0x2000;
    // Once the owner is forgotten, messages may still arrive until the window is gone, and the
    // cases below all rely on an owner.
    if (owner_ == nullptr) return CWindowWnd::HandleMessage(message, wParam, lParam);
    switch (message) {
        case WM_KILLFOCUS: {
            const LRESULT result = CWindowWnd::HandleMessage(message, wParam, lParam);
            // The close is posted, not sent, so the window is not destroyed while the system is
            // still in the middle of moving the focus.
            PostMessage(WM_CLOSE);
            return result;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                if (CPaintManagerUI* manager = owner_->GetManager()) manager->SendNotify(owner_, L"return");
                // The key ends here and does not reach the native edit.
                return 0;
            }
            if (wParam == VK_TAB) {
                CPaintManagerUI* manager = owner_->GetManager();
                // Over a layered window the edit is a pop-up with the keyboard to itself, so it
                // moves the focus on by itself. In either case the edit does not receive the Tab.
                if (manager != nullptr && manager->IsLayered()) manager->MoveFocusToNextTabStop(true);
                return 0;
            }
            break;
        case kReflected + WM_COMMAND:
            if (HIWORD(wParam) == EN_CHANGE) {
                // The control and this object may be gone after this call, so the case goes
                // straight to its return.
                OnEditChanged();
            } else if (HIWORD(wParam) == EN_UPDATE) {
                InvalidateRect(GetHWND(), nullptr, FALSE);
            }
            return 0;
        case kReflected + WM_CTLCOLOREDIT:
        case kReflected + WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            // The letters must not paint a background of their own over the returned brush. A
            // read-only or disabled edit asks through WM_CTLCOLORSTATIC, which is why both
            // messages are answered alike.
            SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, ToColorRef(owner_->GetTextColor()));
            return reinterpret_cast<LRESULT>(GetBackgroundBrush());
        }
        default:
            break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace Wui
