// The window handler: native messages become events of the controls under
// the mouse or with the focus; hover, pressed and focus state, tooltips,
// keyboard navigation, and messages reflected to native child windows.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRichTextControl.h"
#include "framework/core/UIWindow.h"

namespace Wui {

namespace {

// A press on a window while another program's window holds the keyboard
// brings it to the front with the keyboard, which the window system does
// not always do. Presses on windows that never activate, or while a window
// of this thread holds the keyboard (a drop-down list's owner), change
// nothing.
void TakeKeyboardOnPress(HWND window, UINT message) {
    if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN && message != WM_NCLBUTTONDOWN) return;
    HWND root = GetAncestor(window, GA_ROOT);
    HWND foreground = GetForegroundWindow();
    if (foreground == root || (GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0) return;
    if (foreground != nullptr && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId()) return;
    BringWindowToFront(root);
}

// The buttons, Shift and Ctrl a mouse message says were held as it was
// made (its MK_ bits, which the key-state bits share). Moves come by the
// hundred a second: reading the thread's key state for each would cost a
// trip to the system apiece.
WORD KeyStateOfMove(WPARAM wParam) {
    static_assert(kKeyStateLeftButton == MK_LBUTTON && kKeyStateRightButton == MK_RBUTTON &&
                      kKeyStateShift == MK_SHIFT && kKeyStateControl == MK_CONTROL,
                  "key-state bits differ from the mouse message's");
    return LOWORD(wParam) & (kKeyStateLeftButton | kKeyStateRightButton | kKeyStateShift | kKeyStateControl);
}

// Mouse messages carry signed 16-bit coordinates.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

CControlUI* VisitHitTest(CControlUI* control, void* data) {
    return PtInRect(&control->GetPos(), *static_cast<const POINT*>(data)) ? control : nullptr;
}

struct TabStopSearch {
    CControlUI* focus;
    CControlUI* last;
    bool forward;
    bool found;
};

CControlUI* VisitTabStop(CControlUI* control, void* data) {
    auto* search = static_cast<TabStopSearch*>(data);
    if (control == search->focus) {
        if (search->forward) search->found = true;
        return search->forward ? nullptr : search->last;
    }
    if ((control->GetInputFlags() & kInputTabStop) == 0) return nullptr;
    search->last = control;
    return search->found || search->focus == nullptr ? control : nullptr;
}

struct ShortcutSearch {
    wchar_t letter;
    bool found;
};

wchar_t UpperLetter(wchar_t letter) { return letter >= L'a' && letter <= L'z' ? letter - L'a' + L'A' : letter; }

CControlUI* VisitShortcut(CControlUI* control, void* data) {
    auto* search = static_cast<ShortcutSearch*>(data);
    if (!control->IsVisible()) return nullptr;
    if (search->found) return control;
    if (control->GetShortcut() == 0 || UpperLetter(control->GetShortcut()) != search->letter) return nullptr;
    search->found = true;
    // A label names the control that follows it.
    return std::wcsstr(control->GetClassName(), L"LabelUI") != nullptr ? nullptr : control;
}

constexpr UINT kReflectOffset = 0x2000;

// Whether the window is a child window of the parent made by this process.
// Any program can post a notification or command naming any window.
bool IsOwnChildWindow(HWND parent, HWND child) {
    DWORD process = 0;
    return child != nullptr && IsChild(parent, child) && GetWindowThreadProcessId(child, &process) != 0 &&
           process == GetCurrentProcessId();
}

// Whether the bytes are readable memory of this process.
bool IsReadable(const void* address, size_t size) {
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(address, &region, sizeof region) != sizeof region || region.State != MEM_COMMIT) return false;
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if ((region.Protect & kReadable) == 0 || (region.Protect & PAGE_GUARD) != 0) return false;
    const auto first = reinterpret_cast<uintptr_t>(address);
    const auto end = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
    return first + size >= first && first + size <= end;
}

// The header of a notification a child window of this process sends from
// its own procedure on this thread, as its controls do; null for anything
// else. A message posted, or sent by another program, comes from no child's
// procedure, whatever its lParam happens to point at.
const NMHDR* OwnChildNotification(HWND parent, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || InSendMessage() || !IsReadable(header, sizeof *header)) return nullptr;
    const HWND child = header->hwndFrom;
    return IsOwnChildWindow(parent, child) && CWindowWnd::IsHandlingMessage(child) ? header : nullptr;
}

}  // namespace

// The thread's key state read once (each read is a trip to the system).
WORD CPaintManagerUI::GetKeyStateFlags() {
    BYTE keys[256] = {};
    if (!GetKeyboardState(keys)) return 0;
    const struct {
        int key;
        WORD flag;
    } flags[] = {{VK_LBUTTON, kKeyStateLeftButton},
                 {VK_RBUTTON, kKeyStateRightButton},
                 {VK_SHIFT, kKeyStateShift},
                 {VK_CONTROL, kKeyStateControl},
                 {VK_MENU, kKeyStateAlt}};
    WORD state = 0;
    for (const auto& flag : flags) {
        if ((keys[flag.key] & 0x80) != 0) state |= flag.flag;
    }
    return state;
}

void CPaintManagerUI::SendEvent(CControlUI* control, UIEventType type, POINT point, WPARAM wParam, LPARAM lParam,
                                WORD keyState, WORD key) {
    UIEventRecord event;
    event.type = type;
    event.sender = control;
    event.timestamp = GetTickCount();
    event.mouse = point;
    event.key = key;
    event.keyState = keyState;
    event.wParam = wParam;
    event.lParam = lParam;
    control->DispatchEvent(event);
}

CControlUI* CPaintManagerUI::FindControlAtPoint(POINT point) {
    if (root_ == nullptr) return nullptr;
    return root_->FindControl(VisitHitTest, &point, kFindVisible | kFindHitTest | kFindTopFirst);
}

bool CPaintManagerUI::IsOwnControl(const CControlUI* control) const {
    return control != nullptr && control->GetManager() == this;
}

void CPaintManagerUI::SetCapture() {
    ::SetCapture(window_);
    captured_ = true;
}

void CPaintManagerUI::ReleaseCapture() {
    ::ReleaseCapture();
    captured_ = false;
    dragging_ = false;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) { return AddUnique(messageFilters_, filter); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) { return RemoveFirst(messageFilters_, filter); }

// A message a filter took still moves the last mouse point.
void CPaintManagerUI::RecordFilteredMousePoint(UINT message, LPARAM lParam) {
    switch (message) {
        case WM_CONTEXTMENU:
        case WM_MOUSEWHEEL: {
            POINT point = PointOf(lParam);
            ScreenToClient(window_, &point);
            lastMousePos_ = point;
            break;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            lastMousePos_ = PointOf(lParam);
            break;
        default:
            break;
    }
}

bool CPaintManagerUI::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (window_ == nullptr) return false;
    TakeKeyboardOnPress(window_, message);
    for (size_t i = 0; i < messageFilters_.size(); ++i) {
        bool handled = false;
        const LRESULT answer = messageFilters_[i]->FilterMessage(message, wParam, lParam, handled);
        if (handled) {
            RecordFilteredMousePoint(message, lParam);
            result = answer;
            return true;
        }
    }
    if (layered_ && !IsIconic(window_)) {
        if (message == WM_NCCALCSIZE || message == WM_NCPAINT) {
            result = 0;
            return true;
        }
        if (message == WM_NCACTIVATE) {
            result = wParam == 0;
            return true;
        }
    }

    switch (message) {
        case WM_APP + 1:
            FlushQueues();
            return false;
        case WM_PAINT:
            OnPaint();
            result = 0;
            return true;
        case WM_PRINTCLIENT:
            OnPrintClient(reinterpret_cast<HDC>(wParam), lParam);
            return false;
        case WM_TIMER:
            OnTimer(wParam, lParam);
            return false;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, lParam);
            return false;
        case WM_MOUSEHOVER:
            OnMouseHover(wParam, lParam);
            result = 0;
            return true;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return false;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            OnButtonDown(message, wParam, lParam);
            return false;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            OnButtonUp(message, wParam, lParam);
            return false;
        case WM_CONTEXTMENU:
            OnContextMenu(wParam, lParam);
            return false;
        case WM_MOUSEWHEEL:
            OnMouseWheel(wParam, lParam);
            return false;
        case WM_SETCURSOR:
            if (!OnSetCursor(wParam, lParam)) return false;
            result = TRUE;
            return true;
        case WM_KEYDOWN:
            if (root_ == nullptr || focus_ == nullptr) return false;
            SendEvent(focus_, UIEventType::KeyDown, lastMousePos_, wParam, lParam, GetKeyStateFlags(),
                      LOWORD(wParam));
            key_ = focus_;
            return false;
        case WM_KEYUP:
            if (root_ == nullptr || key_ == nullptr) return false;
            SendEvent(key_, UIEventType::KeyUp, lastMousePos_, wParam, lParam, GetKeyStateFlags(), LOWORD(wParam));
            key_ = nullptr;
            return false;
        case WM_CHAR:
            if (root_ == nullptr || focus_ == nullptr) return false;
            SendEvent(focus_, UIEventType::Char, lastMousePos_, wParam, lParam, GetKeyStateFlags(), LOWORD(wParam));
            return false;
        case WM_SETFOCUS:
            if (focus_ != nullptr) SendEvent(focus_, UIEventType::SetFocus, lastMousePos_, wParam, lParam, 0);
            return false;
        case WM_KILLFOCUS:
            if (captured_) ReleaseCapture();
            return false;
        case WM_SIZE:
            if (focus_ != nullptr) SendEvent(focus_, UIEventType::WindowSize, lastMousePos_, 0, 0, 0);
            if (root_ != nullptr) root_->RequestLayout();
            result = 0;
            return true;
        case WM_CLOSE:
            OnClose();
            return false;
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_NOTIFY: {
            const NMHDR* header = OwnChildNotification(window_, lParam);
            if (header == nullptr) return false;
            result = ::SendMessageW(header->hwndFrom, message + kReflectOffset, wParam, lParam);
            return true;
        }
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: {
            if (!IsOwnChildWindow(window_, reinterpret_cast<HWND>(lParam))) return false;
            const LRESULT answer = ::SendMessageW(reinterpret_cast<HWND>(lParam), message + kReflectOffset, wParam,
                                                  lParam);
            if (answer == 0) return false;
            result = answer;
            return true;
        }
        default:
            return false;
    }
}

void CPaintManagerUI::OnMouseMove(WPARAM wParam, LPARAM lParam) {
    if (!mouseTracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, window_, hoverTime_};
        if (toolTip_ != nullptr) {
            track.dwHoverTime = static_cast<DWORD>(::SendMessageW(toolTip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
        }
        TrackMouseEvent(&track);
        mouseTracking_ = true;
    }
    const POINT point = PointOf(lParam);
    const bool moved = point.x != lastMousePos_.x || point.y != lastMousePos_.y;
    lastMousePos_ = point;
    CControlUI* control = FindControlAtPoint(point);
    if (control != nullptr && control->GetManager() != this) return;
    if (moved && dragging_ && wParam == MK_LBUTTON) {
        StartDrag();
        return;
    }

    // While a button holds the capture, the hover control stays.
    if (!captured_ && hover_ != control) {
        CControlUI* left = hover_;
        hover_ = nullptr;
        if (left != nullptr) SendEvent(left, UIEventType::MouseLeave, point, wParam, lParam, 0);
        HideToolTip();
        pressedWithoutTip_ = nullptr;
        hover_ = control;
        if (control != nullptr) SendEvent(control, UIEventType::MouseEnter, point, wParam, lParam, 0);
    }
    if (toolTip_ != nullptr && lParam != -1 && IsWindowVisible(toolTip_)) ShowToolTipAt(point);
    // The pressed control follows the pointer wherever it goes.
    CControlUI* target = click_ != nullptr ? click_ : control;
    if (target != nullptr) SendEvent(target, UIEventType::MouseMove, point, wParam, lParam, KeyStateOfMove(wParam));
}

void CPaintManagerUI::OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!noActivate_) ::SetFocus(window_);
    if (root_ == nullptr) return;
    const POINT point = PointOf(lParam);
    lastMousePos_ = point;
    CControlUI* control = FindControlAtPoint(point);
    // What the press opens (a pop-up, a bar) shows where the tip was.
    HideToolTip();
    pressedWithoutTip_ = control;
    if (!IsOwnControl(control)) return;
    const WORD buttons = LOWORD(wParam);
    switch (message) {
        case WM_LBUTTONDOWN:
            ArmDrag(control);
            SetCapture();
            click_ = control;
            control->SetFocus();
            SendEvent(control, UIEventType::ButtonDown, point, wParam, lParam, buttons);
            break;
        case WM_LBUTTONDBLCLK:
            click_ = control;
            SendEvent(control, UIEventType::DoubleClick, point, wParam, lParam, buttons);
            break;
        case WM_RBUTTONDOWN:
            control->SetFocus();
            SetCapture();
            rightClick_ = control;
            SendEvent(control, UIEventType::RightButtonDown, point, wParam, lParam, buttons);
            break;
        default:  // WM_MBUTTONDOWN
            control->SetFocus();
            SetCapture();
            click_ = control;
            SendEvent(control, UIEventType::MiddleButtonDown, point, wParam, lParam, buttons);
            break;
    }
}

void CPaintManagerUI::OnButtonUp(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point = PointOf(lParam);
    lastMousePos_ = point;
    const WORD buttons = LOWORD(wParam);
    if (message == WM_LBUTTONUP) {
        // The press ends here even when its control was deleted meanwhile.
        if (captured_) ReleaseCapture();
        if (click_ == nullptr) return;
        CControlUI* pressed = click_;
        click_ = nullptr;
        SendEvent(pressed, UIEventType::ButtonUp, point, wParam, lParam, buttons);
        return;
    }
    if (captured_) ReleaseCapture();
    CControlUI* control = FindControlAtPoint(point);
    if (message == WM_RBUTTONUP) {
        rightClick_ = control;
        if (control != nullptr) SendEvent(control, UIEventType::RightButtonUp, point, wParam, lParam, buttons);
        return;
    }
    // The middle button lets go of the pressed control as the left one does,
    // or later moves would still go to it.
    click_ = nullptr;
    if (control != nullptr) SendEvent(control, UIEventType::MiddleButtonUp, point, wParam, lParam, buttons);
}

void CPaintManagerUI::OnContextMenu(WPARAM wParam, LPARAM lParam) {
    if (root_ == nullptr) return;
    POINT point = PointOf(lParam);
    ScreenToClient(window_, &point);
    lastMousePos_ = point;
    if (rightClick_ == nullptr) return;
    ReleaseCapture();
    CControlUI* control = rightClick_;
    SendEvent(control, UIEventType::ContextMenu, point, wParam, reinterpret_cast<LPARAM>(control), 0);
    rightClick_ = nullptr;
}

void CPaintManagerUI::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
    if (root_ == nullptr) return;
    POINT point = PointOf(lParam);
    ScreenToClient(window_, &point);
    lastMousePos_ = point;
    CControlUI* control = FindControlAtPoint(point);
    if (!IsOwnControl(control)) return;
    const auto delta = static_cast<short>(HIWORD(wParam));
    const WPARAM wheel = (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16) | (delta < 0 ? 1 : 0);
    SendEvent(control, UIEventType::ScrollWheel, point, wheel, lParam, GetKeyStateFlags());
    // The content may have moved under the pointer.
    ::SendMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(lastMousePos_.x, lastMousePos_.y));
}

bool CPaintManagerUI::OnSetCursor(WPARAM wParam, LPARAM lParam) {
    if (root_ == nullptr || LOWORD(lParam) != HTCLIENT) return false;
    if (captured_) return true;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window_, &cursor);
    CControlUI* control = FindControlAtPoint(cursor);
    if (control == nullptr || (control->GetInputFlags() & kInputSetCursor) == 0) return false;
    SendEvent(control, UIEventType::SetCursor, cursor, wParam, lParam, GetKeyStateFlags());
    return true;
}

void CPaintManagerUI::OnMouseHover(WPARAM wParam, LPARAM lParam) {
    mouseTracking_ = false;
    const POINT point = PointOf(lParam);
    CControlUI* control = FindControlAtPoint(point);
    if (control == nullptr) return;
    if (hover_ != nullptr) SendEvent(hover_, UIEventType::MouseHover, point, wParam, lParam, GetKeyStateFlags());
    if (control != FindControlAtPoint(point)) return;  // the hover handler changed the tree

    const CUIString text = control->GetToolTip();
    if (text.IsEmpty() || control == pressedWithoutTip_) return;
    toolInfo_ = TOOLINFOW{};
    toolInfo_.cbSize = sizeof toolInfo_;
    toolInfo_.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    toolInfo_.hwnd = window_;
    toolInfo_.uId = reinterpret_cast<UINT_PTR>(window_);
    toolInfo_.hinst = GetInstanceHandle();
    toolInfo_.lpszText = const_cast<wchar_t*>(text.GetData());
    toolInfo_.rect = control->GetPos();
    if (toolTip_ == nullptr) {
        // The common controls are loaded with the first tooltip, not with
        // the first window: most windows never show one.
        InitCommonControls();
        toolTip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                   GetInstanceHandle(), nullptr);
        ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&toolInfo_));
        ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, control->GetToolTipWidth());
    }
    // The window's own font, whatever the system's: set again for each tip,
    // as the window's default font may have been replaced since the last.
    ::SendMessageW(toolTip_, WM_SETFONT, reinterpret_cast<WPARAM>(GetDefaultFontInfo()->font.Get()), FALSE);
    // The tooltip copies the text; the record must not point at it later.
    ::SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&toolInfo_));
    toolInfo_.lpszText = nullptr;
    ShowToolTipAt(point);
    tipControl_ = control;
}

void CPaintManagerUI::OnToolTipChanged(const CControlUI* control) {
    if (control != nullptr && control == tipControl_) HideToolTip();
}

void CPaintManagerUI::HideToolTip() {
    tipControl_ = nullptr;
    if (toolTip_ == nullptr) return;
    ::SendMessageW(toolTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&toolInfo_));
    ::ShowWindow(toolTip_, SW_HIDE);
}

void CPaintManagerUI::OnMouseLeave() {
    HideToolTip();
    if (!mouseTracking_) return;
    // A leave into the window's own frame or a child keeps the last point;
    // anything else clears the hover control with the point (-1, -1).
    POINT cursor{};
    GetCursorPos(&cursor);
    LPARAM point = -1;
    RECT frame{};
    GetWindowRect(window_, &frame);
    if (!IsIconic(window_) && GetActiveWindow() == window_ && PtInRect(&frame, cursor) &&
        ::SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y)) == HTCLIENT) {
        ScreenToClient(window_, &cursor);
        point = MAKELPARAM(cursor.x, cursor.y);
    }
    ::SendMessageW(window_, WM_MOUSEMOVE, 0, point);
    mouseTracking_ = false;
}

void CPaintManagerUI::ShowToolTipAt(POINT point) {
    if (toolTip_ == nullptr) return;
    CUIDpi* dpi = GetDpiScaler();
    const int dx = dpi->Scale(16);
    const int dy = dpi->Scale(22);
    POINT screen = point;
    ClientToScreen(window_, &screen);
    int x = screen.x + dx;
    int y = screen.y + dy;
    ::SendMessageW(toolTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
    if (!IsWindowVisible(toolTip_)) {
        ::SendMessageW(toolTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&toolInfo_));
        if (!IsWindowVisible(toolTip_)) ::ShowWindow(toolTip_, SW_SHOWNOACTIVATE);
    }
    // Keep the tip on the monitor's work area: flip it to the other side of
    // the pointer where it would pass the right or bottom edge.
    RECT tip{};
    GetWindowRect(toolTip_, &tip);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = tip.right - tip.left;
    const int height = tip.bottom - tip.top;
    if (x + width > work.right) x = screen.x - width - dx;
    if (y + height > work.bottom) y = screen.y - height - dy;
    x = std::max<int>(x, work.left);
    y = std::max<int>(y, work.top);
    ::SendMessageW(toolTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
}

void CPaintManagerUI::OnClose() {
    const POINT point = lastMousePos_;
    if (hover_ != nullptr) SendEvent(hover_, UIEventType::MouseLeave, point, 0, 0, 0);
    if (click_ != nullptr) SendEvent(click_, UIEventType::ButtonUp, point, 0, 0, 0);
    if (rightClick_ != nullptr) SendEvent(rightClick_, UIEventType::RightButtonUp, point, 0, 0, 0);
    // Only the focus control goes: a window closing behind another (a menu
    // whose command opened a window) must not take the keyboard back.
    DropFocus(nullptr);
    if (GetActiveWindow() == window_) {
        if (HWND owner = GetWindow(window_, GW_OWNER)) ::SetFocus(owner);
    }
    if (toolTip_ != nullptr) {
        DestroyWindow(toolTip_);
        toolTip_ = nullptr;
    }
}

// The focus control loses the focus to `taker` (which may be null).
void CPaintManagerUI::DropFocus(CControlUI* taker) {
    if (focus_ == nullptr) return;
    CControlUI* old = focus_;
    UIEventRecord event;
    event.type = UIEventType::KillFocus;
    event.sender = taker;
    event.timestamp = GetTickCount();
    event.mouse = lastMousePos_;
    old->DispatchEvent(event);
    // The kill-focus handler may have deleted the control.
    if (focus_ == old) SendNotify(old, L"killfocus");
    focus_ = nullptr;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    // A window that must not activate keeps its controls' focus to itself.
    if (!noActivate_ && GetFocus() != window_ && control != focus_) ::SetFocus(window_);
    if (control == focus_) return;
    DropFocus(control);
    if (IsOwnControl(control) && control->IsVisible() && control->IsEnabled()) {
        focus_ = control;
        SendEvent(control, UIEventType::SetFocus, lastMousePos_, 0, 0, 0);
        if (focus_ == control) SendNotify(control, L"setfocus");
    }
}

void CPaintManagerUI::SetPendingFocus(CControlUI* control) {
    ::SetFocus(window_);
    if (control == nullptr) return;
    DropFocus(control);
    TabStopSearch search{control, nullptr, false, false};
    focus_ = root_ != nullptr ? root_->FindControl(VisitTabStop, &search, kFindVisible | kFindEnabled | kFindMeFirst)
                              : nullptr;
    focusNeeded_ = true;
    if (root_ != nullptr) root_->RequestLayout();
}

bool CPaintManagerUI::MoveFocusToNextTabStop(bool forward) {
    if (layoutNeeded_ && forward) {
        focusNeeded_ = true;
        InvalidateRect(window_, nullptr, FALSE);
        return true;
    }
    focusNeeded_ = false;
    if (root_ == nullptr) return true;
    const UINT flags = kFindVisible | kFindEnabled | kFindMeFirst;
    TabStopSearch search{focus_, nullptr, forward, false};
    CControlUI* next = root_->FindControl(VisitTabStop, &search, flags);
    if (next == nullptr) {
        if (forward) {
            search = TabStopSearch{nullptr, nullptr, true, false};
            next = root_->FindControl(VisitTabStop, &search, flags);
        } else {
            next = search.last;
        }
    }
    if (next != nullptr) next->SetFocus();
    return true;
}

bool CPaintManagerUI::HandleShortcut(wchar_t letter) {
    if (root_ == nullptr) return false;
    ShortcutSearch search{UpperLetter(letter), false};
    CControlUI* control = root_->FindControl(VisitShortcut, &search, kFindEnabled | kFindMeFirst);
    if (control == nullptr) return false;
    control->SetFocus();
    control->Activate();
    return true;
}

// A focused rich edit that wants tabs types them instead of moving on.
bool CPaintManagerUI::FocusWantsTab() const {
    if (focus_ == nullptr || !focus_->IsVisible() || !focus_->IsEnabled()) return false;
    if (std::wcsstr(focus_->GetClassName(), L"RichEditUI") == nullptr) return false;
    auto* edit = static_cast<IRichTextControl*>(focus_->GetInterfaceByName(L"RichTextControl"));
    return edit != nullptr && edit->WantsTab();
}

bool CPaintManagerUI::FilterLoopMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    for (size_t i = 0; i < loopFilters_.size(); ++i) {
        bool handled = false;
        const LRESULT answer = loopFilters_[i]->FilterMessage(message, wParam, lParam, handled);
        if (handled) {
            result = answer;
            return true;
        }
    }
    switch (message) {
        case WM_SYSKEYDOWN:
            if (focus_ != nullptr) {
                SendEvent(focus_, UIEventType::SysKey, lastMousePos_, wParam, lParam, GetKeyStateFlags(),
                          LOWORD(wParam));
            }
            return false;
        case WM_SYSCHAR:
            return HandleShortcut(static_cast<wchar_t>(wParam));
        case WM_KEYDOWN:
            // The key itself still reaches the new focus control as KeyDown.
            if (wParam == VK_TAB && !FocusWantsTab()) MoveFocusToNextTabStop(GetKeyState(VK_SHIFT) >= 0);
            return false;
        default:
            return false;
    }
}

}  // namespace Wui
