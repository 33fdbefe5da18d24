#pragma once
// A list item that holds controls: a horizontal layout whose children, in
// a list with a visible header, follow the header's columns. Fixed-width
// items of a plain list form a grid.
#include <windows.h>

#include "framework/controls/UIListItem.h"
#include "framework/core/UIStackLayout.h"

namespace Wui {

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    CListContainerElementUI() : item_(this) {}

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    bool Activate() override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;

    virtual void DrawItemBackground(HDC dc, const RECT& rect);

    int GetIndex() const override;
    void SetIndex(int index) override;
    IListOwnerUI* GetOwner() override;
    void SetOwner(CControlUI* owner) override;
    bool IsSelected() const override;
    bool Select(bool select = true) override;
    bool SetSelectedSilently(bool select) override;
    bool IsExpanded() const override;
    bool Expand(bool expand = true) override;
    void DrawItemText(HDC dc, const RECT& rect) override;

    bool IsHot() const { return item_.IsHot(); }

protected:
    UIListItemCore& GetItemCore() { return item_; }
    const UIListItemCore& GetItemCore() const { return item_; }

private:
    RECT PlaceInGrid(RECT rect) const;
    void FollowHeaderColumns();

    UIListItemCore item_;
};

}  // namespace Wui
