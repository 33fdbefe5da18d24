#pragma once
// A closed box that shows the text of its selected item and, when
// activated, opens a pop-up window listing its items. The items are list
// elements owned by the combo; while the pop-up is open they belong to its
// window. The combo sends "predropdown", "dropdown" and "itemselect".
#include <windows.h>

#include "framework/controls/UIListInterfaces.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIListeners.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIStackLayout.h"
#include "framework/core/UIWindow.h"

namespace Wui {

class CComboWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
public:
    CComboUI();
    ~CComboUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    bool Activate() override;
    CUIString GetText() const override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void Move(SIZE offset, bool invalidate = true) override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE GetDesiredSize(SIZE available) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;
    void PaintStateImage(HDC dc) override;
    void PaintText(HDC dc) override;

    bool SetItemIndex(CControlUI* control, int index) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    int GetListKind() const override;
    UIListInfo* GetListInfo() override;
    int GetSelectedIndex() const override;
    // The same index does nothing; past the end means the last item.
    bool SelectItem(int index, bool takeFocus = false) override;
    bool SelectItemWithModifiers(int index, bool takeFocus = false) override;
    bool UnselectItem(int index, bool others = false) override;

    // Applied to the drop-down list's layout at the next opening.
    void SetDropBoxAttributes(const wchar_t* attributes) { dropBoxAttributes_.Assign(attributes); }
    const CUIString& GetDropBoxAttributes() const { return dropBoxAttributes_; }
    // cx 0: as wide as the combo; cy: the greatest drop-down height.
    void SetDropBoxSize(SIZE size) { dropBoxSize_ = size; }
    // Scaled by the window's DPI.
    SIZE GetDropBoxSize() const;
    RECT GetDropBoxInset() const { return dropBoxInset_; }
    bool IsShowShadow() const { return showShadow_; }
    bool IsScrollSelect() const { return scrollSelect_; }
    void SetScrollSelect(bool on) { scrollSelect_ = on; }
    UINT GetButtonState() const { return state_; }
    // The open drop-down window, or null.
    CComboWnd* GetDropWindow() const { return window_; }
    DWORD GetTextColor() const { return textColor_; }
    void SetTextColor(DWORD color);
    int GetFont() const { return font_; }
    UINT GetTextStyle() const { return textStyle_; }
    RECT GetTextPadding() const;

private:
    friend class CComboWnd;

    // The items from `first` to `last` get their index again.
    void Reindex(int first, int last);
    void RegainFocus();

    CComboWnd* window_ = nullptr;
    int current_ = -1;
    DWORD textColor_ = 0;
    DWORD disabledTextColor_ = 0;
    int font_ = -1;
    UINT textStyle_ = DT_VCENTER | DT_SINGLELINE;
    RECT textPadding_{};
    bool showHtml_ = false;
    bool showShadow_ = false;
    CUIString dropBoxAttributes_;
    SIZE dropBoxSize_{0, 150};
    RECT dropBoxInset_{};
    UINT state_ = 0;
    CUIString normalImage_;
    CUIString hotImage_;
    CUIString pushedImage_;
    CUIString focusedImage_;
    CUIString disabledImage_;
    bool scrollSelect_ = true;
    UIListInfo info_;
};

// The pop-up list of an open combo. It deletes itself when its window is
// destroyed.
class CComboWnd : public CWindowWnd, public INotifyUI {
public:
    void Init(CComboUI* owner);
    // The owner is going away: forget it and destroy the window.
    void DetachAndDestroy();

    const wchar_t* GetWindowClassName() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;
    void Notify(UINotifyRecord& record) override;

    CPaintManagerUI& GetManager() { return manager_; }
    CVerticalLayoutUI* GetLayout() const { return layout_; }
    // Scrolls the drop list so that the combo's selection shows.
    void EnsureVisible(int index);

private:
    void OnCreate();
    // The items go back to the combo's window, without a place there.
    void GiveItemsBack();
    bool IsPointOnItem(POINT point);
    // Puts the list back above the window it drops from, where that window
    // came over it.
    void KeepAboveOwner();

    CComboUI* owner_ = nullptr;
    CPaintManagerUI manager_;
    CVerticalLayoutUI* layout_ = nullptr;
    int openingSelection_ = -1;
    bool pressedOnItem_ = false;
};

}  // namespace Wui
