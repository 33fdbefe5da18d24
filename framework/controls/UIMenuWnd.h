#pragma once
// The windows of popup menus, one per open level, and the process-wide
// observer that knows them all, the paint manager that receives commands
// and the table of check states.
//
// Opening a menu (the object of a root menu outlives its window: its
// creator deletes it; a submenu's object deletes itself):
//
//   auto* menu = new Wui::CMenuWnd();
//   menu->Init(nullptr, L"traymenu.xml", cursor, &manager, nullptr, Wui::kMenuAlignBottom);
//   menu->SetMenuDpi(Wui::CUIDpi::GetMainMonitorDpi());
//   menu->FitMenuToWorkArea();
//
// and the window of `manager` handles kMenuCommandMessage.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/controls/UIMenu.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIListeners.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIWindow.h"

namespace Wui {

// Kind 1 closes every menu; kind 2 every menu window owned (through its
// owner chain) by `window`.
struct MenuBroadcastParam {
    enum : int64_t { kCloseAll = 1, kCloseOwnedBy = 2 };
    int64_t kind;
    HWND window;
};

class MenuMenuObserverImplBase;

class MenuMenuReceiverImplBase {
public:
    virtual ~MenuMenuReceiverImplBase() = default;
    virtual void AddObserver(MenuMenuObserverImplBase* observer) = 0;
    virtual void RemoveFromObservers() = 0;
    virtual bool Receive(MenuBroadcastParam param) = 0;
};

class MenuMenuObserverImplBase {
public:
    virtual ~MenuMenuObserverImplBase() = default;
    virtual void AddReceiver(MenuMenuReceiverImplBase* receiver) = 0;
    virtual void RemoveReceiver(MenuMenuReceiverImplBase* receiver) = 0;
    virtual void Broadcast(MenuBroadcastParam param) = 0;
    virtual void SetManager(CPaintManagerUI* manager) = 0;
    virtual CPaintManagerUI* GetManager() const = 0;
    virtual void SetMenuCheckInfo(MenuCheckInfo* info) = 0;
    virtual MenuCheckInfo* GetMenuCheckInfo() const = 0;
};

class MenuReceiverImpl : public MenuMenuReceiverImplBase {
public:
    void AddObserver(MenuMenuObserverImplBase* observer) override;
    void RemoveFromObservers() override;
    bool Receive(MenuBroadcastParam param) override;

private:
    std::vector<MenuMenuObserverImplBase*> observers_;
};

class MenuObserverImpl : public MenuMenuObserverImplBase {
public:
    static MenuObserverImpl& GetInstance();

    // A null receiver is ignored.
    void AddReceiver(MenuMenuReceiverImplBase* receiver) override;
    void RemoveReceiver(MenuMenuReceiverImplBase* receiver) override;
    // Every receiver, the last registered first.
    void Broadcast(MenuBroadcastParam param) override;
    // A null manager leaves the previous one.
    void SetManager(CPaintManagerUI* manager) override;
    CPaintManagerUI* GetManager() const override { return manager_; }
    void SetMenuCheckInfo(MenuCheckInfo* info) override { checkInfo_ = info; }
    MenuCheckInfo* GetMenuCheckInfo() const override { return checkInfo_; }

    // Receivers in registration order.
    const std::vector<MenuMenuReceiverImplBase*>& GetReceivers() const { return receivers_; }

private:
    MenuObserverImpl() = default;

    std::vector<MenuMenuReceiverImplBase*> receivers_;
    CPaintManagerUI* manager_ = nullptr;
    MenuCheckInfo* checkInfo_ = nullptr;
};

class CMenuWnd : public CWindowWnd, public MenuReceiverImpl, public INotifyUI, public IDialogBuilderCallback {
public:
    CMenuWnd() = default;

    // Opens the menu: a root menu (no owner element) from the layout, a
    // submenu from the owner element's items. A root menu hands `manager`
    // (the window that receives commands) and `checkInfo` to the observer.
    void Init(CMenuElementUI* ownerElement, const wchar_t* layout, POINT point, CPaintManagerUI* manager,
              MenuCheckInfo* checkInfo = nullptr, int flags = 6);
    void SetMenuDpi(int dpi);
    void FitMenuToWorkArea();
    void FitSubMenuToWorkArea();
    // Posts WM_CLOSE to the window, which closes from then on.
    void Close(UINT code = 1);
    bool IsClosing() const { return closing_; }

    const wchar_t* GetWindowClassName() const override;
    const wchar_t* GetSuperClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;

    bool Receive(MenuBroadcastParam param) override;
    void Notify(UINotifyRecord& record) override;
    CControlUI* CreateControl(const wchar_t* tag) override;

    CPaintManagerUI& GetManager() { return manager_; }
    // The menu list the window shows; null when its layout gave none.
    CMenuUI* GetMenuList() const { return list_; }

private:
    LRESULT OnCreate();
    // Each makes the menu list and places the window; `shadowOn` gets the
    // shadow's switch, which is off until then.
    bool CreateRootMenu(bool& shadowOn);
    bool CreateSubMenu(bool& shadowOn);
    void OnKillFocus(HWND focused);
    // The owner element and its items go back to the menu they came from.
    void ReturnOwnerElement(bool placeAndFocus);
    int ScaledVerticalInset() const;

    bool closing_ = false;
    bool holdsEscapeHook_ = false;
    bool rightCapture_ = false;
    POINT point_{};
    CUIString layout_;
    CPaintManagerUI manager_;
    CMenuElementUI* ownerElement_ = nullptr;
    CMenuUI* list_ = nullptr;  // owned by the manager as its root
    int flags_ = 6;
};

}  // namespace Wui
