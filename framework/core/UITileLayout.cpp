/*
 * Lays children out in rows of equally wide cells, each row as high as its tallest child. SetPos
 * settles the column count and scroll offsets, then walks the children, calling MeasureRow at the
 * start of each row because the height must be known before the first child can be centred. The
 * total height goes to the scroll bars at the end. Both methods share columns_, which must stay at
 * least 1, since SetPos divides by it.
 */
#include "framework/core/UITileLayout.h"

#include <algorithm>
#include <cwchar>

#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

// The height a row's children are measured against.
constexpr int kUnboundedHeight = 9999;

}  // namespace

CControlUI* CTileLayoutUI::CreateInstance() { return new CTileLayoutUI(); }

const wchar_t* CTileLayoutUI::GetClassName() const { return L"TileLayoutUI"; }

void* CTileLayoutUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"TileLayout")) return this;
    return CContainerUI::GetInterfaceByName(name);
}

// The tallest child of the row that starts at `first`, paddings included.
// Cells at either end of the row lose half a gap, the others a whole one.
int CTileLayoutUI::MeasureRow(int first, int cellWidth, int gap) const {
    int height = 0;
    int column = 0;
    // Counts cells, not children: a hidden or floating child is passed over without taking a
    // column, so a row may span more than columns_ indexes.
    for (int i = first; i < GetCount() && column < columns_; ++i) {
        CControlUI* child = GetItemAt(i);
        if (!child->IsVisible() || child->IsFloat()) continue;
        const CUIRect padding = child->GetPadding();
        const int edgeGap = column == 0 || column == columns_ - 1 ? gap / 2 : gap;
        const int width =
            LimitLength(cellWidth - padding.left - padding.right - edgeGap, child->GetMinWidth(), child->GetMaxWidth());
        const SIZE desired = child->GetDesiredSize(SIZE{width, kUnboundedHeight});
        const int childHeight = LimitLength(desired.cy, child->GetMinHeight(), child->GetMaxHeight());
        height = std::max<int>(height, padding.top + childHeight + padding.bottom);
        ++column;
    }
    return height;
}

void CTileLayoutUI::SetPos(const RECT& rect, bool invalidate) {
    CControlUI::SetPos(rect, invalidate);
    const CUIRect area = GetVisibleClientRect();
    if (GetCount() == 0) {
        UpdateScrollBars(area, 0, 0);
        return;
    }
    CScrollBarUI* vertical = GetVerticalScrollBar();
    CScrollBarUI* horizontal = GetHorizontalScrollBar();
    const int verticalScroll = IsBarShown(vertical) ? vertical->GetScrollPos() : 0;
    const int horizontalScroll = IsBarShown(horizontal) ? horizontal->GetScrollPos() : 0;

    SIZE item = itemSize_;
    // Scaled from the stored size at each layout, so the scaling never accumulates.
    if (GetManager() != nullptr) item = GetManager()->GetDpiScaler()->GetScaledSize(item);
    // A set item width overrides the columns attribute at each layout: an area 320 wide with items
    // of 100 gives 3 columns, and one narrower than an item still gives 1.
    if (item.cx > 0) columns_ = std::max<int>(area.GetWidth() / item.cx, 1);
    const int contentWidth = area.GetWidth() + (IsBarShown(horizontal) ? horizontal->GetScrollRange() : 0);
    // The division drops the remainder, which stays unused at the right: 320 over 3 columns gives
    // cells of 106 and leaves 2.
    const int cellWidth = contentWidth / columns_;
    const int gap = GetStoredChildPadding();

    const LONG rowStart = area.left - horizontalScroll;
    LONG rowTop = area.top - verticalScroll;
    LONG x = rowStart;
    int rowHeight = 0;
    int placed = 0;
    int needed = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetChildToPlace(i);
        if (child == nullptr) continue;
        const int column = placed % columns_;
        if (column == 0) rowHeight = MeasureRow(i, cellWidth, gap);

        const CUIRect padding = child->GetPadding();
        // Neighbours each give up half the gap and the outer edges none: with cells of 100, a gap
        // of 10 and no paddings, three columns span 0 to 95, 105 to 195 and 205 to 300.
        const LONG innerLeft = x + padding.left + (column == 0 ? 0 : gap / 2);
        const LONG innerRight = x + cellWidth - padding.right - (column == columns_ - 1 ? 0 : gap / 2);
        const LONG innerTop = rowTop + padding.top;
        const LONG innerBottom = rowTop + rowHeight;
        const SIZE inner{innerRight - innerLeft, innerBottom - innerTop};
        const SIZE desired = child->GetDesiredSize(inner);
        const int width = LimitLength(desired.cx == 0 ? inner.cx : desired.cx, child->GetMinWidth(), child->GetMaxWidth());
        const int height =
            LimitLength(desired.cy == 0 ? inner.cy : desired.cy, child->GetMinHeight(), child->GetMaxHeight());
        const LONG left = (innerLeft + innerRight - width) / 2;
        const LONG top = (innerTop + innerBottom - height) / 2;
        child->SetPos(RECT{left, top, left + width, top + height}, true);

        // The scroll offset is added back, so the total does not depend on it: with the area at 0,
        // two rows of 80, a gap of 10 and a scroll of 40, the second row starts at 50 and gives 50
        // + 80 + 40 = 170.
        needed = rowTop + rowHeight - area.top + verticalScroll;
        ++placed;
        x += cellWidth;
        if (placed % columns_ == 0) {
            rowTop += gap + rowHeight;
            rowHeight = 0;
            x = rowStart;
        }
    }
    UpdateScrollBars(area, 0, needed);
}

void CTileLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsAttributeName(name, L"itemsize")) {
        LONG size[2] = {0, 0};
        ReadIntegers(value, size, 2);
        // The same size given again asks for no new layout.
        if (size[0] == itemSize_.cx && size[1] == itemSize_.cy) return;
        itemSize_ = SIZE{size[0], size[1]};
        RequestLayout();
    } else if (IsAttributeName(name, L"columns")) {
        const int columns = static_cast<int>(std::wcstol(value, nullptr, 10));
        // A count below 1, which is also what text that is no number reads as, leaves the columns
        // as they were.
        if (columns < 1) return;
        columns_ = columns;
        RequestLayout();
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

}  // namespace Wui
