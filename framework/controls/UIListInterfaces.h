#pragma once
// What ties a list-like owner (list, combo, menu, tree view) to its items:
// the owner's and the item's interfaces, the look of the items of one
// owner, and the optional source of cell texts.
#include <windows.h>

#include "framework/core/UIEvents.h"
#include "framework/core/UIString.h"

namespace Wui {

class CContainerUI;
class CControlUI;
class CListHeaderUI;

constexpr int kMaxListColumns = 32;

// List kinds answered by GetListKind.
enum : int {
    kListKindList = 0,
    kListKindCombo = 1,
    kListKindTreeView = 2,
    kListKindMenu = 3,
};

// The look of the items of one list or combo; items read it at every
// paint. The defaults are the list's.
struct UIListInfo {
    int columnCount = 0;
    RECT columns[kMaxListColumns] = {};
    int font = -1;
    UINT textStyle = DT_VCENTER | DT_SINGLELINE;
    RECT textPadding = {};
    DWORD textColor = 0xFF000000;
    DWORD backColor = 0;
    CUIString backImage;
    bool alternateBack = false;
    DWORD selectedTextColor = 0xFF000000;
    DWORD selectedBackColor = 0xFFC1E3FF;
    CUIString selectedImage;
    DWORD hotTextColor = 0xFF000000;
    DWORD hotBackColor = 0xFFE9F5FF;
    CUIString hotImage;
    DWORD disabledTextColor = 0xFFCCCCCC;
    DWORD disabledBackColor = 0xFFFFFFFF;
    CUIString disabledImage;
    CUIString foreImage;
    CUIString hotForeImage;
    CUIString selectedForeImage;
    DWORD lineColor = 0;
    bool showRowLine = false;
    bool showColumnLine = false;
    bool showHtml = false;
    bool rightClickSelects = false;
};

// The "item..." attributes that lists and combos share; false for any other
// name. Values as the attribute texts give them.
bool ApplyListInfoAttribute(UIListInfo& info, const wchar_t* name, const wchar_t* value);

// The index an item holds after one item moved from `from` to `to` (`from`
// -1: inserted at `to`; `to` -1: removed, which makes the removed item's
// own index -1). Negative indexes stay as they are.
int FollowItemIndex(int index, int from, int to);

// Supplies the texts and colours of a list's cells instead of the items.
class IListCellTextProvider {
public:
    // State: 3 disabled, 2 selected, 1 hot, 0 normal.
    enum : int { kCellNormal = 0, kCellHot = 1, kCellSelected = 2, kCellDisabled = 3 };

    virtual const wchar_t* GetItemText(CControlUI* item, int index, int column) = 0;
    virtual DWORD GetItemTextColor(CControlUI* item, int index, int column, int state) = 0;

protected:
    ~IListCellTextProvider() = default;
};

class IListOwnerUI {
public:
    virtual int GetListKind() const = 0;
    virtual UIListInfo* GetListInfo() = 0;
    virtual int GetSelectedIndex() const = 0;
    virtual bool SelectItem(int index, bool takeFocus = false) = 0;
    // Ctrl toggles, Shift selects a range from the anchor.
    virtual bool SelectItemWithModifiers(int index, bool takeFocus = false) = 0;
    virtual bool UnselectItem(int index, bool others = false) = 0;
    // Where items pass the events they do not take.
    virtual void HandleEvent(UIEventRecord& event) = 0;

protected:
    ~IListOwnerUI() = default;
};

class IListUI : public IListOwnerUI {
public:
    virtual CListHeaderUI* GetHeader() const = 0;
    // The scrolling container that holds the items.
    virtual CContainerUI* GetBody() const = 0;
    virtual IListCellTextProvider* GetCellTextProvider() const = 0;
    virtual void SetCellTextProvider(IListCellTextProvider* provider) = 0;
    virtual bool ExpandItem(int index, bool expand = true) = 0;
    virtual int GetExpandedItem() const = 0;
    virtual void SetMultiSelect(bool on) = 0;
    virtual bool IsMultiSelect() const = 0;
    virtual void SelectAllItems() = 0;
    virtual void UnselectAllItems() = 0;
    virtual int GetSelectedCount() const = 0;
    virtual int GetNextSelectedItem(int index) const = 0;

protected:
    ~IListUI() = default;
};

class IListItemUI {
public:
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    // Keeps the control's "IListOwner" interface (none for other controls).
    virtual void SetOwner(CControlUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    // Selects through the owner.
    virtual bool Select(bool select = true) = 0;
    // Changes only the item's own flag.
    virtual bool SetSelectedSilently(bool select) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool expand = true) = 0;
    virtual void DrawItemText(HDC dc, const RECT& rect) = 0;

protected:
    ~IListItemUI() = default;
};

}  // namespace Wui
