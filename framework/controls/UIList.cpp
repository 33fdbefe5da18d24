/*
 * Presents a header and a scrolling body as one list whose children are the body's items. Adding,
 * removing and moving first sort a control by kind: header, header item, list item or other. The
 * selection is a vector of item indices in the order they were picked, so each change to the body
 * must renumber the items and then shift the stored indices. Selecting goes through the item,
 * which calls back. SetPos passes the header's column places to the items through info_.
 */
#include "framework/controls/UIList.h"

#include <algorithm>
#include <cwchar>

#include "framework/controls/UIMouseForwarding.h"
#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

bool IsName(const wchar_t* name, const wchar_t* key) { return _wcsicmp(name, key) == 0; }

bool IsHeader(CControlUI* control) { return control->GetInterfaceByName(L"ListHeader") != nullptr; }

// The test is for a part of the class name, so a class whose name contains this text counts as a
// header item too.
bool IsHeaderItem(CControlUI* control) { return std::wcsstr(control->GetClassName(), L"ListHeaderItemUI") != nullptr; }

// Accepts null, so the result of GetItemAt can be passed in unchecked. The cast comes from a void
// pointer and adjusts nothing; the item must therefore return exactly its IListItemUI part under
// this name.
IListItemUI* AsListItem(CControlUI* control) {
    return control != nullptr ? static_cast<IListItemUI*>(control->GetInterfaceByName(L"ListItem")) : nullptr;
}

}  // namespace

CListUI::CListUI() {
    // body_ has to exist before anything is added, since the operations of this class lead to it.
    // It is added as an ordinary child; the header that follows is put at index 0 by AdoptHeader
    // and so ends up in front of it.
    body_ = new CListBodyUI(this);
    Add(body_);
    Add(new CListHeaderUI());
}

CControlUI* CListUI::CreateInstance() { return new CListUI(); }

const wchar_t* CListUI::GetClassName() const { return L"ListUI"; }

void* CListUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr) {
        if (IsName(name, L"List")) return this;
        // The cast picks the right base part before the pointer becomes a void pointer. Returning
        // plain "this" could give the caller a wrong address, because the class has several bases.
        if (IsName(name, L"IList")) return static_cast<IListUI*>(this);
        if (IsName(name, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    }
    return CVerticalLayoutUI::GetInterfaceByName(name);
}

UINT CListUI::GetInputFlags() const { return kInputTabStop; }

// The header's items become the columns the items paint their cells in;
// a hidden header still gives them their widths, in a row of no height.
void CListUI::SetPos(const RECT& rect, bool invalidate) {
    // The columns are not known until the header has its place, so the items wait during this
    // first pass and are arranged by the body's SetPos at the end.
    body_->SetItemsDeferred(true);
    CVerticalLayoutUI::SetPos(rect, invalidate);
    body_->SetItemsDeferred(false);
    CountColumns();
    if (header_ != nullptr) {
        CListHeaderUI::ItemsShownWhileHidden shown(*header_);
        // The row has no height but the full width, which is what the column widths are worked out
        // from.
        if (!header_->IsVisible()) header_->SetPos(RECT{rect.left, 0, rect.right, 0}, invalidate);
        for (int i = 0; i < info_.columnCount; ++i) {
            // Column i of info_ belongs to header item i, hidden or floating ones included, so an
            // index means the same in both.
            CControlUI* column = header_->GetItemAt(i);
            if (column->IsVisible() && !column->IsFloat()) info_.columns[i] = column->GetPos();
        }
    }
    // The place is the one the body already has; the call is there to arrange the items with the
    // new columns.
    body_->SetPos(body_->GetPos(), invalidate);
}

// A hidden header moves along, so that it keeps its place.
void CListUI::Move(SIZE offset, bool invalidate) {
    CVerticalLayoutUI::Move(offset, invalidate);
    if (header_ != nullptr && !header_->IsVisible()) header_->Move(offset, invalidate);
}

void CListUI::CountColumns() {
    // The cap keeps loops over info_.columns within kMaxListColumns; header items beyond it have
    // no column for cells. Each change to the header's items in this class has to be followed by
    // this count.
    info_.columnCount = header_ != nullptr ? std::min(header_->GetCount(), kMaxListColumns) : 0;
}

// A header replaces the list's own while that one has no columns.
bool CListUI::AdoptHeader(CControlUI* control) {
    auto* header = static_cast<CListHeaderUI*>(control->GetInterfaceByName(L"ListHeader"));
    // Giving the current header again changes nothing, and neither does a further header once the
    // current one has columns; such a header can still become a plain child below.
    const bool adopted = header != header_ && (header_ == nullptr || header_->GetCount() == 0);
    if (adopted) {
        if (header_ != nullptr) CVerticalLayoutUI::Remove(header_);
        header_ = header;
    }
    CountColumns();
    // A header that is a child already stays where it is.
    return CVerticalLayoutUI::GetItemIndex(control) >= 0 || CVerticalLayoutUI::AddAt(control, 0);
}

// Seen from outside, the list's children are its items. The header and the body do not count, and
// loops over GetCount and GetItemAt meet just the body's content.
CControlUI* CListUI::GetItemAt(int index) const { return body_->GetItemAt(index); }
int CListUI::GetCount() const { return body_->GetCount(); }

// The index depends on the kind of control: a header's place among the list's own children, a
// header item's column, or an item's row. The three must not be mixed.
int CListUI::GetItemIndex(CControlUI* control) const {
    if (control == nullptr) return -1;
    if (IsHeader(control)) return CVerticalLayoutUI::GetItemIndex(control);
    if (IsHeaderItem(control)) return header_ != nullptr ? header_->GetItemIndex(control) : -1;
    return body_->GetItemIndex(control);
}

bool CListUI::Add(CControlUI* control) {
    if (control == nullptr) return false;
    if (IsHeader(control)) return AdoptHeader(control);
    if (IsHeaderItem(control)) {
        const bool added = header_ != nullptr && header_->Add(control);
        CountColumns();
        return added;
    }
    if (IListItemUI* item = AsListItem(control)) {
        item->SetOwner(this);
        // The count before adding is the index the item is about to get, so nothing has to be
        // renumbered for an item at the end.
        item->SetIndex(GetCount());
        return body_->Add(control);
    }
    return CVerticalLayoutUI::Add(control);
}

// For a header the index is ignored, as AdoptHeader puts it at 0; for a header item it is the
// column.
bool CListUI::AddAt(CControlUI* control, int index) {
    if (control == nullptr) return false;
    if (IsHeader(control)) return AdoptHeader(control);
    if (IsHeaderItem(control)) {
        const bool added = header_ != nullptr && header_->AddAt(control, index);
        CountColumns();
        return added;
    }
    IListItemUI* item = AsListItem(control);
    if (item == nullptr) return CVerticalLayoutUI::AddAt(control, index);
    if (!body_->AddAt(control, index)) return false;
    item->SetOwner(this);
    // The body comes first, so a refused item leaves numbers and selection untouched. Inserting at
    // 2 renumbers the items from 2 to the end, and a selected index 4 becomes 5.
    Reindex(index, GetCount() - 1);
    FollowItems(-1, index);
    return true;
}

bool CListUI::Remove(CControlUI* control) {
    if (control == nullptr) return false;
    if (IsHeader(control)) {
        // The pointer is dropped before the removal, which may delete the header.
        if (control == header_) header_ = nullptr;
        CountColumns();
        return CVerticalLayoutUI::Remove(control);
    }
    if (IsHeaderItem(control)) {
        const bool removed = header_ != nullptr && header_->Remove(control);
        CountColumns();
        return removed;
    }
    const int index = body_->GetItemIndex(control);
    // A control that is not in the body has the index -1 and gives false.
    return index >= 0 && RemoveItemAt(index);
}

bool CListUI::RemoveAt(int index) { return body_->GetItemAt(index) != nullptr && RemoveItemAt(index); }

bool CListUI::RemoveItemAt(int index) {
    if (!body_->RemoveAt(index)) return false;
    Reindex(index, GetCount() - 1);
    // This has to be noted before FollowItems, which sets current_ to -1 when the removed item was
    // the current one.
    const bool wasCurrent = index == current_;
    FollowItems(index, -1);
    // After the removal the same index names the item that came next, and the search for a new
    // selection starts there. If it finds none, the -1 passed on clears the selection.
    if (wasCurrent) SelectItem(body_->FindSelectable(index, false), false);
    return true;
}

// The indices are reset before the items go, so none of them points at a removed item in the
// meantime. The header and its columns stay, and no "itemselect" is sent.
void CListUI::RemoveAll() {
    current_ = -1;
    expanded_ = -1;
    anchor_ = -1;
    selection_.clear();
    body_->RemoveAll();
}

bool CListUI::SetItemIndex(CControlUI* control, int index) {
    if (control == nullptr) return false;
    if (IsHeader(control)) return CVerticalLayoutUI::SetItemIndex(control, index);
    if (IsHeaderItem(control)) return header_ != nullptr && header_->SetItemIndex(control, index);
    const int old = body_->GetItemIndex(control);
    if (old < 0) return false;
    if (old == index) return true;
    if (!body_->SetItemIndex(control, index)) return false;
    // Only the stretch between the two places has changed: moving item 5 to 2 renumbers 2 to 5.
    Reindex(std::min(old, index), std::max(old, index));
    FollowItems(old, index);
    return true;
}

void CListUI::Reindex(int first, int last) {
    // A range that ends before it starts is fine and does nothing, as after the removal of the
    // last item.
    for (int i = std::max(first, 0); i <= last; ++i) {
        if (IListItemUI* item = AsListItem(body_->GetItemAt(i))) item->SetIndex(i);
    }
}

// The selection, the current item and the anchor keep naming the same
// items: entries after an insertion or removal shift, a moved item's entry
// moves with it, and a removed item's entry goes.
void CListUI::FollowItems(int from, int to) {
    auto follow = [from, to](int index) { return FollowItemIndex(index, from, to); };
    std::vector<int> followed;
    for (int index : selection_) {
        const int moved = follow(index);
        if (moved >= 0) followed.push_back(moved);
    }
    selection_.swap(followed);
    current_ = follow(current_);
    anchor_ = follow(anchor_);
    if (expanded_ == from && to < 0) expanded_ = -1;
}

// The padding between items, their deletion and the scrolling are the body's business, as the
// items are its children; this and the following calls just pass on.
int CListUI::GetChildPadding() const { return body_->GetChildPadding(); }
void CListUI::SetChildPadding(int padding) { body_->SetChildPadding(padding); }
bool CListUI::DefersChildDeletion() const { return body_->DefersChildDeletion(); }
void CListUI::SetDefersChildDeletion(bool on) { body_->SetDefersChildDeletion(on); }
SIZE CListUI::GetScrollPos() const { return body_->GetScrollPos(); }
SIZE CListUI::GetScrollRange() const { return body_->GetScrollRange(); }
void CListUI::SetScrollPos(SIZE position, bool notify) { body_->SetScrollPos(position, notify); }
void CListUI::LineUp() { body_->LineUp(); }
void CListUI::LineDown() { body_->LineDown(); }
void CListUI::PageUp() { body_->PageUp(); }
void CListUI::PageDown() { body_->PageDown(); }
void CListUI::ScrollToTop() { body_->ScrollToTop(); }
void CListUI::ScrollToBottom() { body_->ScrollToBottom(); }
void CListUI::LineLeft() { body_->LineLeft(); }
void CListUI::LineRight() { body_->LineRight(); }
void CListUI::PageLeft() { body_->PageLeft(); }
void CListUI::PageRight() { body_->PageRight(); }
void CListUI::ScrollToLeft() { body_->ScrollToLeft(); }
void CListUI::ScrollToRight() { body_->ScrollToRight(); }
void CListUI::EnableScrollBar(bool vertical, bool horizontal) { body_->EnableScrollBar(vertical, horizontal); }
CScrollBarUI* CListUI::GetVerticalScrollBar() const { return body_->GetVerticalScrollBar(); }
CScrollBarUI* CListUI::GetHorizontalScrollBar() const { return body_->GetHorizontalScrollBar(); }

bool CListUI::IsColumnEditable(int) { return false; }
CControlUI* CListUI::GetCellEditControl() { return nullptr; }
bool CListUI::IsColumnComboable(int) { return false; }
CControlUI* CListUI::GetCellComboControl() { return nullptr; }

int CListUI::GetListKind() const { return kListKindList; }
UIListInfo* CListUI::GetListInfo() { return &info_; }
CListHeaderUI* CListUI::GetHeader() const { return header_; }
CContainerUI* CListUI::GetBody() const { return body_; }
IListCellTextProvider* CListUI::GetCellTextProvider() const { return cellTextProvider_; }
void CListUI::SetCellTextProvider(IListCellTextProvider* provider) { cellTextProvider_ = provider; }
int CListUI::GetExpandedItem() const { return expanded_; }
bool CListUI::IsMultiSelect() const { return multiSelect_; }

void CListUI::SetMultiSelect(bool on) {
    multiSelect_ = on;
    // Turning the mode off drops the whole selection, including a single selected item, and does
    // so without a notification.
    if (!on) UnselectAllItems();
}

// The first entry is the one picked first, not the topmost: after picking 5 and then 2 the result
// is 5.
int CListUI::GetSelectedIndex() const { return selection_.empty() ? -1 : selection_.front(); }
int CListUI::GetSelectedCount() const { return static_cast<int>(selection_.size()); }

// Walks the selection in the order of picking, starting with a negative index. An index that is
// not selected ends the walk with -1, so a caller that unselects items on the way must fetch the
// next one first.
int CListUI::GetNextSelectedItem(int index) const {
    if (selection_.empty()) return -1;
    if (index < 0) return selection_.front();
    const auto found = std::find(selection_.begin(), selection_.end(), index);
    if (found == selection_.end() || found + 1 == selection_.end()) return -1;
    return *(found + 1);
}

IListItemUI* CListUI::ItemAt(int index) const { return AsListItem(body_->GetItemAt(index)); }

bool CListUI::IsListedSelected(int index) const {
    return std::find(selection_.begin(), selection_.end(), index) != selection_.end();
}

void CListUI::JoinSelection(int index) {
    // Keeps the entries free of duplicates, which the counting and the walk above depend on.
    if (!IsListedSelected(index)) selection_.push_back(index);
}

void CListUI::LeaveSelection(int index) {
    selection_.erase(std::remove(selection_.begin(), selection_.end(), index), selection_.end());
    if (current_ == index) current_ = -1;
}

// wParam carries the item's index, or -1 when the change is not about one newly chosen item; being
// unsigned, it must be cast back to int to be compared with -1.
void CListUI::Notify(WPARAM wParam, LPARAM lParam) {
    if (CPaintManagerUI* manager = GetManager()) manager->SendNotify(this, L"itemselect", wParam, lParam);
}

void CListUI::TakeCurrent(int index, LPARAM anchor, bool notifyAlways) {
    const bool changed = current_ != index;
    // current_ is set before EnsureVisible, which does nothing while there is no current item.
    current_ = index;
    JoinSelection(index);
    EnsureVisible(index);
    if (changed || notifyAlways) Notify(static_cast<WPARAM>(index), anchor);
}

// Makes the item the sole choice: the others are unselected first, and a negative index stops
// after that and returns false. An item that is selected already returns true before the focus is
// touched.
bool CListUI::SelectItem(int index, bool takeFocus) {
    anchor_ = -1;
    UnselectItem(index, true);
    if (index < 0) return false;
    if (IsListedSelected(index)) return true;
    IListItemUI* item = ItemAt(index);
    // The item's Select calls back into this operation, which takes it.
    if (item == nullptr || !item->Select(true)) return false;
    // When the item's callback has already made it current, this is skipped and the notification
    // is not sent twice.
    if (current_ != index) TakeCurrent(index, 0, false);
    if (takeFocus) body_->GetItemAt(index)->SetFocus();
    return true;
}

bool CListUI::SelectItemWithModifiers(int index, bool takeFocus) {
    if (!multiSelect_) return SelectItem(index, takeFocus);
    if (index < 0) {
        UnselectAllItems();
        return true;
    }
    // The anchor is the fixed end of a Shift range. It is set once and kept over further clicks
    // until SelectItem resets it.
    if (anchor_ == -1) anchor_ = current_ >= 0 ? current_ : index;
    CControlUI* control = body_->GetItemAt(index);
    IListItemUI* item = AsListItem(control);
    if (item == nullptr || !control->IsEnabled()) return false;
    if (GetKeyState(VK_CONTROL) < 0) {
        // Ctrl on a selected item takes it out. Ctrl on an unselected one runs on to the end of
        // the method, where the item joins the others.
        if (IsListedSelected(index)) {
            if (!item->SetSelectedSilently(false)) return false;
            LeaveSelection(index);
            Notify(static_cast<WPARAM>(-1), 0);
            return true;
        }
    } else if (GetKeyState(VK_SHIFT) < 0) {
        // Shift replaces the selection by the range from the anchor. With the anchor at 3, a click
        // on 6 selects 3 to 6 and a following one on 1 selects 1 to 3. UnselectAllItems leaves the
        // anchor alone, which this needs.
        UnselectAllItems();
        for (int i = std::min(index, anchor_); i <= std::max(index, anchor_); ++i) {
            CControlUI* inRange = body_->GetItemAt(i);
            IListItemUI* rangeItem = AsListItem(inRange);
            // Disabled items inside the range are passed over, and the range goes on behind them.
            if (rangeItem != nullptr && inRange->IsEnabled() && rangeItem->SetSelectedSilently(true)) {
                JoinSelection(i);
            }
        }
        current_ = index;
        EnsureVisible(index);
        if (takeFocus) control->SetFocus();
        // One notification covers the whole range: the clicked index together with the anchor
        // tells a handler both ends.
        Notify(static_cast<WPARAM>(index), anchor_);
        return true;
    }
    // Reached without a modifier or with Ctrl on an unselected item; in both cases the items
    // selected earlier stay selected.
    if (!item->SetSelectedSilently(true)) return false;
    // The notification is forced, since the selection may have changed even though this item was
    // the current one before.
    TakeCurrent(index, 0, true);
    if (takeFocus) control->SetFocus();
    return true;
}

// Two operations in one: without "others" it unselects the item at the index, with it everything
// except that item. The first reports by its result alone; the second returns true and, in
// multi-select mode, also notifies.
bool CListUI::UnselectItem(int index, bool others) {
    if (!others) {
        CControlUI* control = body_->GetItemAt(index);
        IListItemUI* item = AsListItem(control);
        if (index < 0 || item == nullptr || !control->IsEnabled() || !IsListedSelected(index) ||
            !item->SetSelectedSilently(false)) {
            return false;
        }
        LeaveSelection(index);
        return true;
    }
    // Runs backwards because LeaveSelection erases entries, which would make a forward loop skip
    // the one after.
    for (int i = static_cast<int>(selection_.size()) - 1; i >= 0; --i) {
        const int entry = selection_[i];
        if (entry == index) continue;
        CControlUI* control = body_->GetItemAt(entry);
        IListItemUI* item = AsListItem(control);
        // An item that is disabled or refuses keeps its entry, so the selection can still hold
        // others after this.
        if (item != nullptr && control->IsEnabled() && item->SetSelectedSilently(false)) LeaveSelection(entry);
    }
    if (multiSelect_) Notify(static_cast<WPARAM>(-1), -1);
    return true;
}

void CListUI::UnselectAllItems() {
    for (int entry : selection_) {
        CControlUI* control = body_->GetItemAt(entry);
        IListItemUI* item = AsListItem(control);
        if (item != nullptr && control->IsEnabled()) item->SetSelectedSilently(false);
    }
    // The vector is emptied after the loop and not entry by entry, as erasing would upset the
    // iteration. No notification is sent here; the callers do that where they want one.
    selection_.clear();
    current_ = -1;
}

void CListUI::SelectAllItems() {
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* control = body_->GetItemAt(i);
        IListItemUI* item = AsListItem(control);
        if (item == nullptr || !control->IsVisible() || !control->IsEnabled() || !item->SetSelectedSilently(true)) {
            continue;
        }
        JoinSelection(i);
        // The last item that accepts ends up as the current one. There is one notification for all
        // of them, after the loop.
        current_ = i;
    }
    if (multiSelect_) Notify(static_cast<WPARAM>(-1), -1);
}

bool CListUI::ExpandItem(int index, bool expand) {
    // Unless several items may be open, the open one is closed first, whatever the index and even
    // if the new one then fails to open.
    if (expanded_ >= 0 && !multiExpanding_) {
        if (IListItemUI* item = ItemAt(expanded_)) item->Expand(false);
        expanded_ = -1;
    }
    if (expand) {
        CControlUI* control = body_->GetItemAt(index);
        IListItemUI* item = AsListItem(control);
        if (item == nullptr || !control->IsVisible()) return false;
        // Set before the call so that GetExpandedItem already names the item while it expands, and
        // taken back if the item refuses.
        expanded_ = index;
        if (!item->Expand(true)) {
            expanded_ = -1;
            return false;
        }
    }
    RequestLayout();
    return true;
}

// Scrolls by the smallest distance that brings the item into view. In a view from 100 to 300 an
// item from 290 to 320 scrolls by 20, one from 80 to 110 by -20.
void CListUI::EnsureVisible(int index) {
    if (current_ < 0) return;
    if (body_->GetItemAt(index) == nullptr) return;
    RECT view = body_->GetPos();
    const CUIRect inset = body_->GetInset();
    view.top += inset.top;
    view.bottom -= inset.bottom;
    const CScrollBarUI* horizontal = body_->GetHorizontalScrollBar();
    // The horizontal scroll bar covers the lower edge, so an item behind it does not count as
    // visible.
    if (horizontal != nullptr && horizontal->IsVisible()) view.bottom -= horizontal->GetFixedHeight();
    const RECT place = body_->GetItemPlace(index);
    if (place.top >= view.top && place.bottom < view.bottom) return;
    int dy = 0;
    if (place.top < view.top) dy = place.top - view.top;
    // Tested second, so for an item that sticks out at both ends the lower edge decides.
    if (place.bottom > view.bottom) dy = place.bottom - view.bottom;
    if (dy == 0) return;
    const SIZE position = body_->GetScrollPos();
    body_->SetScrollPos(SIZE{position.cx, position.cy + dy});
}

void CListUI::HandleEvent(UIEventRecord& event) {
    if (HandMouseToParent<CVerticalLayoutUI>(*this, event)) return;
    switch (event.type) {
        case UIEventType::SetFocus:
            SetFocused(true);
            return;
        case UIEventType::KillFocus:
            SetFocused(false);
            return;
        case UIEventType::KeyDown:
            switch (event.key) {
                case VK_RETURN:
                    if (current_ >= 0 && body_->GetItemAt(current_) != nullptr) body_->GetItemAt(current_)->Activate();
                    return;
                case VK_PRIOR:
                    PageUp();
                    return;
                case VK_NEXT:
                    PageDown();
                    return;
                case VK_HOME:
                    SelectItem(body_->FindSelectable(0, false), true);
                    return;
                case VK_END:
                    SelectItem(body_->FindSelectable(GetCount() - 1, true), true);
                    return;
                case VK_UP:
                case VK_DOWN: {
                    if (selection_.empty()) return;
                    // The arrows start from the ends of the whole selection: with 2 and 5
                    // selected, up goes to 1 and down to 6. The target stops at the first and last
                    // item.
                    const auto [lowest, highest] = std::minmax_element(selection_.begin(), selection_.end());
                    const int target = event.key == VK_UP ? std::max(*lowest - 1, 0)
                                       : *highest + 1 < GetCount() ? *highest + 1
                                                                   : GetCount() - 1;
                    // The target is computed before this, as clearing the selection invalidates
                    // the two iterators. With nothing current any more, SelectItem also notifies
                    // when the target is the item that was selected before, as at either end of
                    // the list.
                    UnselectAllItems();
                    SelectItem(target, true);
                    return;
                }
                case 'A':
                    // Without Ctrl or multi-select the key goes on to the layout's handling.
                    if (multiSelect_ && GetKeyState(VK_CONTROL) < 0) {
                        UnselectAllItems();
                        SelectAllItems();
                        return;
                    }
                    break;
                default:
                    break;
            }
            break;
        case UIEventType::ScrollWheel: {
            // The low word holds a scroll bar code, not a wheel distance; other codes are left to
            // the layout.
            const WORD direction = LOWORD(event.wParam);
            if (direction != SB_LINEUP && direction != SB_LINEDOWN) break;
            const bool down = direction == SB_LINEDOWN;
            // The wheel moves the selection just in single-select mode with "scrollselect" on; in
            // multi-select mode it would destroy the user's choice, so it scrolls by a line
            // instead.
            if (!scrollSelect_ || multiSelect_) {
                if (down) {
                    LineDown();
                } else {
                    LineUp();
                }
            } else {
                SelectItem(body_->FindSelectable(current_ + (down ? 1 : -1), down), true);
            }
            return;
        }
        default:
            break;
    }
    CVerticalLayoutUI::HandleEvent(event);
}

void CListUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    // Pointers to members let one loop serve all attributes of a type; a new plain flag or image
    // needs just another row in its table.
    struct Flag {
        const wchar_t* name;
        bool UIListInfo::*field;
    };
    static const Flag kListFlags[] = {
        {L"itemshowrowline", &UIListInfo::showRowLine},
        {L"itemshowcolumnline", &UIListInfo::showColumnLine},
    };
    struct Image {
        const wchar_t* name;
        CUIString UIListInfo::*field;
    };
    static const Image kForeImages[] = {
        {L"itemforeimage", &UIListInfo::foreImage},
        {L"itemhotforeimage", &UIListInfo::hotForeImage},
        {L"itemselectedforeimage", &UIListInfo::selectedForeImage},
    };
    if (IsName(name, L"header")) {
        // Any value other than exactly "hidden" shows the header.
        if (header_ != nullptr) header_->SetVisible(std::wcscmp(value, L"hidden") != 0);
    } else if (IsName(name, L"headerbkimage")) {
        if (header_ != nullptr) header_->SetBackgroundImage(value);
    } else if (IsName(name, L"scrollselect")) {
        SetScrollSelect(IsTrueText(value));
    } else if (IsName(name, L"multiexpanding")) {
        SetMultiExpanding(IsTrueText(value));
    } else if (IsName(name, L"itemfont")) {
        ApplyListInfoAttribute(info_, name, value);
        // The font decides how high the items are, so sizes kept by the body are out of date. The
        // same goes for the padding and the markup setting below.
        body_->ForgetItemSizes();
    } else if (IsName(name, L"itemalign") || IsName(name, L"itemvalign") || IsName(name, L"itemendellipsis")) {
        ApplyListInfoAttribute(info_, name, value);
    } else if (IsName(name, L"itemtextpadding")) {
        ApplyListInfoAttribute(info_, name, value);
        body_->ForgetItemSizes();
        RequestLayout();
    } else if (IsName(name, L"itemshowhtml")) {
        const bool before = info_.showHtml;
        ApplyListInfoAttribute(info_, name, value);
        // Setting the same value again must not cost a new measurement of the items.
        if (info_.showHtml == before) return;
        body_->ForgetItemSizes();
        RequestLayout();
    } else if (ApplyListInfoAttribute(info_, name, value)) {
        // The general case has to follow the names handled above: it would take them as well, but
        // with a repaint alone and without the sizes being forgotten.
        Invalidate();
    } else if (std::wcscmp(name, L"multiselect") == 0) {
        SetMultiSelect(std::wcscmp(value, L"true") == 0);
    } else if (std::wcscmp(name, L"itemrselected") == 0) {
        const bool before = info_.rightClickSelects;
        info_.rightClickSelects = std::wcscmp(value, L"true") == 0;
        if (info_.rightClickSelects != before) RequestLayout();
    } else {
        for (const Flag& flag : kListFlags) {
            if (!IsName(name, flag.name)) continue;
            info_.*flag.field = IsTrueText(value);
            Invalidate();
            return;
        }
        for (const Image& image : kForeImages) {
            if (!IsName(name, image.name)) continue;
            (info_.*image.field).Assign(value);
            Invalidate();
            return;
        }
        // Reached when neither the tables nor the branches above know the name.
        CVerticalLayoutUI::SetAttribute(name, value);
    }
}

}  // namespace Wui
