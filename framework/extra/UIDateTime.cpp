/*
 * Shows a date and time as label text and lays the system's picker over the label while it is
 * being edited. Focus or a click leads to OpenPicker; the picker's Init loads the label's time and
 * format into the native control, and change notifications that come back to it write the new time
 * into the label and rebuild its text. Both classes work on the same time_ and updateMode_, and
 * the text is rebuilt only while that mode is 1. The picker closes itself by posting WM_CLOSE: on
 * Escape, when the calendar closes, or on losing the focus with the calendar shut.
 */
#include "framework/extra/UIDateTime.h"

#include <commctrl.h>

#include <cwchar>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

// WM_NOTIFY as the parent sends it back to the control that raised it, shifted by 0x2000 so that
// it can't be taken for a notification from a child.
constexpr UINT kReflectedNotify = 0x2000 + WM_NOTIFY;

}  // namespace

CDateTimeUI::CDateTimeUI() {
    GetLocalTime(&time_);
    // UpdateText does nothing unless the mode is 1, so it is raised for this one call to give a
    // new label the current time as its text.
    updateMode_ = 1;
    UpdateText();
    updateMode_ = 0;
}

CDateTimeUI::~CDateTimeUI() {
    // The picker keeps a plain pointer to this label, so the tie is cut before the label's memory
    // goes.
    if (window_ != nullptr) window_->DetachAndDestroy();
}

CControlUI* CDateTimeUI::CreateInstance() { return new CDateTimeUI(); }

const wchar_t* CDateTimeUI::GetClassName() const { return L"DateTimeUI"; }

void* CDateTimeUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"DateTime") == 0) return this;
    return CLabelUI::GetInterfaceByName(name);
}

HWND CDateTimeUI::GetNativeWindow() const { return window_ != nullptr ? window_->GetHWND() : nullptr; }

void CDateTimeUI::ForgetNativeWindow() {
    window_ = nullptr;
    Invalidate();
}

// Two formats are recognised, ignoring case; any other text, an empty one included, gives date and
// time together. 5 March 2024, 07:08:09 becomes "2024-03-05", "07:08:09" or "2024-03-05 07:08:09".
void CDateTimeUI::UpdateText() {
    if (updateMode_ != 1) return;
    CUIString text;
    if (format_.CompareNoCase(L"yyyy-MM-dd") == 0) {
        text.Format(L"%4d-%02d-%02d", time_.wYear, time_.wMonth, time_.wDay);
    } else if (format_.CompareNoCase(L"HH:mm:ss") == 0) {
        text.Format(L"%02d:%02d:%02d", time_.wHour, time_.wMinute, time_.wSecond);
    } else {
        text.Format(L"%4d-%02d-%02d %02d:%02d:%02d", time_.wYear, time_.wMonth, time_.wDay, time_.wHour,
                    time_.wMinute, time_.wSecond);
    }
    SetText(text.GetData());
}

void CDateTimeUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsAttributeName(name, L"timeformat")) {
        format_.Assign(value);
        Invalidate();
        updateMode_ = 1;
        UpdateText();
    } else if (IsAttributeName(name, L"readonly")) {
        readOnly_ = IsTrueText(value);
        Invalidate();
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

RECT CDateTimeUI::GetPickerRect() const { return ClipToAncestors(*this, GetPos()); }

void CDateTimeUI::SetPos(const RECT& rect, bool invalidate) {
    CControlUI::SetPos(rect, invalidate);
    // The picker is a window of its own and doesn't follow the label's layout, so it is moved
    // here, cut to the ancestors so that it can't stick out of a scrolled or smaller container.
    if (window_ == nullptr || window_->GetHWND() == nullptr) return;
    const RECT place = GetPickerRect();
    SetWindowPos(window_->GetHWND(), nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CDateTimeUI::OpenPicker() {
    OpenNativeWindow(window_, this);
    if (window_ != nullptr) window_->ShowWindow(true, true);
}

void CDateTimeUI::HandleEvent(UIEventRecord& event) {
    if (HandleNativeFieldEvent(*this, event, window_ != nullptr)) return;
    switch (event.type) {
        case UIEventType::SetFocus:
            if (IsEnabled()) {
                // The picker is already up; opening it again would load the time once more and
                // replace the value kept for Escape.
                if (window_ != nullptr) return;
                OpenPicker();
            }
            break;
        case UIEventType::ButtonDown:
        case UIEventType::RightButtonDown:
        case UIEventType::DoubleClick:
            if (IsEnabled() && (IsFocused() || window_ != nullptr)) OpenPicker();
            return;
        case UIEventType::MouseLeave:
        case UIEventType::MouseEnter:
            return;
        default:
            break;
    }
    CLabelUI::HandleEvent(event);
}

const wchar_t* CDateTimeWnd::GetWindowClassName() const { return L"DateTimeWnd"; }
const wchar_t* CDateTimeWnd::GetSuperClassName() const { return DATETIMEPICK_CLASSW; }

void CDateTimeWnd::Init(CDateTimeUI* owner) {
    owner_ = owner;
    owner->updateMode_ = 0;
    CPaintManagerUI* manager = owner->GetManager();
    if (GetHWND() == nullptr && manager != nullptr) {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_DATE_CLASSES};
        InitCommonControlsEx(&classes);
        CreateInRect(manager->GetWindowHandle(), nullptr, WS_CHILD, 0, owner->GetPickerRect());
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(manager->GetFontById(owner->GetFont())), TRUE);
    }
    if (GetHWND() == nullptr) return;
    // An emptied label has no time worth editing, so the picker starts from now.
    if (owner->GetText().IsEmpty()) GetLocalTime(&owner->time_);
    SendMessage(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(owner->format_.GetData()));
    // Copied before the user can change anything; Escape writes this value back.
    savedTime_ = owner->time_;
    SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&owner->time_));
    ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
    ::SetFocus(GetHWND());
    initialized_ = true;
}

void CDateTimeWnd::TakeTime() {
    SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&owner_->time_));
    owner_->updateMode_ = 1;
    owner_->UpdateText();
}

LRESULT CDateTimeWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (owner_ == nullptr) return CWindowWnd::HandleMessage(message, wParam, lParam);
    switch (message) {
        case WM_KEYDOWN:
            if (wParam != VK_ESCAPE) break;
            owner_->time_ = savedTime_;
            owner_->updateMode_ = 1;
            owner_->UpdateText();
            // Posted, not sent, so the window isn't destroyed while it is still inside its own
            // handler.
            PostMessage(WM_CLOSE);
            return 0;
        case kReflectedNotify: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header == nullptr || header->hwndFrom != GetHWND()) break;
            if (header->code == DTN_DATETIMECHANGE) {
                TakeTime();
            } else if (header->code == DTN_DROPDOWN) {
                dropDownOpen_ = true;
            } else if (header->code == DTN_CLOSEUP) {
                TakeTime();
                PostMessage(WM_CLOSE);
                // The posted WM_CLOSE is handled after this handler returns, so the flag is
                // already down by then.
                dropDownOpen_ = false;
            }
            break;
        }
        case WM_KILLFOCUS:
            // Dropping down the calendar can take the focus from the picker; closing then would
            // take the calendar away too.
            if (!dropDownOpen_) PostMessage(WM_CLOSE);
            break;
        default:
            break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace Wui
