#pragma once
// The one-line items of lists, combos and menus: the label element draws
// one text, the text element one text per column (with clickable links in
// markup texts). Both take their look from their owner and select
// themselves through it.
#include <windows.h>

#include <vector>

#include "framework/controls/UIListItem.h"
#include "framework/core/UIControl.h"

namespace Wui {

// A control that is a list item.
class CListElementUI : public CControlUI, public IListItemUI {
public:
    CListElementUI() : item_(this) {}

    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;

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
    UIListItemCore item_;
};

class CListLabelElementUI : public CListElementUI {
public:
    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE GetDesiredSize(SIZE available) override;
    bool PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) override;

    // The row's background and state look (also for rows drawn by
    // application items).
    void DrawItemBackground(HDC dc, const RECT& rect);

protected:
    // The owner's font height with the scaled text padding and a margin.
    int GetTextHeight(const UIListInfo& info) const;
};

class CListTextElementUI : public CListLabelElementUI {
public:
    static constexpr int kMaxLinks = 8;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void HandleEvent(UIEventRecord& event) override;
    SIZE GetDesiredSize(SIZE available) override;
    void SetOwner(CControlUI* owner) override;
    void DrawItemText(HDC dc, const RECT& rect) override;

    // The texts and colours of the columns (0: the look's colours).
    const wchar_t* GetText(int column) const;
    void SetText(int column, const wchar_t* text);
    void SetTextColor(int column, DWORD color);
    using CListLabelElementUI::GetText;
    using CListLabelElementUI::SetText;
    int GetLinkCount() const { return linkCount_; }

protected:
    IListUI* GetOwnerList() const { return ownerList_; }
    // A mouse event the row does not take goes to the owner list (or the
    // label element's handling without one); true when it went there.
    bool HandOnMouseEvent(UIEventRecord& event);
    // The cursor and the press over a link, and the hovered link; true when
    // the event ends there.
    bool HandleLinkEvent(UIEventRecord& event);
    // How far the text of a column moves right inside its cell.
    virtual int GetCellIndent(int column) const;

private:
    int LinkAt(POINT point) const;

    int linkCount_ = 0;
    RECT linkRects_[kMaxLinks] = {};
    CUIString linkTexts_[kMaxLinks];
    int hotLink_ = -1;
    IListUI* ownerList_ = nullptr;
    std::vector<CUIString> columnTexts_;
    std::vector<DWORD> columnColors_;
};

}  // namespace Wui
