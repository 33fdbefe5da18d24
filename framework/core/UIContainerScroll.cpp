// The container's geometry: client and content rectangles, placing its
// children, and scrolling them with its bars.
#include <algorithm>

#include "framework/core/UIContainer.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

namespace {

// Lays out a container's visible children in the room its insets and shown bars leave, and scrolls
// them. The bars themselves hold the scroll position and range, and the rectangles are derived
// from them on demand. Line, page and edge commands end in SetScrollPos, which shifts the children
// by the distance the bars really went. UpdateScrollBars works the other way: it fits the bars to
// the length the content needs and calls SetPos again when the children have to be placed anew.
constexpr int kDefaultLineStep = 8;
// Added to the default font's height for one line of the vertical bar.
constexpr int kLineStepMargin = 8;

}  // namespace

CUIRect CContainerUI::GetInsetRect() const {
    CUIRect area = GetPos();
    const CUIRect inset = GetInset();
    area.left += inset.left;
    area.top += inset.top;
    area.right -= inset.right;
    area.bottom -= inset.bottom;
    return area;
}

CUIRect CContainerUI::GetVisibleClientRect() const {
    CUIRect client = GetInsetRect();
    if (IsBarShown(verticalBar_)) client.right -= verticalBar_->GetFixedWidth();
    if (IsBarShown(horizontalBar_)) client.bottom -= horizontalBar_->GetFixedHeight();
    return client;
}

// Gives the whole scrolled content as a rectangle: shifted back by the position and extended by
// the range. With a client from 0 to 100, position 30 and range 50, it runs from -30 to 120, so at
// position 50 its end meets the client's end.
CUIRect CContainerUI::GetClientPos() const {
    CUIRect content = GetVisibleClientRect();
    const SIZE position = CContainerUI::GetScrollPos();
    const SIZE range = CContainerUI::GetScrollRange();
    content.Offset(-position.cx, -position.cy);
    content.right += range.cx;
    content.bottom += range.cy;
    return content;
}

void CContainerUI::SetPos(const RECT& rect, bool invalidate) {
    // The position is stored first, since GetClientPos derives the content rectangle from it.
    CControlUI::SetPos(rect, invalidate);
    if (CContainerUI::GetCount() == 0) return;
    const CUIRect content = GetClientPos();
    for (int i = 0; i < CContainerUI::GetCount(); ++i) {
        CControlUI* child = GetChildToPlace(i);
        if (child == nullptr) continue;
        const int width = LimitLength(content.GetWidth(), child->GetMinWidth(), child->GetMaxWidth());
        const int height = LimitLength(content.GetHeight(), child->GetMinHeight(), child->GetMaxHeight());
        child->SetPos(RECT{content.left, content.top, content.left + width, content.top + height}, false);
    }
}

// Answers null for floating children too, but places them on the way, so a layout has to call this
// for each index and not filter floats out beforehand.
CControlUI* CContainerUI::GetChildToPlace(int index) {
    CControlUI* child = CContainerUI::GetItemAt(index);
    if (child == nullptr || !child->IsVisible()) return nullptr;
    if (!child->IsFloat()) return child;
    SetFloatPos(index);
    return nullptr;
}

// A floating child without float alignment keeps whatever rectangle its
// owner gives it.
void CContainerUI::SetFloatPos(int index) {
    CControlUI* child = CContainerUI::GetItemAt(index);
    if (child == nullptr || !child->IsVisible() || !child->IsFloat()) return;
    const UINT align = child->GetFloatAlign();
    if (align == 0) return;
    const POINT at = child->GetFloatPosition();
    const SIZE size = child->GetFixedSize();
    const CUIRect& own = GetPos();
    // Centre wins over right, and without either the child's own offset counts from the
    // container's left edge. For a container at 10, 200 wide, and a child 50 wide: centred 10 + 75
    // = 85, right 10 + 150 = 160, offset 20 gives 30.
    const LONG left = own.left + ((align & kFloatAlignCenter) != 0  ? (own.GetWidth() - size.cx) / 2
                                  : (align & kFloatAlignRight) != 0 ? own.GetWidth() - size.cx
                                                                     : at.x);
    const LONG top = own.top + ((align & kFloatAlignVCenter) != 0  ? (own.GetHeight() - size.cy) / 2
                                : (align & kFloatAlignBottom) != 0 ? own.GetHeight() - size.cy
                                                                    : at.y);
    child->SetPos(RECT{left, top, left + size.cx, top + size.cy}, false);
}

SIZE CContainerUI::GetScrollPos() const {
    return SIZE{IsBarShown(horizontalBar_) ? horizontalBar_->GetScrollPos() : 0,
                IsBarShown(verticalBar_) ? verticalBar_->GetScrollPos() : 0};
}

SIZE CContainerUI::GetScrollRange() const {
    return SIZE{IsBarShown(horizontalBar_) ? horizontalBar_->GetScrollRange() : 0,
                IsBarShown(verticalBar_) ? verticalBar_->GetScrollRange() : 0};
}

namespace {

// Moves the bar (clamped to its range) and answers how far it went.
int MoveBar(CScrollBarUI* bar, int position) {
    const int old = bar->GetScrollPos();
    bar->SetScrollPos(position);
    return bar->GetScrollPos() - old;
}

}  // namespace

// Shifts the children instead of laying them out again. A request past either end moves them no
// further than the bar went, and not at all when it already stood there.
void CContainerUI::SetScrollPos(SIZE position, bool notify) {
    const int dy = IsBarShown(verticalBar_) ? MoveBar(verticalBar_, position.cy) : 0;
    const int dx = IsBarShown(horizontalBar_) ? MoveBar(horizontalBar_, position.cx) : 0;
    if (dx == 0 && dy == 0) return;
    for (int i = 0; i < CContainerUI::GetCount(); ++i) {
        CControlUI* child = CContainerUI::GetItemAt(i);
        // Floating children stay fixed while the content scrolls. Hidden ones are skipped; SetPos
        // places them by the current position once they are visible.
        if (!child->IsVisible() || child->IsFloat()) continue;
        CUIRect moved = child->GetPos();
        moved.Offset(-dx, -dy);
        child->SetPos(moved, true);
    }
    Invalidate();
    if (notify && verticalBar_ != nullptr && GetManager() != nullptr) {
        // The 1-based index of the first line shown.
        const int line = verticalBar_->GetLineSize();
        // With lines of 20 and a position of 45 this sends 65 / 20 = 3: the third line, from 40 to
        // 59, is at the top.
        GetManager()->SendNotify(this, L"scroll", (verticalBar_->GetScrollPos() + line) / line, 0);
    }
}

// Kept unscaled; GetScrollStepSize scales it. Zero and negative sizes are ignored, so this cannot
// clear a step once set.
void CContainerUI::SetScrollStepSize(int size) {
    if (size > 0) scrollStepSize_ = size;
}

int CContainerUI::GetScrollStepSize() const { return Scale(scrollStepSize_); }

// An explicit step comes first, then the default font: a height of 16 gives 24. Without a manager
// there is no font to ask, hence the constant.
int CContainerUI::GetLineStep() const {
    if (scrollStepSize_ > 0) return GetScrollStepSize();
    if (GetManager() == nullptr) return kDefaultLineStep;
    return GetManager()->GetDefaultFontInfo()->metrics.tmHeight + kLineStepMargin;
}

void CContainerUI::ScrollBy(int dx, int dy) {
    const SIZE position = GetScrollPos();
    SetScrollPos(SIZE{position.cx + dx, position.cy + dy});
}

void CContainerUI::LineUp() { ScrollBy(0, -GetLineStep()); }

void CContainerUI::LineDown() { ScrollBy(0, GetLineStep()); }

int CContainerUI::GetPageHeight() const {
    const CUIRect inset = GetInset();
    int height = GetPos().GetHeight() - inset.top - inset.bottom;
    if (IsBarShown(horizontalBar_)) height -= horizontalBar_->GetFixedHeight();
    return height;
}

int CContainerUI::GetPageWidth() const {
    const CUIRect inset = GetInset();
    int width = GetPos().GetWidth() - inset.left - inset.right;
    if (IsBarShown(verticalBar_)) width -= verticalBar_->GetFixedWidth();
    return width;
}

void CContainerUI::PageUp() { ScrollBy(0, -GetPageHeight()); }

void CContainerUI::PageDown() { ScrollBy(0, GetPageHeight()); }

void CContainerUI::ScrollToTop() { SetScrollPos(SIZE{GetScrollPos().cx, 0}); }

// A pending layout sets the ranges: the window paints first.
void CContainerUI::FinishPendingLayout() {
    if (GetManager() != nullptr && GetManager()->GetWindowHandle() != nullptr) {
        UpdateWindow(GetManager()->GetWindowHandle());
    }
}

void CContainerUI::ScrollToBottom() {
    FinishPendingLayout();
    // Read after the paint, or the range could be the one from before the last change to the
    // content.
    SetScrollPos(SIZE{GetScrollPos().cx, GetScrollRange().cy});
}

int CContainerUI::GetSideStep() const { return scrollStepSize_ > 0 ? GetScrollStepSize() : kDefaultLineStep; }

void CContainerUI::LineLeft() { ScrollBy(-GetSideStep(), 0); }

void CContainerUI::LineRight() { ScrollBy(GetSideStep(), 0); }

void CContainerUI::PageLeft() { ScrollBy(-GetPageWidth(), 0); }

void CContainerUI::PageRight() { ScrollBy(GetPageWidth(), 0); }

void CContainerUI::ScrollToLeft() { SetScrollPos(SIZE{0, GetScrollPos().cy}); }

void CContainerUI::ScrollToRight() {
    FinishPendingLayout();
    SetScrollPos(SIZE{GetScrollRange().cx, GetScrollPos().cy});
}

CScrollBarUI* CContainerUI::MakeScrollBar(bool horizontal) {
    auto* bar = new CScrollBarUI();
    bar->SetOwner(this);
    // The manager is set before the attributes are applied, because style names are looked up
    // through it. The bar is tied to the container by SetOwner and gets no parent.
    bar->SetManager(GetManager(), nullptr, false);
    if (horizontal) bar->SetHorizontal(true);
    if (CPaintManagerUI* manager = GetManager()) {
        bar->ApplyAttributeString(manager->GetTagDefaults(horizontal ? L"HScrollBar" : L"VScrollBar"));
        bar->SetShowScrollBar(showScrollBar_);
    }
    return bar;
}

// The container owns its bars: switching one off deletes it, so pointers from the getters below go
// stale, while switching on one that exists keeps it and its position.
void CContainerUI::EnableScrollBar(bool vertical, bool horizontal) {
    if (!vertical) {
        delete verticalBar_;
        verticalBar_ = nullptr;
    } else if (verticalBar_ == nullptr) {
        verticalBar_ = MakeScrollBar(false);
    }
    if (!horizontal) {
        delete horizontalBar_;
        horizontalBar_ = nullptr;
    } else if (horizontalBar_ == nullptr) {
        horizontalBar_ = MakeScrollBar(true);
    }
    RequestLayout();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return verticalBar_; }
CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return horizontalBar_; }

// One bar against the content's length along it: shown with the overflow
// as its range when the content outgrows the client, placed beside the
// client while it does, hidden again when the content fits. Showing or
// hiding it, or a range that pulled its position back, lays the container
// out again.
void CContainerUI::UpdateScrollBar(CScrollBarUI* bar, const RECT& content, int required) {
    if (bar == nullptr) return;
    const UIAxis axis{!bar->IsHorizontal()};
    const int overflow = required - axis.Length(content);
    if (overflow > 0 && !bar->IsVisible()) {
        bar->SetVisible(true);
        bar->SetScrollRange(overflow);
        bar->SetScrollPos(0);
        // The shown bar narrows the client, so the children are placed anew. The bar's state is
        // complete before this call, because a layout that comes back here must find it visible
        // and take the next branch.
        SetPos(GetPos(), true);
    } else if (bar->IsVisible() && overflow > 0) {
        const int thickness = axis.vertical ? bar->GetFixedWidth() : bar->GetFixedHeight();
        const LONG side = axis.CrossEnd(content);
        bar->SetPos(axis.MakeRect(axis.Start(content), side, axis.End(content), side + thickness), true);
        if (bar->GetScrollRange() == overflow) return;
        const int position = bar->GetScrollPos();
        bar->SetScrollRange(overflow);
        // The children still stand where the old position put them. If the range drops from 60 to
        // 40 at position 60, they need placing for 40.
        if (bar->GetScrollPos() < position) SetPos(GetPos(), true);
    } else if (bar->IsVisible()) {
        bar->SetVisible(false);
        bar->SetScrollPos(0);
        bar->SetScrollRange(0);
        // Comes after hiding, so that the client regains the bar's strip and the content starts at
        // its beginning again.
        SetPos(GetPos(), true);
    }
}

void CContainerUI::UpdateScrollBars(const RECT& content, int requiredWidth, int requiredHeight) {
    UpdateScrollBar(horizontalBar_, content, requiredWidth);
    UpdateScrollBar(verticalBar_, content, requiredHeight);
}

}  // namespace Wui
