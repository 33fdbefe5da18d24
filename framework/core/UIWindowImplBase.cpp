/*
 * Routes the messages of a borderless window through a chain: HandleMessage picks a virtual
 * handler by message, and what that handler declines goes on to HandleCustomMessage, then the
 * paint manager, then CWindowWnd. OnCreate must succeed first, because it binds manager_ to the
 * window and attaches the control tree that the hit test and the button switching search by name.
 * Clicks on the minimise, maximise and restore buttons become WM_SYSCOMMAND, so OnSysCommand
 * handles them like the system's own commands. OnWindowDestroyed takes back the registrations made
 * in OnCreate.
 */
#include "framework/core/UIWindowImplBase.h"

#include <windowsx.h>

#include <cwchar>

#include "framework/core/UIControl.h"
#include "framework/core/UISystemDialogs.h"

namespace Wui {

namespace {

const UIMessageMapEntry kWindowEntries[] = {
    OnNotify(L"click", L"", &WindowImplBase::OnClick),
    kEndOfMessageMap,
};

// The classes a caption drag may start on.
const wchar_t* const kPassiveClasses[] = {
    L"controlui",          L"textui",          L"labelui",         L"containerui",
    L"horizontallayoutui", L"verticallayoutui", L"tablayoutui",     L"childlayoutui",
    L"dialoglayoutui",     L"progresscontainerui",
};

// Works on a lower-cased copy, so new entries in kPassiveClasses belong in lower case too. The
// whole name has to match: a control class missing from the list counts as active, and a caption
// drag cannot start on it.
bool IsPassiveClass(const wchar_t* className) {
    CUIString lower(className);
    lower.MakeLower();
    for (const wchar_t* passive : kPassiveClasses) {
        if (lower.Equals(passive)) return true;
    }
    return false;
}

// The 0 returned here is dropped by HandleMessage, which moves on down the chain once the flag is
// false.
LRESULT NotHandled(bool& handled) {
    handled = false;
    return 0;
}

// The GET_X_LPARAM and GET_Y_LPARAM macros keep the sign: on a monitor left of the primary one, a
// low word of 0xFFF6 means x = -10, not 65526.
POINT ClientPointOf(HWND window, LPARAM screenPoint) {
    POINT point{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    ScreenToClient(window, &point);
    return point;
}

}  // namespace

void ApplyRoundCorners(HWND window, SIZE corner) {
    RECT frame{};
    GetWindowRect(window, &frame);
    // Region coordinates start at the window's own top left corner, not the screen's.
    // CreateRoundRectRgn leaves out its far edges, hence the added 1: a window of 800 by 600 gets
    // a region reaching to 801 by 601, so its last column and row stay visible.
    HRGN region =
        CreateRoundRectRgn(0, 0, frame.right - frame.left + 1, frame.bottom - frame.top + 1, corner.cx, corner.cy);
    // The window owns the region from here on.
    if (SetWindowRgn(window, region, TRUE) == 0) DeleteObject(region);
}

const UIMessageMap WindowImplBase::messageMap{&CNotifyPump::messageMap, kWindowEntries};

const wchar_t* WindowImplBase::GetSuperClassName() const { return nullptr; }
UINT WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }
void WindowImplBase::InitWindow() {}
CUIString WindowImplBase::GetSkinType() { return CUIString(); }
const wchar_t* WindowImplBase::GetManagerName() { return nullptr; }
bool WindowImplBase::HandleDefaultKey(WPARAM key) { return key == VK_ESCAPE; }
CControlUI* WindowImplBase::CreateControl(const wchar_t*) { return nullptr; }
const wchar_t* WindowImplBase::QueryControlText(const wchar_t*, int) { return nullptr; }
void WindowImplBase::Notify(UINotifyRecord& record) { DispatchNotification(record); }

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the thin border bit goes along with the
// title bar.
LONG WindowImplBase::GetStyle() {
    return static_cast<LONG>(GetWindowLongPtrW(GetHWND(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CAPTION));
}

void WindowImplBase::OnWindowDestroyed(HWND) {
    manager_.RemoveLoopMessageFilter(this);
    manager_.RemoveNotifier(this);
    manager_.ForgetControl(manager_.GetRoot());
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    using Handler = LRESULT (WindowImplBase::*)(UINT, WPARAM, LPARAM, bool&);
    Handler handler = nullptr;
    switch (message) {
        case WM_CREATE: handler = &WindowImplBase::OnCreate; break;
        case WM_CLOSE: handler = &WindowImplBase::OnClose; break;
        case WM_DESTROY: handler = &WindowImplBase::OnDestroy; break;
        case WM_NCACTIVATE: handler = &WindowImplBase::OnNcActivate; break;
        case WM_NCCALCSIZE: handler = &WindowImplBase::OnNcCalcSize; break;
        case WM_NCPAINT: handler = &WindowImplBase::OnNcPaint; break;
        case WM_NCHITTEST: handler = &WindowImplBase::OnNcHitTest; break;
        case WM_GETMINMAXINFO: handler = &WindowImplBase::OnGetMinMaxInfo; break;
        case WM_MOUSEWHEEL: handler = &WindowImplBase::OnMouseWheel; break;
        case WM_MOUSEHOVER: handler = &WindowImplBase::OnMouseHover; break;
        case WM_SIZE: handler = &WindowImplBase::OnSize; break;
        case WM_CHAR: handler = &WindowImplBase::OnChar; break;
        case WM_SYSCOMMAND: handler = &WindowImplBase::OnSysCommand; break;
        case WM_KEYDOWN: handler = &WindowImplBase::OnKeyDown; break;
        case WM_KILLFOCUS: handler = &WindowImplBase::OnKillFocus; break;
        case WM_SETFOCUS: handler = &WindowImplBase::OnSetFocus; break;
        case WM_LBUTTONDOWN: handler = &WindowImplBase::OnLButtonDown; break;
        case WM_LBUTTONUP: handler = &WindowImplBase::OnLButtonUp; break;
        case WM_MOUSEMOVE: handler = &WindowImplBase::OnMouseMove; break;
        default:
            // Reached by messages without a case above. The client messages it sends have cases of
            // their own, so forwarding does not loop back here.
            if (ForwardMaxButtonMessage(message, wParam, lParam)) return 0;
            break;
    }
    if (handler != nullptr) {
        bool handled = true;
        // The handlers are virtual, so the call through the member pointer reaches a derived
        // class's override.
        const LRESULT result = (this->*handler)(message, wParam, lParam, handled);
        if (handled) return result;
    }
    bool handled = false;
    LRESULT result = HandleCustomMessage(message, wParam, lParam, handled);
    if (handled) return result;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

bool WindowImplBase::ForwardMaxButtonMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // HTMAXBUTTON is 9, a value that unrelated messages can carry too, such as WM_KEYUP for the
    // Tab key, so the switch below checks the message as well.
    if (wParam != HTMAXBUTTON) return false;
    UINT clientMessage = 0;
    switch (message) {
        case WM_NCMOUSEMOVE: clientMessage = WM_MOUSEMOVE; break;
        case WM_NCLBUTTONDOWN: clientMessage = WM_LBUTTONDOWN; break;
        case WM_NCLBUTTONUP: clientMessage = WM_LBUTTONUP; break;
        // Answered without being forwarded: returning true keeps them from the rest of the chain,
        // and so from default processing.
        case WM_NCMOUSEHOVER:
        case WM_NCMOUSELEAVE:
        case WM_NCLBUTTONDBLCLK: return true;
        default: return false;
    }
    // Non-client mouse messages carry screen coordinates while their client counterparts carry
    // client ones, so the point is converted before it is packed again.
    const POINT point = ClientPointOf(GetHWND(), lParam);
    SendMessage(clientMessage, HTMAXBUTTON, MAKELPARAM(point.x, point.y));
    return true;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }

// The whole window is client area: nothing is drawn outside it.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, bool&) { return 0; }
// Claiming the message keeps the default procedure from drawing a standard frame over the layout.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }

// A minimised window is left to the rest of the chain. Otherwise default processing is skipped, as
// it would redraw the title bar. TRUE on deactivation lets the change go ahead; on activation the
// system ignores the value.
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& handled) {
    if (IsIconic(GetHWND())) return NotHandled(handled);
    return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool&) {
    HWND window = GetHWND();
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // The clip styles keep painting from running over child and sibling windows.
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CAPTION)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    manager_.Init(window, GetManagerName());
    manager_.AddLoopMessageFilter(this);

    const CUIString skinType = GetSkinType();
    const CUIString skinFile = GetSkinFile();
    CUILayoutBuilder builder;
    // With a resource type set, a skin file string of "101" becomes the integer 101 and is passed
    // as a resource id instead of a pointer to text.
    CControlUI* root =
        skinType.IsEmpty()
            ? builder.Create(skinFile.GetData(), nullptr, this, &manager_)
            : builder.Create(MAKEINTRESOURCEW(std::wcstol(skinFile.GetData(), nullptr, 10)), skinType.GetData(), this,
                             &manager_);
    if (root == nullptr) {
        // The window is not created: its creator sees Create answer null.
        CUIString message(L"加载资源文件失败：");
        message.AppendString(skinFile);
        // The builder's own error text goes to the debugger output; the message box names the skin
        // file.
        OutputDebugStringW(builder.GetError());
        SystemDialogs().MessageBox(nullptr, message.GetData(), L"Wui", MB_ICONERROR);
        return -1;
    }
    // The order matters: an InitWindow override may look controls up by name, so the root has to
    // be attached before it runs.
    manager_.AttachRoot(root);
    manager_.AddNotifier(this);
    InitWindow();
    return 0;
}

// A missing or hidden button answers false. PtInRect counts the left and top edges as inside, the
// right and bottom ones as outside.
bool WindowImplBase::IsOverVisibleButton(const wchar_t* name, POINT point) {
    CControlUI* button = manager_.FindControlByName(name);
    return button != nullptr && button->IsVisible() && PtInRect(&button->GetPos(), point);
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
    const POINT point = ClientPointOf(GetHWND(), lParam);
    RECT client{};
    GetClientRect(GetHWND(), &client);

    CControlUI* maxButton = manager_.FindControlByName(L"maxbtn");
    const bool maxShown = maxButton != nullptr && maxButton->IsVisible();
    // The two buttons are alternatives: restorebtn is tested when maxbtn is missing or hidden.
    // HTMAXBUTTON lets Windows 11 offer its snap layouts, but mouse messages over the button then
    // arrive as non-client ones, which ForwardMaxButtonMessage turns back. Testing before the
    // borders lets a button that reaches into the size box still answer as a button.
    if (IsOverVisibleButton(maxShown ? L"maxbtn" : L"restorebtn", point)) return HTMAXBUTTON;

    // A maximised window gets no size borders. With a size box of 4 on each side, (2, 2) lies in
    // both the top and the left border and gives HTTOPLEFT, while (2, 100) in a much taller window
    // gives HTLEFT. Top and bottom go first because they settle the corners.
    if (!IsZoomed(GetHWND())) {
        const RECT box = manager_.GetSizeBox();
        const bool left = point.x < client.left + box.left;
        const bool right = point.x > client.right - box.right;
        if (point.y < client.top + box.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (point.y > client.bottom - box.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }
    return HitTestCaptionBand(point, client);
}

LRESULT WindowImplBase::HitTestCaptionBand(POINT point, const RECT& client) {
    // Left and right are insets from the client edges, but bottom is a y position, and a negative
    // one stretches the band over the whole client height. In a client area 800 wide, a caption of
    // left 0, top 0, right 100, bottom 32 covers x 0 to 699 and y 0 to 31.
    const RECT caption = manager_.GetCaptionRect();
    const LONG bottom = caption.bottom < 0 ? client.bottom : caption.bottom;
    const bool inBand = point.x >= client.left + caption.left && point.x < client.right - caption.right &&
                        point.y >= caption.top && point.y < bottom;
    if (!inBand) return HTCLIENT;
    return IsPassiveControlChain(manager_.FindControlAtPoint(point)) ? HTCAPTION : HTCLIENT;
}

bool WindowImplBase::IsPassiveControlChain(CControlUI* control) {
    // No control under the point means no dragging: HitTestCaptionBand then answers HTCLIENT.
    if (control == nullptr) return false;
    for (CControlUI* link = control; link != nullptr; link = link->GetParent()) {
        if (!IsPassiveClass(link->GetClassName())) return false;
    }
    return true;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool&) {
    // The first field is the structure's size, which GetMonitorInfoW requires to be set.
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(GetHWND(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT work = monitor.rcWork;
    if ((monitor.dwFlags & MONITORINFOF_PRIMARY) == 0) OffsetRect(&work, -work.left, -work.top);
    const LONG workWidth = work.right - work.left;
    const LONG workHeight = work.bottom - work.top;
    const SIZE maxInfo = manager_.GetMaxInfo();
    const SIZE minInfo = manager_.GetMinInfo();
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMaxPosition = POINT{work.left, work.top};
    info->ptMaxSize = POINT{workWidth, workHeight};
    // Each dimension falls back on its own: a maximum of 0 by 600 with a work area of 1920 by 1040
    // gives 1920 by 600.
    info->ptMaxTrackSize = POINT{maxInfo.cx != 0 ? maxInfo.cx : workWidth, maxInfo.cy != 0 ? maxInfo.cy : workHeight};
    info->ptMinTrackSize = POINT{minInfo.cx, minInfo.cy};
    return 0;
}

// Does its own part but clears the flag, so the paint manager still gets the message.
LRESULT WindowImplBase::OnSize(UINT, WPARAM wParam, LPARAM, bool& handled) {
    handled = false;
    HWND window = GetHWND();
    // A minimised window is skipped because its rectangle is not the size it will be shown at
    // again.
    if (!IsIconic(window)) KeepRoundCorners(window);
    // SIZE_RESTORED comes with ordinary resizing too. Before a root is attached there are no
    // buttons to look up.
    if (manager_.IsAttached() && wParam == SIZE_RESTORED) ShowMaximizedButtons(false);
    return 0;
}

// The region is made again only for a new size or corner: the size message
// that ends the window's making tells the size it was given already.
void WindowImplBase::KeepRoundCorners(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    const SIZE corner = manager_.GetRoundCorner();
    const std::array<LONG, 4> shape{frame.right - frame.left, frame.bottom - frame.top, corner.cx, corner.cy};
    if (shape == roundedShape_) return;
    // Stored before the region is set, because SetWindowRgn sends position messages back to the
    // window; an OnSize nested in them finds the same shape and returns.
    roundedShape_ = shape;
    ApplyRoundCorners(window, corner);
}

void WindowImplBase::ShowMaximizedButtons(bool maximized) {
    if (CControlUI* button = manager_.FindControlByName(L"maxbtn")) button->SetVisible(!maximized);
    if (CControlUI* button = manager_.FindControlByName(L"restorebtn")) button->SetVisible(maximized);
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool&) {
    // The system uses the low four bits itself, so they are masked off: 0xF063 still counts as
    // SC_CLOSE, 0xF060.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        SendMessage(WM_CLOSE, 0, 0);
        return 0;
    }
    // Comparing the state around default processing, instead of reading the command, also covers a
    // minimised window that comes back maximised and a command that changed nothing.
    const bool wasZoomed = IsZoomed(GetHWND()) != FALSE;
    const LRESULT result = CWindowWnd::HandleMessage(message, wParam, lParam);
    const bool zoomed = IsZoomed(GetHWND()) != FALSE;
    if (zoomed != wasZoomed) ShowMaximizedButtons(zoomed);
    return result;
}

void WindowImplBase::OnClick(UINotifyRecord& record) {
    if (record.sender == nullptr) return;
    const CUIString name = record.sender->GetName();
    if (name.Equals(L"closebtn")) {
        Close(1);
    } else if (name.Equals(L"minbtn")) {
        // Sent as a system command so that OnSysCommand runs and can switch the maximise and
        // restore buttons.
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name.Equals(L"maxbtn")) {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name.Equals(L"restorebtn")) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

// The bool of HandleDefaultKey becomes the result: by default Esc gives 1 and Enter 0. The handled
// flag stays as it came.
LRESULT WindowImplBase::FilterMessage(UINT message, WPARAM wParam, LPARAM, bool&) {
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return HandleDefaultKey(wParam);
    return 0;
}

}  // namespace Wui
