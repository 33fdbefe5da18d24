#include "framework/controls/UIListBody.h"

#include <algorithm>
#include <vector>

#include "framework/controls/UIControlText.h"
#include "framework/controls/UIList.h"
#include "framework/controls/UIListStacking.h"

namespace Wui {

namespace {

int Clamp(int value, int minimum, int maximum) { return std::min(std::max(value, minimum), maximum); }

bool IsShown(const CScrollBarUI* bar) { return bar != nullptr && bar->IsVisible(); }

// Moves a control by the offset, keeping its size.
void Shift(CControlUI* control, int dx, int dy, bool invalidate) {
    CUIRect moved = control->GetPos();
    moved.Offset(dx, dy);
    control->SetPos(moved, invalidate);
}

}  // namespace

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

void CListBodyUI::SetPos(const RECT& rect, bool invalidate) {
    CControlUI::SetPos(rect, invalidate);
    if (itemsDeferred_) return;
    CUIRect area = ShrinkRect(rect, GetInset());
    CScrollBarUI* vertical = GetVerticalScrollBar();
    CScrollBarUI* horizontal = GetHorizontalScrollBar();
    // A fixed bar keeps its room even while hidden.
    if ((owner_ != nullptr && owner_->IsFixedScrollBar() && vertical != nullptr) || IsShown(vertical)) {
        area.right -= vertical->GetFixedWidth();
    }
    if (IsShown(horizontal)) area.bottom -= horizontal->GetFixedHeight();
    const SIZE available{area.GetWidth() + (IsShown(horizontal) ? horizontal->GetScrollRange() : 0),
                         area.GetHeight()};

    // Pass 1: every item's desired height and the widest width asked for.
    std::vector<CControlUI*> stacked;
    std::vector<UIStackSlot> slots;
    std::vector<int> widths;
    int neededWidth = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (!child->IsVisible() || child->IsFloat()) continue;
        const SIZE desired = child->GetDesiredSize(available);
        const CUIRect padding = child->GetPadding();
        const int width = Clamp(std::max<int>(desired.cx, 0), child->GetMinWidth(), child->GetMaxWidth());
        neededWidth = std::max(neededWidth, width);
        stacked.push_back(child);
        slots.push_back(
            UIStackSlot{desired.cy, padding.top, padding.bottom, child->GetMinHeight(), child->GetMaxHeight()});
    }

    CListHeaderUI* header = owner_ != nullptr ? owner_->GetHeader() : nullptr;
    if (header != nullptr && header->GetCount() > 0) {
        neededWidth = std::max<int>(header->GetDesiredSize(SIZE{area.GetWidth(), area.GetHeight()}).cx, 0);
        if (IsShown(horizontal)) {
            RECT place = header->GetPos();
            place.left = area.left - horizontal->GetScrollPos();
            header->SetPos(place, true);
        }
    }

    // Pass 2: stack the items; each spans its bottom padding.
    const int gap = GetChildPadding();
    const std::vector<int> heights = ShareLengths(slots, area.GetHeight(), gap);
    const int x = area.left - (IsShown(horizontal) ? horizontal->GetScrollPos() : 0);
    int y = area.top - (IsShown(vertical) ? vertical->GetScrollPos() : 0);
    int neededHeight = 0;
    for (size_t i = 0; i < stacked.size(); ++i) {
        CControlUI* child = stacked[i];
        const CUIRect padding = child->GetPadding();
        const int width = Clamp(std::max<int>(available.cx - padding.left - padding.right, neededWidth),
                                child->GetMinWidth(), child->GetMaxWidth());
        const LONG left = x + padding.left;
        const LONG top = y + padding.top;
        child->SetPos(RECT{left, top, left + width, top + heights[i] + padding.bottom}, true);
        neededHeight += padding.top + heights[i] + padding.bottom;
        y += padding.top + heights[i] + padding.bottom + gap;
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (GetItemAt(i)->IsVisible() && GetItemAt(i)->IsFloat()) SetFloatPos(i);
    }
    if (!stacked.empty()) neededHeight += (static_cast<int>(stacked.size()) - 1) * gap;

    if (horizontal != nullptr) {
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
        const SIZE cell = GetItemAt(0)->GetFixedSize();
        const int columns = cell.cx > 0 ? area.GetWidth() / cell.cx : 0;
        if (columns > 0) neededHeight = cell.cy * ((GetCount() - 1) / columns + 1);
    }
    UpdateScrollBars(area, neededWidth, neededHeight);
}

void CListBodyUI::SetScrollPos(SIZE position, bool) {
    CScrollBarUI* vertical = GetVerticalScrollBar();
    CScrollBarUI* horizontal = GetHorizontalScrollBar();
    int dy = 0;
    int dx = 0;
    if (IsShown(vertical)) {
        const int old = vertical->GetScrollPos();
        vertical->SetScrollPos(position.cy);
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
    // repaint of their own.
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (child->IsVisible() && !child->IsFloat()) Shift(child, -dx, -dy, false);
    }
    Invalidate();
}

void CListBodyUI::ShiftColumns(int dx) {
    CListHeaderUI* header = owner_ != nullptr ? owner_->GetHeader() : nullptr;
    if (header == nullptr) return;
    UIListInfo* info = owner_->GetListInfo();
    info->columnCount = std::min(header->GetCount(), kMaxListColumns);
    const bool hidden = !header->IsVisible();
    for (int i = 0; hidden && i < header->GetCount(); ++i) header->GetItemAt(i)->SetParentVisible(true);
    for (int i = 0; i < info->columnCount; ++i) {
        CControlUI* column = header->GetItemAt(i);
        if (!column->IsVisible() || column->IsFloat()) continue;
        Shift(column, dx, 0, true);
        info->columns[i] = column->GetPos();
    }
    for (int i = 0; hidden && i < header->GetCount(); ++i) header->GetItemAt(i)->SetParentVisible(false);
}

}  // namespace Wui
