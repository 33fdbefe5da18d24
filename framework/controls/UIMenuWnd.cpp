/*
 * Runs the popup windows of a menu cascade and the observer that links them. Init registers the
 * window and creates it; during WM_CREATE a root menu is built from its layout and a submenu from
 * the nested items of its owner element, and each is placed. Closing is asked for by broadcasts,
 * on which every window posts WM_CLOSE to itself. On destruction a submenu hands its items back
 * and deletes itself, while a root object is left to its creator. One keyboard hook is shared by
 * all the windows and counted.
 */
#include "framework/controls/UIMenuWnd.h"

#include <algorithm>
#include <cwchar>

#include "framework/controls/UIListItem.h"
#include "framework/controls/UIMenuPlacement.h"
#include "framework/core/UIWindowImplBase.h"

namespace Wui {

namespace {

RECT WorkAreaOf(HWND window) {
    // GetMonitorInfoW requires the structure's own size in its first member; the other members
    // start as zero.
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

SIZE SizeOf(const RECT& rect) { return SIZE{rect.right - rect.left, rect.bottom - rect.top}; }

// The open menu window that takes a key: the one with the keyboard focus,
// else the one opened last.
CMenuWnd* MenuTakingKeys() {
    // Receivers stand in opening order, so the last match is the newest menu. Windows already
    // closing are passed over, so pressing Esc again reaches the next menu even before the first
    // is gone.
    CMenuWnd* last = nullptr;
    const HWND focus = GetFocus();
    for (MenuMenuReceiverImplBase* receiver : MenuObserverImpl::GetInstance().GetReceivers()) {
        auto* menu = dynamic_cast<CMenuWnd*>(receiver);
        if (menu == nullptr || !IsWindow(menu->GetHWND()) || menu->IsClosing()) continue;
        if (menu->GetHWND() == focus) return menu;
        last = menu;
    }
    return last;
}

// Esc belongs to the open menus wherever the desktop sends the keyboard: a
// menu opened for a window of another program (the tray's) may be active
// while the keys still go to that program. A low-level keyboard hook, held
// while any menu window exists, takes Esc for them.
HHOOK escapeHook = nullptr;
int escapeHookHolders = 0;

// Returning 1 keeps the key from every other program, which happens only when a menu was there to
// close. One press closes one menu. Everything else goes on to the next hook.
LRESULT CALLBACK OnDesktopKey(int code, WPARAM message, LPARAM data) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    if (code == HC_ACTION && message == WM_KEYDOWN && key->vkCode == VK_ESCAPE) {
        if (CMenuWnd* menu = MenuTakingKeys()) {
            menu->Close(1);
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, message, data);
}

// Only the first holder installs the hook. A root menu and its submenu make a count of 2; when the
// submenu closes, 1 is left and the hook stays. Windows calls a low-level hook on the thread that
// installed it, which therefore has to keep handling messages.
void HoldEscapeHook() {
    if (escapeHookHolders++ == 0) {
        escapeHook = SetWindowsHookExW(WH_KEYBOARD_LL, &OnDesktopKey, GetModuleHandleW(nullptr), 0);
    }
}

void ReleaseEscapeHook() {
    // The count drops even if the hook could not be installed, so a later first holder tries
    // again.
    if (--escapeHookHolders > 0 || escapeHook == nullptr) return;
    UnhookWindowsHookEx(escapeHook);
    escapeHook = nullptr;
}

}  // namespace

// Receivers and the observer.

void MenuReceiverImpl::AddObserver(MenuMenuObserverImplBase* observer) { observers_.push_back(observer); }

// RemoveReceiver changes only the observer's list and does not call back, so observers_ can be
// walked safely before it is cleared.
void MenuReceiverImpl::RemoveFromObservers() {
    for (MenuMenuObserverImplBase* observer : observers_) observer->RemoveReceiver(this);
    observers_.clear();
}

bool MenuReceiverImpl::Receive(MenuBroadcastParam) { return false; }

MenuObserverImpl& MenuObserverImpl::GetInstance() {
    static MenuObserverImpl observer;
    return observer;
}

// The link goes both ways: the receiver remembers the observer so that it can withdraw itself when
// its window is destroyed.
void MenuObserverImpl::AddReceiver(MenuMenuReceiverImplBase* receiver) {
    if (receiver == nullptr) return;
    receivers_.push_back(receiver);
    receiver->AddObserver(this);
}

void MenuObserverImpl::RemoveReceiver(MenuMenuReceiverImplBase* receiver) {
    const auto found = std::find(receivers_.begin(), receivers_.end(), receiver);
    if (found != receivers_.end()) receivers_.erase(found);
}

// Runs from the newest receiver to the oldest, so a submenu hears of the closing before the menu
// that opened it.
void MenuObserverImpl::Broadcast(MenuBroadcastParam param) {
    // Receivers only post their closing: the list stays as it is meanwhile.
    for (size_t i = receivers_.size(); i > 0; --i) receivers_[i - 1]->Receive(param);
}

// Null leaves the earlier receiver of commands in place.
void MenuObserverImpl::SetManager(CPaintManagerUI* manager) {
    if (manager != nullptr) manager_ = manager;
}

// The window.

const wchar_t* CMenuWnd::GetWindowClassName() const { return L"WuiMenuWnd"; }
const wchar_t* CMenuWnd::GetSuperClassName() const { return nullptr; }
UINT CMenuWnd::GetClassStyle() const { return 0; }

void CMenuWnd::Init(CMenuElementUI* ownerElement, const wchar_t* layout, POINT point, CPaintManagerUI* manager,
                    MenuCheckInfo* checkInfo, int flags) {
    flags_ = flags;
    point_ = point;
    ownerElement_ = ownerElement;
    layout_.Assign(layout);
    list_ = nullptr;
    MenuObserverImpl& observer = MenuObserverImpl::GetInstance();
    // Only a root menu sets the command receiver and the check info; submenus use what their root
    // has set. A root opened without check info leaves the earlier one in force.
    if (ownerElement == nullptr) {
        observer.SetManager(manager);
        if (checkInfo != nullptr) observer.SetMenuCheckInfo(checkInfo);
    }
    observer.AddReceiver(this);

    CPaintManagerUI* ownerManager = ownerElement != nullptr ? ownerElement->GetManager() : manager;
    HWND owner = ownerManager != nullptr ? ownerManager->GetWindowHandle() : nullptr;
    // WM_CREATE arrives during this call, and OnCreate builds and places the menu there. The
    // members above and the observer's manager must therefore be set before it.
    CreateInRect(owner, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, RECT{});
    HWND window = GetHWND();
    if (window == nullptr) return;
    HoldEscapeHook();
    // Noted per window, so that destruction gives back only a hold that was taken; a window that
    // failed to be created has none.
    holdsEscapeHook_ = true;
    ::ShowWindow(window, SW_SHOW);
    // The window the menu belongs to keeps its active caption.
    HWND top = window;
    while (GetParent(top) != nullptr) top = GetParent(top);
    ::SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
}

void CMenuWnd::SetMenuDpi(int dpi) { manager_.SetDpi(dpi); }

// WM_CLOSE is posted, not sent, so a running broadcast or event handler finishes before the window
// goes. The flag is set at once, and from then on PostCommand and the Esc key pass this menu over.
void CMenuWnd::Close(UINT code) {
    if (!IsWindow(GetHWND())) return;
    PostMessage(WM_CLOSE, code);
    closing_ = true;
}

int CMenuWnd::ScaledVerticalInset() const {
    if (list_ == nullptr) return 0;
    const RECT inset = list_->GetInset();
    return inset.top + inset.bottom;
}

void CMenuWnd::FitMenuToWorkArea() {
    HWND window = GetHWND();
    if (window == nullptr || list_ == nullptr) return;
    const RECT work = WorkAreaOf(window);
    const SIZE desired = list_->GetDesiredSize(SizeOf(work));
    manager_.SetInitialSize(desired.cx, desired.cy);
    const SIZE size = manager_.GetInitialSize();
    const RECT place = PlaceMenu(point_, SIZE{size.cx, size.cy + ScaledVerticalInset()}, flags_, work);
    // Closing on a click elsewhere depends on this: OnKillFocus can run only if the menu has had
    // the focus.
    SetForegroundWindow(window);
    SetWindowPos(window, HWND_TOPMOST, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_SHOWWINDOW);
}

// Needs the list and its items in place. Item heights add up and the largest width counts: items
// of 150 by 30, 180 by 30 and 150 by 6 give 180 by 66.
void CMenuWnd::FitSubMenuToWorkArea() {
    HWND window = GetHWND();
    if (window == nullptr || ownerElement_ == nullptr) return;
    const RECT work = WorkAreaOf(window);
    SIZE size{0, 0};
    for (CMenuElementUI* item : ownerElement_->GetSubItems()) {
        const SIZE itemSize = item->GetDesiredSize(SizeOf(work));
        size.cy += itemSize.cy;
        size.cx = std::max(size.cx, itemSize.cx);
    }
    HWND parentWindow = ownerElement_->GetManager()->GetWindowHandle();
    RECT parent{};
    GetWindowRect(parentWindow, &parent);
    POINT itemTop{0, ownerElement_->GetPos().top};
    // With null as the target the point becomes a screen position, as PlaceSubMenu expects. Only y
    // is used, so x may stay 0.
    MapWindowPoints(parentWindow, nullptr, &itemTop, 1);

    // The first open menu that is the parent or lies right of it or below it.
    RECT earlier{};
    // A flag of its own is needed because `earlier` is overwritten by each menu looked at,
    // including those that do not match.
    bool found = false;
    for (MenuMenuReceiverImplBase* receiver : MenuObserverImpl::GetInstance().GetReceivers()) {
        auto* menu = dynamic_cast<CMenuWnd*>(receiver);
        if (menu == nullptr || menu->GetHWND() == nullptr) continue;
        GetWindowRect(menu->GetHWND(), &earlier);
        if (menu->GetHWND() == parentWindow || earlier.left >= parent.right || earlier.top >= parent.bottom) {
            found = true;
            break;
        }
    }
    const RECT place = PlaceSubMenu(parent, itemTop.y, size, found ? &earlier : nullptr, work);
    MoveWindow(window, place.left, place.top, place.right - place.left,
               place.bottom - place.top + ScaledVerticalInset(), FALSE);
}

// The root menu comes from its layout, whose first control must be a menu
// list; a submenu lists the items of the element that opens it.
LRESULT CMenuWnd::OnCreate() {
    bool shadowOn = false;
    const bool built = ownerElement_ != nullptr ? CreateSubMenu(shadowOn) : CreateRootMenu(shadowOn);
    // Without a menu list there is nothing to show: the window is not made.
    if (!built) return -1;
    // Through this link PostCommand can ask whether the menu is already closing.
    list_->SetMenuWindow(this);
    CShadowUI* shadow = manager_.GetShadow();
    shadow->SetEnabled(shadowOn);
    shadow->Create(&manager_);
    return 0;
}

bool CMenuWnd::CreateRootMenu(bool& shadowOn) {
    manager_.Init(GetHWND());
    if (CPaintManagerUI* receiver = MenuObserverImpl::GetInstance().GetManager()) {
        // Set before the layout is built and measured, so that the menu is scaled like the window
        // that receives its commands.
        manager_.GetDpiScaler()->SetScaleFromDpi(receiver->GetDpiScaler()->GetDpi());
    }
    CUILayoutBuilder builder;
    CControlUI* root = builder.Create(layout_.GetData(), nullptr, this, &manager_);
    list_ = root != nullptr ? static_cast<CMenuUI*>(root->GetInterfaceByName(L"Menu")) : nullptr;
    if (list_ == nullptr) {
        if (root == nullptr) OutputDebugStringW(builder.GetError());
        // Nothing has taken over a root that is no menu list, so it is deleted here; for null the
        // delete does nothing. The caller then refuses the window.
        delete root;
        return false;
    }
    // The shadow follows once the menu has its place.
    shadowOn = manager_.GetShadow()->IsEnabled();
    manager_.GetShadow()->SetEnabled(false);
    manager_.AttachRoot(list_);
    manager_.AddNotifier(this);
    FitMenuToWorkArea();
    return true;
}

// Builds the list in code, taking scale, "Menu" defaults, shadow settings and layering from the
// owner's manager, so that the submenu looks like the menu it comes from.
bool CMenuWnd::CreateSubMenu(bool& shadowOn) {
    HWND window = GetHWND();
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CAPTION)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // Windows applies changed frame styles only after a call with SWP_FRAMECHANGED; the other
    // flags leave size, position, order and activation as they are.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    CPaintManagerUI* ownerManager = ownerElement_->GetManager();
    manager_.Init(window);
    manager_.GetDpiScaler()->SetScaleFromDpi(ownerManager->GetDpiScaler()->GetDpi());
    list_ = new CMenuUI();
    manager_.SetShareResources(true);
    list_->SetManager(&manager_, nullptr, true);
    if (const wchar_t* defaults = ownerManager->GetTagDefaults(L"Menu")) list_->ApplyAttributeString(defaults);
    // The items belong to the element that opens them.
    list_->GetBody()->SetDeletesRemovedChildren(false);
    // From here on selection goes to the new list. The items remain children of the owner element
    // as well, which is why GetSubItems still finds them when the window is placed and destroyed.
    for (CMenuElementUI* item : ownerElement_->GetSubItems()) {
        item->SetOwner(list_);
        list_->Add(item);
    }
    CShadowUI* shadow = manager_.GetShadow();
    ownerManager->GetShadow()->CopySettingsTo(shadow);
    shadowOn = shadow->IsEnabled();
    shadow->SetEnabled(false);
    if (ownerManager->IsLayered()) manager_.SetLayered(true);
    manager_.AttachRoot(list_);
    manager_.AddNotifier(this);
    FitSubMenuToWorkArea();
    return true;
}

// Cases that break go on to the paint manager first and to the base window only if it does not
// handle the message; cases that return stop here.
LRESULT CMenuWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return OnCreate();
        case WM_SIZE:
            if (!IsIconic(GetHWND())) ApplyRoundCorners(GetHWND(), manager_.GetRoundCorner());
            break;
        case WM_KILLFOCUS:
            OnKillFocus(reinterpret_cast<HWND>(wParam));
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            rightCapture_ = true;
            ::SetCapture(GetHWND());
            return 0;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
            // Only the capture of the press ends here; the menu stays open.
            if (rightCapture_) {
                rightCapture_ = false;
                ::ReleaseCapture();
            }
            break;
        case WM_CLOSE:
            // Done while the window still exists, so the element has its place and the focus back
            // before the submenu is destroyed.
            if (ownerElement_ != nullptr) ReturnOwnerElement(true);
            break;
        case WM_KEYDOWN:
            // Left steps back out of a submenu. Esc is normally taken by the keyboard hook; this
            // serves when the hook could not be installed.
            if (wParam == VK_ESCAPE || wParam == VK_LEFT) Close(1);
            break;
        default:
            break;
    }
    LRESULT result = 0;
    if (manager_.HandleWindowMessage(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

// Focus moving from one menu window to another, as when a submenu opens, leaves the cascade open.
// Focus going to any other window, or to none (null), closes all of it.
void CMenuWnd::OnKillFocus(HWND focused) {
    for (MenuMenuReceiverImplBase* receiver : MenuObserverImpl::GetInstance().GetReceivers()) {
        auto* menu = dynamic_cast<CMenuWnd*>(receiver);
        if (menu != nullptr && focused != nullptr && menu->GetHWND() == focused) return;
    }
    MenuObserverImpl::GetInstance().Broadcast(MenuBroadcastParam{MenuBroadcastParam::kCloseAll, GetHWND()});
}

// Called on WM_CLOSE with placing and focus, and again on destruction without them, when only
// manager and parent are set. A window destroyed without WM_CLOSE gets just the second call.
void CMenuWnd::ReturnOwnerElement(bool placeAndFocus) {
    CControlUI* parent = ownerElement_->GetParent();
    ownerElement_->SetManager(ownerElement_->GetManager(), parent, false);
    if (!placeAndFocus) return;
    ownerElement_->SetPos(ownerElement_->GetPos(), true);
    ownerElement_->SetFocus();
}

void CMenuWnd::OnWindowDestroyed(HWND) {
    // Comes first, so that no broadcast can reach the object while it is being taken apart.
    RemoveFromObservers();
    if (holdsEscapeHook_) ReleaseEscapeHook();
    holdsEscapeHook_ = false;
    // A root menu's object waits for its creator to delete it.
    if (ownerElement_ == nullptr) return;
    ReturnOwnerElement(false);
    for (CMenuElementUI* item : ownerElement_->GetSubItems()) {
        // The owner goes back from the submenu's list, which ends with this window, to the parent
        // of the opening element. The items are hidden again until ShowSubItems.
        item->SetOwner(ownerElement_->GetParent());
        item->SetVisible(false);
        item->SetParentVisible(false);
    }
    // Without this the element would keep a pointer to a deleted window, and CreateMenuWnd would
    // never open the submenu again.
    ownerElement_->ForgetSubMenuWindow();
    InvalidateListItem(ownerElement_);
    // Must stay the last statement, since no member may be used after it.
    delete this;
}

bool CMenuWnd::Receive(MenuBroadcastParam param) {
    if (param.kind == MenuBroadcastParam::kCloseAll) {
        Close(1);
    } else if (param.kind == MenuBroadcastParam::kCloseOwnedBy) {
        // For a popup GetParent gives the owner, so the walk climbs the cascade. With a root, its
        // submenu and a third menu open, naming the root closes the other two; the root stays, as
        // it is not its own ancestor.
        for (HWND ancestor = GetParent(GetHWND()); ancestor != nullptr; ancestor = GetParent(ancestor)) {
            if (ancestor == param.window) {
                Close(1);
                break;
            }
        }
    }
    return true;
}

// Controls inside a menu report to the menu's own manager; only clicks and value changes are
// passed on to the window that receives the commands.
void CMenuWnd::Notify(UINotifyRecord& record) {
    CPaintManagerUI* receiver = MenuObserverImpl::GetInstance().GetManager();
    if (receiver == nullptr) return;
    if (record.type.Equals(L"click") || record.type.Equals(L"valuechanged")) receiver->SendNotifyRecord(record);
}

// The layout builder gets this window in CreateRootMenu and can ask it for the menu tags, matched
// without case; null means the tag is not one of them.
CControlUI* CMenuWnd::CreateControl(const wchar_t* tag) {
    if (_wcsicmp(tag, L"Menu") == 0) return new CMenuUI();
    if (_wcsicmp(tag, L"MenuElement") == 0) return new CMenuElementUI();
    return nullptr;
}

}  // namespace Wui
