/*
 * Gives a text row tickable and editable cells, taking the column edges from the owning list and
 * the checkable flags from that list's header. HandleEvent offers an event to mouse forwarding and
 * links first; what remains may open the cell editor and then goes through the box of each
 * checkable column. The state bits live in checkStates_, one entry per column, and painting and
 * hit testing use the same rectangles from GetCheckBoxRect. SetOwner has to find a list-ex list
 * first: without one no column is checkable and no editor opens.
 */
#include "framework/extra/UIListTextExtElement.h"

#include "framework/controls/UIControlText.h"
#include "framework/controls/UIListItem.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"
#include "framework/extra/UIListEx.h"

namespace Wui {

CControlUI* CListTextExtElementUI::CreateInstance() { return new CListTextExtElementUI(); }

const wchar_t* CListTextExtElementUI::GetClassName() const { return L"ListTextExElementUI"; }

void* CListTextExtElementUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"ListTextExElement")) return this;
    return CListTextElementUI::GetInterfaceByName(name);
}

void CListTextExtElementUI::SetOwner(CControlUI* owner) {
    CListTextElementUI::SetOwner(owner);
    // The interface is handed out as an IListUI pointer, so the void* is cast to that type first
    // and only then down to CListExUI. Any other kind of owner leaves list_ null.
    auto* list = owner != nullptr ? static_cast<IListUI*>(owner->GetInterfaceByName(L"ListEx")) : nullptr;
    list_ = list != nullptr ? static_cast<CListExUI*>(list) : nullptr;
}

const UIListInfo* CListTextExtElementUI::GetInfo() const {
    return GetOwnerList() != nullptr ? GetOwnerList()->GetListInfo() : nullptr;
}

bool CListTextExtElementUI::IsCheckable(int column) const {
    // The bound on kMaxListColumns matters to HandleEvent and PaintStateImage, which index
    // checkStates_ directly once this has returned true.
    return list_ != nullptr && column >= 0 && column < kMaxListColumns && list_->IsColumnCheckable(column);
}

void CListTextExtElementUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && checkBox_.SetAttribute(name, value != nullptr ? value : L"")) return;
    CListTextElementUI::SetAttribute(name, value);
}

void CListTextExtElementUI::SetColumnText(int column, const wchar_t* text) {
    const UIListInfo* info = GetInfo();
    // The list's column count is the limit here, so text for a column that the list does not have
    // is ignored.
    if (info == nullptr || column < 0 || column >= info->columnCount) return;
    SetText(column, text);
}

int CListTextExtElementUI::HitTestColumn(POINT point) const {
    const UIListInfo* info = GetInfo();
    CPaintManagerUI* manager = GetManager();
    if (info == nullptr || manager == nullptr) return -1;
    const RECT padding = manager->GetDpiScaler()->GetScaledRect(info->textPadding);
    const RECT& pos = GetPos();
    for (int i = 0; i < info->columnCount; ++i) {
        const RECT cell{info->columns[i].left + padding.left, pos.top + padding.top,
                        info->columns[i].right - padding.right, pos.bottom - padding.bottom};
        // PtInRect leaves out the right and bottom edges. For a column from 0 to 100 with 4 pixels
        // of padding on each side, x = 4 and x = 95 hit, while x = 2 and x = 96 miss and may end
        // in -1.
        if (PtInRect(&cell, point)) return i;
    }
    return -1;
}

bool CListTextExtElementUI::IsChecked(int column) const {
    return column >= 0 && column < kMaxListColumns && (checkStates_[column] & kStateSelected) != 0;
}

void CListTextExtElementUI::SetChecked(int column, bool checked) {
    if (column < 0 || column >= kMaxListColumns || IsChecked(column) == checked) return;
    // The early return has ruled out an equal state, so flipping the bit gives the wanted one and
    // keeps the rest.
    checkStates_[column] ^= kStateSelected;
    InvalidateListItem(this);
}

UINT CListTextExtElementUI::GetCheckBoxState(int column) const {
    return column >= 0 && column < kMaxListColumns ? checkStates_[column] : 0;
}

RECT CListTextExtElementUI::GetCheckBoxRect(int column) const {
    const UIListInfo* info = GetInfo();
    if (info == nullptr || column < 0 || column >= info->columnCount) return RECT{};
    const RECT& pos = GetPos();
    // The columns give only the left and right edges; top and bottom come from this row.
    return checkBox_.Place(*this, RECT{info->columns[column].left, pos.top, info->columns[column].right, pos.bottom});
}

int CListTextExtElementUI::GetCellIndent(int column) const {
    return IsCheckable(column) ? checkBox_.GetSize(*this).cx : 0;
}

// The cell's rectangle, one pixel inside, relative to the list's top-left
// corner; empty off the cells.
void CListTextExtElementUI::OpenCellEditor(POINT point) {
    const int column = HitTestColumn(point);
    RECT cell{};
    if (column >= 0) {
        const RECT& edges = GetInfo()->columns[column];
        const RECT& pos = GetPos();
        const RECT& list = list_->GetPos();
        cell = RECT{edges.left + 1, 1, edges.right - 1, pos.bottom - pos.top - 1};
        // With column edges 110 to 210, a row from 70 to 94 and the list at (100, 20), the cell
        // {111, 1, 209, 23} becomes {11, 51, 109, 73}. ShowCellEditor adds the list's corner
        // again.
        OffsetRect(&cell, -list.left, pos.top - list.top);
    }
    // A point off the cells passes -1, which makes the list hide both editors. The caller must
    // have checked that list_ is not null.
    list_->ShowCellEditor(GetIndex(), column, cell, column >= 0 ? GetText(column) : nullptr);
}

void CListTextExtElementUI::HandleEvent(UIEventRecord& event) {
    if (HandOnMouseEvent(event) || HandleLinkEvent(event)) return;
    if (event.type == UIEventType::ButtonUp && list_ != nullptr && list_->IsFocused()) OpenCellEditor(event.mouse);
    const UIListInfo* info = GetInfo();
    for (int column = 0; info != nullptr && IsEnabled() && column < info->columnCount; ++column) {
        if (!IsCheckable(column)) continue;
        // Each checkable column sees the event, not just the one under the mouse, so that a box
        // the mouse has left or that holds a press can update its bits too.
        const UICheckBoxChange change = ReactAsCheckBox(checkStates_[column], event, GetCheckBoxRect(column));
        if (change != UICheckBoxChange::kNone) InvalidateListItem(this);
        if (change == UICheckBoxChange::kToggled && GetManager() != nullptr) {
            // Sent after the bit has flipped, so lParam carries the new state.
            GetManager()->SendNotify(this, L"listitemchecked", MAKEWPARAM(GetIndex(), column),
                                     IsChecked(column) ? 1 : 0);
        }
    }
    // Names CListLabelElementUI instead of the direct base CListTextElementUI, whose own
    // HandleEvent is therefore skipped.
    CListLabelElementUI::HandleEvent(event);
}

bool CListTextExtElementUI::PaintContent(HDC dc, const RECT&, CControlUI*) {
    // The order is the stacking: background, then check boxes, then text. A plain bool is
    // returned, true in all cases.
    DrawItemBackground(dc, GetPos());
    PaintStateImage(dc);
    DrawItemText(dc, GetPos());
    return true;
}

void CListTextExtElementUI::PaintStateImage(HDC dc) {
    const UIListInfo* info = GetInfo();
    for (int column = 0; info != nullptr && column < info->columnCount; ++column) {
        if (IsCheckable(column)) checkBox_.Paint(*this, dc, checkStates_[column], GetCheckBoxRect(column));
    }
}

}  // namespace Wui
