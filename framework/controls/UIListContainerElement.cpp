/*
 * Makes a horizontal layout behave as an item of a list. Index, owner, selection and state looks
 * are left to an item core, while the layout base holds the child controls. A new rectangle is
 * first moved into its grid cell where one applies, then the base places the children, and last
 * the children take the left and right edges of the header's columns. An item needs an owner
 * before it can be placed.
 */
#include "framework/controls/UIListContainerElement.h"

#include <cwchar>

#include "framework/controls/UIList.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

}  // namespace

CControlUI* CListContainerElementUI::CreateInstance() { return new CListContainerElementUI(); }

const wchar_t* CListContainerElementUI::GetClassName() const { return L"ListContainerElementUI"; }

void* CListContainerElementUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr) {
        // The item interface is a second base class, so its address can differ from this. The cast
        // has to come before the pointer turns into void*, and callers must cast back to the same
        // type.
        if (IsName(name, L"ListItem")) return static_cast<IListItemUI*>(this);
        if (IsName(name, L"ListContainerElement")) return this;
    }
    return CHorizontalLayoutUI::GetInterfaceByName(name);
}

UINT CListContainerElementUI::GetInputFlags() const { return kInputListElement; }

bool CListContainerElementUI::Activate() { return item_.Activated(CControlUI::Activate()); }

void CListContainerElementUI::SetVisible(bool visible) {
    // The base changes its state first, so that the item core hears of a change already made.
    CHorizontalLayoutUI::SetVisible(visible);
    item_.OnVisibilityChanged();
}

void CListContainerElementUI::SetEnabled(bool enabled) {
    CHorizontalLayoutUI::SetEnabled(enabled);
    item_.OnEnabledChanged();
}

int CListContainerElementUI::GetIndex() const { return item_.GetIndex(); }
void CListContainerElementUI::SetIndex(int index) { item_.SetIndex(index); }
IListOwnerUI* CListContainerElementUI::GetOwner() { return item_.GetOwner(); }
void CListContainerElementUI::SetOwner(CControlUI* owner) { item_.SetOwner(owner); }
bool CListContainerElementUI::IsSelected() const { return item_.IsSelected(); }
bool CListContainerElementUI::Select(bool select) { return item_.Select(select); }
bool CListContainerElementUI::SetSelectedSilently(bool select) { return item_.SetSelectedSilently(select); }
bool CListContainerElementUI::IsExpanded() const { return false; }
bool CListContainerElementUI::Expand(bool) { return false; }
void CListContainerElementUI::DrawItemText(HDC dc, const RECT& rect) { item_.DrawText(dc, rect); }

void CListContainerElementUI::HandleEvent(UIEventRecord& event) {
    if (item_.HandleEvent(event, true)) return;
    if (item_.PassToOwner(event)) return;
    // What the core and the owner leave goes to the plain control, past the container's handling;
    // only mouse events of an item with its mouse disabled take the layout's path.
    if (IsMouseEvent(event.type) && !IsMouseEnabled()) {
        CHorizontalLayoutUI::HandleEvent(event);
    } else {
        CControlUI::HandleEvent(event);
    }
}

// The horizontal layout's own attributes are not the item's.
void CListContainerElementUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && IsName(name, L"selected")) {
        Select(true);
        return;
    }
    CContainerUI::SetAttribute(name, value);
}

// A plain list stacks its items; fixed-width items move from their place
// in the stack into their cell of the grid.
RECT CListContainerElementUI::PlaceInGrid(RECT rect) const {
    // Used unchecked: SetPos has made sure that there is an owner.
    const IListOwnerUI* owner = item_.GetOwner();
    const int width = GetFixedWidth();
    if (owner->GetListKind() != kListKindList || width <= 0) return rect;
    const int columns = (rect.right - rect.left) / width;
    // An item wider than the row gives 0 columns; it keeps its stack place, and the divisions
    // below are never by zero.
    if (columns <= 0) return rect;
    const int index = item_.GetIndex();
    const int height = rect.bottom - rect.top;
    rect.left += width * (index % columns);
    rect.right = rect.left + width;
    // The stack put the item index rows down, but its grid row is index / columns, so it moves up
    // by the difference. With a row 300 wide and items 100 wide and 20 high, item 4 moves 100
    // right and (4 - 1) * 20 = 60 up, from 80 to 20. This counts on items of equal height stacked
    // without gaps.
    OffsetRect(&rect, 0, -(index - index / columns) * height);
    return rect;
}

void CListContainerElementUI::FollowHeaderColumns() {
    const int kind = item_.GetOwner()->GetListKind();
    if (kind != kListKindList && kind != kListKindTreeView) return;
    CControlUI* ownerControl = item_.GetOwnerControl();
    auto* list = ownerControl != nullptr ? static_cast<CListUI*>(ownerControl->GetInterfaceByName(L"List")) : nullptr;
    if (list == nullptr) return;
    CListHeaderUI* header = list->GetHeader();
    if (header == nullptr || !header->IsVisible()) return;
    for (int i = 0; i < CHorizontalLayoutUI::GetCount() && i < header->GetCount(); ++i) {
        const RECT column = header->GetItemAt(i)->GetPos();
        // Both edges at 0 mean a column without a place; following it would leave the child no
        // width.
        if (column.left == 0 && column.right == 0) continue;
        CControlUI* child = CHorizontalLayoutUI::GetItemAt(i);
        const RECT own = child->GetPos();
        // Only the sides come from the column; top and bottom stay as the base layout set them,
        // which is why this runs after it.
        child->SetPos(RECT{column.left, own.top, column.right, own.bottom}, true);
    }
}

void CListContainerElementUI::SetPos(const RECT& rect, bool invalidate) {
    if (item_.GetOwner() == nullptr) return;
    CHorizontalLayoutUI::SetPos(PlaceInGrid(rect), invalidate);
    FollowHeaderColumns();
}

void CListContainerElementUI::DrawItemBackground(HDC dc, const RECT& rect) { item_.DrawBackground(dc, rect, true); }

bool CListContainerElementUI::PaintContent(HDC dc, const RECT& paintRect, CControlUI* stop) {
    DrawItemBackground(dc, GetPos());
    return CHorizontalLayoutUI::PaintContent(dc, paintRect, stop);
}

}  // namespace Wui
