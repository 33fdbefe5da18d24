/*
 * Lays out a list's items as a vertical stack and scrolls them, giving positions just to the items
 * in sight where it can. SetPos works out the room, MeasureItems fills a cached stack of offsets
 * and heights, and PlaceItems turns the part in view into rectangles; SetScrollPos reuses that
 * stack, so scrolling does not measure again. measured_ guards the cache: once items are added,
 * removed or reordered, the stack must not be read until the next layout refills it. sight_
 * remembers the placed range by body index and follows the items between layouts.
 */
#include "framework/controls/UIListBody.h"

#include <algorithm>
#include <vector>

#include "framework/controls/UIControlText.h"
#include "framework/controls/UIList.h"
#include "framework/controls/UIListStacking.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

// The maximum is applied last, so it wins when the limits cross: Clamp(5, 10, 3) gives 3.
int Clamp(int value, int minimum, int maximum) { return std::min(std::max(value, minimum), maximum); }

// A missing bar counts as hidden, so callers may use the pointer once this returns true.
bool IsShown(const CScrollBarUI* bar) { return bar != nullptr && bar->IsVisible(); }

// Moves a control by the offset, keeping its size.
void Shift(CControlUI* control, int dx, int dy, bool invalidate) {
    CUIRect moved = control->GetPos();
    moved.Offset(dx, dy);
    control->SetPos(moved, invalidate);
}

}  // namespace

// With the mouse disabled on the body, mouse events go to the list instead; other events still
// take the layout's own path.
void CListBodyUI::HandleEvent(UIEventRecord& event) {
    if (owner_ != nullptr && IsMouseEvent(event.type) && !IsMouseEnabled()) {
        owner_->HandleEvent(event);
        return;
    }
    CVerticalLayoutUI::HandleEvent(event);
}

int CListBodyUI::GetScrollStepSize() const {
    return owner_ != nullptr ? owner_->GetScrollStepSize() : CVerticalLayoutUI::GetScrollStepSize();
}

// Equality lets MeasureItems keep its cached stack. Whatever else measuring comes to depend on
// must be compared here too, or old heights would outlive the change.
bool CListBodyUI::MeasureInputs::operator==(const MeasureInputs& other) const {
    return available.cx == other.available.cx && available.cy == other.available.cy && gap == other.gap &&
           scale == other.scale && fontHeight == other.fontHeight;
}

// The order matters: the bars' present state sets the room, the items are measured and placed
// within it, and the bars are updated last from the totals.
void CListBodyUI::SetPos(const RECT& rect, bool invalidate) {
    // A layout asked for by an item (or by the body itself) measures again.
    if (IsLayoutPending()) measured_ = false;
    CControlUI::SetPos(rect, invalidate);
    // The new rectangle is kept but the items stay where they are. A measured_ cleared above stays
    // cleared, so the next layout that gets past this point measures.
    if (itemsDeferred_) return;
    CUIRect area = ShrinkRect(rect, GetInset());
    CScrollBarUI* vertical = GetVerticalScrollBar();
    CScrollBarUI* horizontal = GetHorizontalScrollBar();
    // A fixed bar keeps its room even while hidden.
    if ((owner_ != nullptr && owner_->IsFixedScrollBar() && vertical != nullptr) || IsShown(vertical)) {
        area.right -= vertical->GetFixedWidth();
    }
    if (IsShown(horizontal)) area.bottom -= horizontal->GetFixedHeight();
    // Items are measured against the whole scrollable width, not the visible part: 300 in view
    // with a scroll range of 200 offers them 500.
    const SIZE available{area.GetWidth() + (IsShown(horizontal) ? horizontal->GetScrollRange() : 0),
                         area.GetHeight()};

    // Pass 1: every item's height and the widest width asked for.
    MeasureItems(available);
    int neededWidth = itemsWidth_;
    CListHeaderUI* header = owner_ != nullptr ? owner_->GetHeader() : nullptr;
    // Once the header has columns, its desired width replaces the widest item as the width to
    // scroll over.
    if (header != nullptr && header->GetCount() > 0) {
        neededWidth = std::max<int>(header->GetDesiredSize(SIZE{area.GetWidth(), area.GetHeight()}).cx, 0);
        if (IsShown(horizontal)) {
            RECT place = header->GetPos();
            place.left = area.left - horizontal->GetScrollPos();
            header->SetPos(place, true);
        }
    }

    // Pass 2: the items in sight take their places in the stack.
    origin_ = POINT{area.left, area.top};
    // PlaceItems reads these members through PlaceOf and StackSpanInSight, so they must be set
    // before it runs. They also stay valid for SetScrollPos, which places items without a new
    // layout.
    viewHeight_ = area.GetHeight();
    availableWidth_ = available.cx;
    neededWidth_ = neededWidth;
    PlaceItems(true);
    for (int index : floating_) SetFloatPos(index);
    int neededHeight = stackHeight_;

    if (horizontal != nullptr) {
        // The range is what does not fit: 500 needed in 300 gives 200. Showing or hiding the bar
        // also changes the area's height, which the update of the bars below relies on.
        if (neededWidth > area.GetWidth()) {
            if (!horizontal->IsVisible()) {
                horizontal->SetVisible(true);
                horizontal->SetScrollRange(neededWidth - area.GetWidth());
                horizontal->SetScrollPos(0);
                area.bottom -= horizontal->GetFixedHeight();
            } else {
                horizontal->SetScrollRange(neededWidth - area.GetWidth());
            }
        } else if (horizontal->IsVisible()) {
            horizontal->SetVisible(false);
            horizontal->SetScrollRange(0);
            horizontal->SetScrollPos(0);
            area.bottom += horizontal->GetFixedHeight();
        }
    }

    // Fixed-width items of a plain list stand in a grid.
    if (owner_ != nullptr && owner_->GetListKind() == kListKindList && GetCount() > 0) {
        // The first item's size stands for all cells, and rows round up: 10 items of 100 by 20 in
        // a width of 350 make 3 columns and 9 / 3 + 1 = 4 rows, so the height is 80 instead of the
        // stack's.
        const SIZE cell = GetItemAt(0)->GetFixedSize();
        const int columns = cell.cx > 0 ? area.GetWidth() / cell.cx : 0;
        if (columns > 0) neededHeight = cell.cy * ((GetCount() - 1) / columns + 1);
    }
    UpdateScrollBars(area, neededWidth, neededHeight);
}

// Fills stack_ with the visible, non-floating items in body order, or returns at once if nothing
// that affects sizes has changed. The scaled 1000 and the font height make a change of scale or
// default font count as a change.
void CListBodyUI::MeasureItems(SIZE available) {
    CPaintManagerUI* manager = GetManager();
    const MeasureInputs inputs{available, GetChildPadding(), Scale(1000),
                               manager != nullptr ? manager->GetDefaultFontInfo()->metrics.tmHeight : 0};
    if (measured_ && inputs == inputs_) return;
    measured_ = true;
    inputs_ = inputs;
    stack_.clear();
    floating_.clear();
    // Maps a body index to its place in stack_; hidden and floating items keep -1.
    stackSlots_.assign(GetCount(), -1);
    itemsWidth_ = 0;
    bool gridCells = false;
    const bool plainList = owner_ != nullptr && owner_->GetListKind() == kListKindList;
    std::vector<UIStackSlot> slots;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            floating_.push_back(i);
            continue;
        }
        const SIZE desired = child->GetDesiredSize(available);
        const CUIRect padding = child->GetPadding();
        const int width = Clamp(std::max<int>(desired.cx, 0), child->GetMinWidth(), child->GetMaxWidth());
        itemsWidth_ = std::max(itemsWidth_, width);
        gridCells = gridCells || (plainList && child->GetFixedWidth() > 0);
        stackSlots_[i] = static_cast<int>(stack_.size());
        // Offset and height stay 0 here, because heights are known only after the available height
        // has been shared among all the slots.
        stack_.push_back(StackedItem{i, 0, 0, padding, child->GetMinWidth(), child->GetMaxWidth()});
        slots.push_back(
            UIStackSlot{desired.cy, padding.top, padding.bottom, child->GetMinHeight(), child->GetMaxHeight()});
    }
    // Grid cells and floating items do not fit the search by offset, so either one makes the body
    // place the entire stack each time.
    placesAll_ = gridCells || !floating_.empty();

    // Each item spans its bottom padding; the gap lies between neighbours.
    const std::vector<int> heights = ShareLengths(slots, available.cy, inputs.gap);
    int offset = 0;
    for (size_t i = 0; i < stack_.size(); ++i) {
        StackedItem& item = stack_[i];
        item.offset = offset;
        item.height = heights[i];
        // With a gap of 2, top padding 1, height 20 and bottom padding 3, the second item starts
        // at 26. Two such items end at 52, and dropping the trailing gap leaves a stack of 50.
        offset += item.padding.top + item.height + item.padding.bottom + inputs.gap;
    }
    stackHeight_ = stack_.empty() ? 0 : offset - inputs.gap;
}

// Turns an offset in the stack into a rectangle by subtracting the current scroll positions, so
// the bars must be up to date before the call. Hidden bars count as position 0.
CUIRect CListBodyUI::PlaceOf(const StackedItem& item) const {
    const CScrollBarUI* vertical = GetVerticalScrollBar();
    const CScrollBarUI* horizontal = GetHorizontalScrollBar();
    const LONG left = origin_.x - (IsShown(horizontal) ? horizontal->GetScrollPos() : 0) + item.padding.left;
    const LONG top = origin_.y - (IsShown(vertical) ? vertical->GetScrollPos() : 0) + item.offset + item.padding.top;
    // An item is at least as wide as the content, unless its own limits say otherwise: 500
    // available less 5 and 5 of padding gives 490 when 300 is needed.
    const int width = Clamp(std::max<int>(availableWidth_ - item.padding.left - item.padding.right, neededWidth_),
                            item.minWidth, item.maxWidth);
    return CUIRect(left, top, left + width, top + item.height + item.padding.bottom);
}

// Returns a half-open range of places in stack_, not body indexes. Both binary searches rely on
// the stack being ordered from top to bottom.
UIChildSpan CListBodyUI::StackSpanInSight() const {
    const int count = static_cast<int>(stack_.size());
    if (placesAll_) return UIChildSpan{0, count};
    const CScrollBarUI* vertical = GetVerticalScrollBar();
    const int viewTop = IsShown(vertical) ? vertical->GetScrollPos() : 0;
    const int viewBottom = viewTop + viewHeight_;
    auto bottomOf = [](const StackedItem& item) {
        return item.offset + item.padding.top + item.height + item.padding.bottom;
    };
    // With unpadded items 20 high, no gap, and a view from 50 to 90, the first hit is item 2 (40
    // to 60) and the end is item 5 (top at 100), giving 2 to 5.
    const auto first = std::partition_point(stack_.begin(), stack_.end(),
                                            [&](const StackedItem& item) { return bottomOf(item) <= viewTop; });
    const auto end = std::partition_point(
        first, stack_.end(), [&](const StackedItem& item) { return item.offset + item.padding.top < viewBottom; });
    return UIChildSpan{static_cast<int>(first - stack_.begin()), static_cast<int>(end - stack_.begin())};
}

void CListBodyUI::PlaceItems(bool invalidate) {
    const UIChildSpan span = StackSpanInSight();
    for (int i = span.first; i < span.end; ++i) GetItemAt(stack_[i].index)->SetPos(PlaceOf(stack_[i]), invalidate);
    hasSight_ = !placesAll_;
    // Stored as body indexes, so hidden items lying between the first and last placed ones fall
    // inside the range.
    sight_ = span.first < span.end ? UIChildSpan{stack_[span.first].index, stack_[span.end - 1].index + 1}
                                   : UIChildSpan{0, 0};
}

// Without a known sight the answer is all children. The range is cut to the current count, so it
// never points past the last child.
UIChildSpan CListBodyUI::GetChildSpanInSight() const {
    if (!hasSight_) return UIChildSpan{0, GetCount()};
    const int end = std::min(sight_.end, GetCount());
    return UIChildSpan{std::min(sight_.first, end), end};
}

// Items out of sight may still hold a rectangle from an earlier scroll position, so their place is
// computed from the stack. Otherwise the item's own rectangle is used, and a missing item gives an
// empty one.
CUIRect CListBodyUI::GetItemPlace(int index) const {
    CControlUI* item = GetItemAt(index);
    if (item == nullptr) return CUIRect();
    const bool known = measured_ && !placesAll_ && index < static_cast<int>(stackSlots_.size()) &&
                       stackSlots_[index] >= 0;
    return known ? PlaceOf(stack_[stackSlots_[index]]) : CUIRect(item->GetPos());
}

void CListBodyUI::SetScrollPos(SIZE position, bool) {
    CScrollBarUI* vertical = GetVerticalScrollBar();
    CScrollBarUI* horizontal = GetHorizontalScrollBar();
    int dy = 0;
    int dx = 0;
    if (IsShown(vertical)) {
        const int old = vertical->GetScrollPos();
        vertical->SetScrollPos(position.cy);
        // The distance comes from where the bar ended up, not from the position asked for, so the
        // items stay in step with the bar.
        dy = vertical->GetScrollPos() - old;
    }
    if (IsShown(horizontal)) {
        const int old = horizontal->GetScrollPos();
        horizontal->SetScrollPos(position.cx);
        dx = horizontal->GetScrollPos() - old;
    }
    // Pass 1: the header and the column rectangles, which container items
    // place their cells by when they move.
    ShiftColumns(-dx);
    // Pass 2: the items. The body repaints as a whole, so its items need no
    // repaint of their own. Items not measured since they changed move by
    // the scroll until the layout that follows the change.
    if (measured_) {
        PlaceItems(false);
    } else {
        for (int i = 0; i < GetCount(); ++i) {
            CControlUI* child = GetItemAt(i);
            if (child->IsVisible() && !child->IsFloat()) Shift(child, -dx, -dy, false);
        }
    }
    Invalidate();
}

void CListBodyUI::SetVisible(bool visible) {
    ChangeVisibility([this, visible] { CVerticalLayoutUI::SetVisible(visible); });
}

void CListBodyUI::SetParentVisible(bool visible) {
    ChangeVisibility([this, visible] { CVerticalLayoutUI::SetParentVisible(visible); });
}

// Items that changed while the body was hidden could not tell it.
template <typename Change>
void CListBodyUI::ChangeVisibility(Change change) {
    // Only the change from hidden to visible drops the measurements; hiding the body, or a call
    // that changes nothing, keeps them.
    const bool wasVisible = IsVisible();
    change();
    if (!wasVisible && IsVisible()) measured_ = false;
}

bool CListBodyUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CListBodyUI::AddAt(CControlUI* control, int index) {
    if (!CVerticalLayoutUI::AddAt(control, index)) return false;
    FollowItems(-1, index);
    return true;
}

bool CListBodyUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    // Goes through RemoveAt so that the sight is adjusted as well; a control that is not in the
    // body gives false.
    return index >= 0 && RemoveAt(index);
}

bool CListBodyUI::RemoveAt(int index) {
    if (!CVerticalLayoutUI::RemoveAt(index)) return false;
    FollowItems(index, -1);
    return true;
}

void CListBodyUI::RemoveAll() {
    CVerticalLayoutUI::RemoveAll();
    measured_ = false;
    sight_ = UIChildSpan{0, 0};
}

bool CListBodyUI::SetItemIndex(CControlUI* control, int index) {
    // The old index has to be read before the move, since afterwards it can no longer be found.
    const int from = GetItemIndex(control);
    if (!CVerticalLayoutUI::SetItemIndex(control, index)) return false;
    FollowItems(from, index);
    return true;
}

void CListBodyUI::FollowItems(int from, int to) {
    measured_ = false;
    if (sight_.first >= sight_.end) return;
    const int first = FollowItemIndex(sight_.first, from, to);
    const int last = FollowItemIndex(sight_.end - 1, from, to);
    // If the last item in sight is the one removed, the range shrinks by one: 3 to 6 without item
    // 5 becomes 3 to 5. Removing the single item of 3 to 4 leaves the empty range 3 to 3.
    sight_ = UIChildSpan{first >= 0 ? first : sight_.first, (last >= 0 ? last : sight_.end - 2) + 1};
}

void CListBodyUI::ShiftColumns(int dx) {
    CListHeaderUI* header = owner_ != nullptr ? owner_->GetHeader() : nullptr;
    if (header == nullptr) return;
    UIListInfo* info = owner_->GetListInfo();
    // The count is capped so that the loop stays within the column limit.
    info->columnCount = std::min(header->GetCount(), kMaxListColumns);
    CListHeaderUI::ItemsShownWhileHidden shown(*header);
    for (int i = 0; i < info->columnCount; ++i) {
        CControlUI* column = header->GetItemAt(i);
        if (!column->IsVisible() || column->IsFloat()) continue;
        Shift(column, dx, 0, true);
        // Read back after the shift, so the list's info holds the moved rectangle. Hidden and
        // floating columns are skipped and keep their old entry.
        info->columns[i] = column->GetPos();
    }
}

}  // namespace Wui
