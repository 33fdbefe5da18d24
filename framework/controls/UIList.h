#pragma once
// The list: a vertical layout that holds a column header and a scrolling
// body in which the items live. The list owns the selection (single or
// multiple, Ctrl toggling and Shift ranges from an anchor), moves it with
// the keyboard and the wheel, scrolls the selected item into view and
// reports "itemselect".
#include <windows.h>

#include <vector>

#include "framework/controls/UIListBody.h"
#include "framework/controls/UIListHeader.h"
#include "framework/controls/UIListInterfaces.h"
#include "framework/core/UIStackLayout.h"

namespace Wui {

class CListUI : public CVerticalLayoutUI, public IListUI {
public:
    CListUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void Move(SIZE offset, bool invalidate = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // Items go to the body, header items to the header, a header becomes
    // the header; anything else is a child of the list itself.
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    // Answered for the body.
    int GetChildPadding() const override;
    void SetChildPadding(int padding) override;
    bool DefersChildDeletion() const override;
    void SetDefersChildDeletion(bool on) override;
    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE position, bool notify = true) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void ScrollToTop() override;
    void ScrollToBottom() override;
    void LineLeft() override;
    void LineRight() override;
    void PageLeft() override;
    void PageRight() override;
    void ScrollToLeft() override;
    void ScrollToRight() override;
    void EnableScrollBar(bool vertical = true, bool horizontal = false) override;
    CScrollBarUI* GetVerticalScrollBar() const override;
    CScrollBarUI* GetHorizontalScrollBar() const override;

    // Cell editing belongs to the lists built on this one.
    virtual bool IsColumnEditable(int column);
    virtual CControlUI* GetCellEditControl();
    virtual bool IsColumnComboable(int column);
    virtual CControlUI* GetCellComboControl();

    int GetListKind() const override;
    UIListInfo* GetListInfo() override;
    int GetSelectedIndex() const override;
    bool SelectItem(int index, bool takeFocus = false) override;
    bool SelectItemWithModifiers(int index, bool takeFocus = false) override;
    bool UnselectItem(int index, bool others = false) override;

    CListHeaderUI* GetHeader() const override;
    CContainerUI* GetBody() const override;
    IListCellTextProvider* GetCellTextProvider() const override;
    void SetCellTextProvider(IListCellTextProvider* provider) override;
    bool ExpandItem(int index, bool expand = true) override;
    int GetExpandedItem() const override;
    void SetMultiSelect(bool on) override;
    bool IsMultiSelect() const override;
    void SelectAllItems() override;
    void UnselectAllItems() override;
    int GetSelectedCount() const override;
    int GetNextSelectedItem(int index) const override;

    bool IsScrollSelect() const { return scrollSelect_; }
    void SetScrollSelect(bool on) { scrollSelect_ = on; }
    bool IsMultiExpanding() const { return multiExpanding_; }
    void SetMultiExpanding(bool on) { multiExpanding_ = on; }
    // The item selected last, -1 when none.
    int GetCurrentIndex() const { return current_; }
    // Every selected index, in the order the items joined the selection.
    const std::vector<int>& GetSelection() const { return selection_; }
    // Scrolls the body so that the current item shows.
    void EnsureVisible(int index);

private:
    IListItemUI* ItemAt(int index) const;
    bool IsListedSelected(int index) const;
    void JoinSelection(int index);
    void LeaveSelection(int index);
    // The current item is taken: it joins the selection, shows, and
    // "itemselect" reports a change.
    void TakeCurrent(int index, LPARAM anchor, bool notifyAlways);
    void Notify(WPARAM wParam, LPARAM lParam);
    bool AdoptHeader(CControlUI* control);
    void CountColumns();
    // Gives the items from `first` to `last` their body index again.
    void Reindex(int first, int last);
    // The selection follows the items when one moves from `from` to `to`
    // (-1: removed; `from` -1: inserted at `to`).
    void FollowItems(int from, int to);
    bool RemoveItemAt(int index);

    bool scrollSelect_ = false;
    bool multiExpanding_ = false;
    int current_ = -1;
    int anchor_ = -1;
    std::vector<int> selection_;
    bool multiSelect_ = false;
    int expanded_ = -1;
    IListCellTextProvider* cellTextProvider_ = nullptr;
    CListBodyUI* body_ = nullptr;
    CListHeaderUI* header_ = nullptr;
    UIListInfo info_;
};

}  // namespace Wui
