/*
 * Shows an IPv4 address as label text and edits it in the system's IP-address control laid over
 * the box. Init loads the box's address into that control, and OnLosingFocus copies it back and
 * hides the control once the focus has left it. Box and editor share updateMode_: 0 means an edit
 * will be kept, 1 lets UpdateText rebuild the text, and 3 means Escape cancelled the edit. Init
 * must therefore put the mode back to 0 at each opening, or the next edit would be dropped.
 */
#include "framework/extra/UIIPAddress.h"

#include <commctrl.h>

#include <cwchar>

#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

// A notification handed back by the parent carries this offset, which keeps it apart from a plain
// WM_COMMAND.
constexpr UINT kReflectedCommand = 0x2000 + WM_COMMAND;
constexpr UINT_PTR kFieldWatchId = 1;

}  // namespace

CIPAddressUI::CIPAddressUI() : address_(GetLocalAddress()) {
    // UpdateText does nothing outside mode 1, so the mode is raised for this one call.
    updateMode_ = 1;
    UpdateText();
    updateMode_ = 0;
}

CIPAddressUI::~CIPAddressUI() {
    // The editor may still exist hidden, and it points back to this box through owner_, so it must
    // not outlive it.
    if (window_ != nullptr) window_->DetachAndDestroy();
}

CControlUI* CIPAddressUI::CreateInstance() { return new CIPAddressUI(); }

const wchar_t* CIPAddressUI::GetClassName() const { return L"IPAddressUI"; }

void* CIPAddressUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"IPAddress") == 0) return this;
    return CLabelUI::GetInterfaceByName(name);
}

HWND CIPAddressUI::GetNativeWindow() const { return window_ != nullptr ? window_->GetHWND() : nullptr; }

// Drops the pointer without destroying anything; the box then counts as having no editor.
void CIPAddressUI::ForgetNativeWindow() {
    window_ = nullptr;
    Invalidate();
}

void CIPAddressUI::UpdateText() {
    if (updateMode_ != 1) return;
    CUIString text;
    text.Format(L"%d.%d.%d.%d", static_cast<int>(address_ >> 24), static_cast<int>((address_ >> 16) & 0xFF),
                static_cast<int>((address_ >> 8) & 0xFF), static_cast<int>(address_ & 0xFF));
    SetText(text.GetData());
}

void CIPAddressUI::OpenEditor() {
    OpenNativeWindow(window_, this);
    if (window_ != nullptr) window_->ShowWindow(true, true);
}

// The editor hidden by an earlier loss of the focus opens again when the
// box takes the focus anew; the window regaining the keyboard while the box
// still has the focus does not open it.
void CIPAddressUI::HandleEvent(UIEventRecord& event) {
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
                if (window_ != nullptr && (IsFocused() || IsWindowVisible(window_->GetHWND()))) return;
                OpenEditor();
            }
            break;
        case UIEventType::ButtonDown:
        case UIEventType::RightButtonDown:
        case UIEventType::DoubleClick:
            // Without focus and without an editor a click opens nothing here; opening is then left
            // to the SetFocus case.
            if (IsEnabled() && (IsFocused() || window_ != nullptr)) OpenEditor();
            return;
        case UIEventType::MouseLeave:
        case UIEventType::MouseEnter:
            return;
        default:
            break;
    }
    CLabelUI::HandleEvent(event);
}

const wchar_t* CIPAddressWnd::GetWindowClassName() const { return L"IPAddressWnd"; }
const wchar_t* CIPAddressWnd::GetSuperClassName() const { return WC_IPADDRESSW; }

// Each opening puts the editor over the box where it is now.
void CIPAddressWnd::Init(CIPAddressUI* owner) {
    owner_ = owner;
    // Arms the commit in OnLosingFocus again, clearing the 1 or 3 that the previous edit left
    // behind.
    owner->updateMode_ = 0;
    CPaintManagerUI* manager = owner->GetManager();
    const RECT& place = owner->GetPos();
    if (GetHWND() == nullptr && manager != nullptr) {
        // The system class must be registered before a window based on it can be created. A hidden
        // editor skips this block and is reused.
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_INTERNET_CLASSES};
        if (InitCommonControlsEx(&classes)) {
            CreateInRect(manager->GetWindowHandle(), nullptr, WS_CHILD | WS_TABSTOP | WS_GROUP, 0, place);
            WatchFields();
        }
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(manager->GetFontById(owner->GetFont())), TRUE);
    }
    if (GetHWND() == nullptr) return;
    SetWindowPos(GetHWND(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
    // An emptied text means there is no address to go on with, so editing starts from the local
    // host's.
    if (owner->GetText().IsEmpty()) owner->address_ = CIPAddressUI::GetLocalAddress();
    SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(owner->address_));
    ::ShowWindow(GetHWND(), SW_SHOW);
    ::SetFocus(GetHWND());
    initialized_ = true;
}

void CIPAddressWnd::WatchFields() {
    // The keyboard focus sits in the control's child edits, not in the control itself, so each
    // child is subclassed to see Escape.
    for (HWND field = GetWindow(GetHWND(), GW_CHILD); field != nullptr; field = GetWindow(field, GW_HWNDNEXT)) {
        SetWindowSubclass(field, FieldProcedure, kFieldWatchId, reinterpret_cast<DWORD_PTR>(this));
    }
}

LRESULT CALLBACK CIPAddressWnd::FieldProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR data) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        reinterpret_cast<CIPAddressWnd*>(data)->Cancel();
        return 0;
    }
    // The key press is also translated into a character with the same code, which the edit must
    // not receive.
    if (message == WM_CHAR && wParam == VK_ESCAPE) return 0;
    // A subclass has to be removed before its window is gone; the message still goes down the
    // chain afterwards.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(field, FieldProcedure, kFieldWatchId);
    return DefSubclassProc(field, message, wParam, lParam);
}

// The box keeps its address and text; the editor closes.
void CIPAddressWnd::Cancel() {
    // Set before closing, because closing takes the focus away and OnLosingFocus would otherwise
    // store the address. The close is posted so that the field's procedure can return before its
    // window is destroyed.
    if (owner_ != nullptr) owner_->updateMode_ = 3;
    PostMessage(WM_CLOSE);
}

LRESULT CIPAddressWnd::OnLosingFocus(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND focus = GetFocus();
    // Moving from one octet to the next also reports a lost focus; the edit goes on as long as the
    // focus stays inside the control.
    if (focus != nullptr && (focus == GetHWND() || IsChild(GetHWND(), focus))) return 0;
    const LRESULT result = DefWindowProcW(GetHWND(), message, wParam, lParam);
    if (owner_->updateMode_ == 0) {
        DWORD address = 0;
        SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
        owner_->address_ = address;
        // Mode 1 lets UpdateText through and also keeps a repeated notification from committing
        // again before the next Init.
        owner_->updateMode_ = 1;
        owner_->UpdateText();
    }
    ::ShowWindow(GetHWND(), SW_HIDE);
    return result;
}

LRESULT CIPAddressWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (owner_ == nullptr) return CWindowWnd::HandleMessage(message, wParam, lParam);
    switch (message) {
        case WM_KILLFOCUS:
            // The outer window's own loss of focus neither commits nor hides; the reflected
            // EN_KILLFOCUS does both.
            return 0;
        case WM_KEYUP:
            if (wParam != VK_ESCAPE) break;
            Cancel();
            return DefWindowProcW(GetHWND(), message, wParam, lParam);
        case kReflectedCommand:
            return HIWORD(wParam) == EN_KILLFOCUS ? OnLosingFocus(message, wParam, lParam) : 0;
        default:
            break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace Wui
