#pragma once
// Skinned popup menus: the menu list (a list of menu items that hides its
// header) and its items. An item holding further "MenuElement" items opens
// them as a submenu in a window of its own; a click on a leaf item posts a
// command to the window that opened the menu and closes every
// open menu. Windows and the observer that ties them together are in
// UIMenuWnd.h.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/controls/UIList.h"
#include "framework/controls/UIListContainerElement.h"

namespace Wui {

class CMenuWnd;

// The message a menu posts for a clicked item: wParam is the key under
// which the process keeps the item's MenuCommandRecord (TakeMenuCommand),
// lParam 0. Any program can post the message, so it carries no pointer.
constexpr UINT kMenuCommandMessage = WM_USER + 3;

struct MenuCommandRecord {
    wchar_t itemName[256];   // the item's "name"
    wchar_t userData[1024];  // its "userdata"
    wchar_t text[1024];      // its text
    int32_t checked;         // 1 when the item counts as checked after the click
};

// Keeps the record for the window and posts kMenuCommandMessage with its
// key; false (nothing kept) when the post fails.
bool PostMenuCommand(HWND window, const MenuCommandRecord& record);
// The record posted to the window under the key, given out once; false for
// a key this process never posted to it (a message from another program).
bool TakeMenuCommand(HWND window, WPARAM key, MenuCommandRecord& record);

// The check state of one item, kept in a MenuCheckInfo map under the
// item's name. Records a menu creates stay in the map; its owner frees them.
struct MenuCheckRecord {
    wchar_t name[256];
    bool checked;
};
using MenuCheckInfo = CUIStringMap;

class CMenuUI : public CListUI {
public:
    CMenuUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    // As wide as the widest item (every item takes that width) and as high
    // as all of them; the vertical inset is added by the placement.
    SIZE GetDesiredSize(SIZE available) override;
    int GetListKind() const override;

    // Only menu items are taken; their own submenu items stay hidden.
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetItemIndex(CControlUI* control) const override;

    CMenuWnd* GetMenuWindow() const { return window_; }
    void SetMenuWindow(CMenuWnd* window) { window_ = window; }

private:
    CMenuWnd* window_ = nullptr;
};

class CMenuElementUI : public CListContainerElementUI {
public:
    CMenuElementUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE GetDesiredSize(SIZE available) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;
    void DrawItemText(HDC dc, const RECT& rect) override;

    // The check state kept in the observer's check info under the item's
    // name; unchecked without a name or check info.
    bool GetChecked() const;
    void SetChecked(bool checked);
    // Opens the item's submenu unless it is open.
    void CreateMenuWnd();

    CMenuWnd* GetSubMenuWindow() const { return subWindow_; }
    void ForgetSubMenuWindow() { subWindow_ = nullptr; }
    bool IsLine() const { return line_; }
    // The "MenuElement" children, which make the submenu.
    std::vector<CMenuElementUI*> GetSubItems() const;

protected:
    bool IsPaintedChild(const CControlUI* child) const override;

private:
    void ShowSubItems();
    // Selects the item in its menu and opens its submenu, or closes the
    // submenus opened from its menu.
    void Enter();
    void PostCommand();
    CMenuUI* GetMenu() const;
    void DrawIcon(HDC dc);
    void DrawExpandArrow(HDC dc);

    CMenuWnd* subWindow_ = nullptr;
    bool line_ = false;
    DWORD lineColor_ = 0xFFBCBFC4;
    RECT linePadding_{29, 0, 7, 0};
    SIZE iconSize_{16, 16};
    CUIString icon_;
    bool checkItem_ = false;
    bool expand_ = false;
};

}  // namespace Wui
