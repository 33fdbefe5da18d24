/*
 * Lays out children one after another along an axis, and lets the user drag a separator band to
 * change the layout's own length. SetPos works in two passes: the first measures the stacked
 * children and counts those that stretch, the second places them and hands the resulting content
 * size to the scroll bars. The vertical and horizontal classes differ only in their rule and
 * names. A drag begins on button down, updates tracked_ and the fixed length on each accepted
 * move, and ends on button up, when the tracked rectangle is applied and the parent is asked for a
 * new layout.
 */
#include "framework/core/UIStackLayout.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

constexpr DWORD kTrackingBandColor = 0xAA000000;

enum class Placement { Start, Center, End };

// Any value other than centre or right, combinations included, falls back to Start.
Placement FromChildAlign(int align) {
    return align == kChildAlignCenter ? Placement::Center : align == kChildAlignRight ? Placement::End
                                                                                      : Placement::Start;
}

Placement FromChildVAlign(int align) {
    return align == kChildVAlignCenter ? Placement::Center : align == kChildVAlignBottom ? Placement::End
                                                                                         : Placement::Start;
}

// A child's sizes and paddings along and across the axis, DPI-scaled.
struct ChildMetrics {
    SIZE fixed;
    int minimum, maximum, crossMinimum, crossMaximum;
    int padStart, padEnd, crossPadStart, crossPadEnd;
};

// Reads the child once and sorts its values by axis, so both passes use the same limits and need
// not ask which way the stack runs.
ChildMetrics Measure(const CControlUI& child, const UIAxis& axis) {
    const CUIRect padding = child.GetPadding();
    ChildMetrics m;
    m.fixed = child.GetFixedSize();
    if (axis.vertical) {
        m.minimum = child.GetMinHeight();
        m.maximum = child.GetMaxHeight();
        m.crossMinimum = child.GetMinWidth();
        m.crossMaximum = child.GetMaxWidth();
    } else {
        m.minimum = child.GetMinWidth();
        m.maximum = child.GetMaxWidth();
        m.crossMinimum = child.GetMinHeight();
        m.crossMaximum = child.GetMaxHeight();
    }
    m.padStart = axis.Start(padding);
    m.padEnd = axis.End(padding);
    m.crossPadStart = axis.CrossStart(padding);
    m.crossPadEnd = axis.CrossEnd(padding);
    return m;
}

// The fixed length, or the maximum where none is set.
int Limit(const ChildMetrics& m, const UIAxis& axis) {
    const int fixed = axis.Along(m.fixed);
    return fixed >= 1 ? fixed : m.maximum;
}

int CrossLimit(const ChildMetrics& m, const UIAxis& axis) {
    const int fixed = axis.Across(m.fixed);
    return fixed >= 1 ? fixed : m.crossMaximum;
}

bool IsStacked(const CControlUI& child) { return child.IsVisible() && !child.IsFloat(); }

}  // namespace

// Asks for cursor events only while there is a band to show a resize cursor over.
UINT CStackLayoutUI::GetInputFlags() const { return IsEnabled() && separatorSize_ != 0 ? UINT{kInputSetCursor} : 0u; }

void CStackLayoutUI::SetPos(const RECT& rect, bool invalidate) {
    CControlUI::SetPos(rect, invalidate);
    const UIAxis& a = rule_.axis;
    const CUIRect area = GetVisibleClientRect();
    if (CContainerUI::GetCount() == 0) {
        UpdateScrollBars(area, 0, 0);
        return;
    }
    CScrollBarUI* alongBar = a.vertical ? CContainerUI::GetVerticalScrollBar() : CContainerUI::GetHorizontalScrollBar();
    CScrollBarUI* crossBar = a.vertical ? CContainerUI::GetHorizontalScrollBar() : CContainerUI::GetVerticalScrollBar();
    const bool alongScrolls = IsBarShown(alongBar);
    const bool crossScrolls = IsBarShown(crossBar);
    // When the rule shares the scroll range, children are laid out over the scrolled length as
    // well: a 300 high area with a range of 200 offers 500.
    const int available = a.Length(area) + (rule_.sharesScrollRange && alongScrolls ? alongBar->GetScrollRange() : 0);
    const int crossAvailable = a.Breadth(area) + (crossScrolls ? crossBar->GetScrollRange() : 0);
    const int gap = CContainerUI::GetChildPadding();

    // Pass 1: children that know their length keep it (between their
    // minimum and maximum); the others, of desired length 0, stretch.
    std::vector<ChildMetrics> metrics;  // of the stacked children, for pass 2
    metrics.reserve(static_cast<size_t>(CContainerUI::GetCount()));
    int stacked = 0, stretching = 0, fixedTotal = 0, crossNeeded = 0;
    for (int i = 0; i < CContainerUI::GetCount(); ++i) {
        CControlUI* child = CContainerUI::GetItemAt(i);
        if (!IsStacked(*child)) continue;
        ++stacked;
        metrics.push_back(Measure(*child, a));
        const ChildMetrics& m = metrics.back();
        const int crossRoom = std::min(CrossLimit(m, a), crossAvailable - m.crossPadStart - m.crossPadEnd);
        const SIZE desired = child->GetDesiredSize(a.MakeSize(std::min(Limit(m, a), available), crossRoom));
        int length = a.Along(desired);
        if (length == 0) {
            ++stretching;
        } else {
            length = LimitLength(length, m.minimum, m.maximum);
        }
        // A stretching child adds only its paddings here, as its length is still 0.
        fixedTotal += m.padStart + length + m.padEnd;
        const int breadth = LimitLength(std::max(a.Across(desired), 0L), m.crossMinimum, m.crossMaximum);
        crossNeeded = std::max(crossNeeded, m.crossPadStart + breadth + m.crossPadEnd);
    }
    const int gaps = std::max(stacked - 1, 0) * gap;
    fixedTotal += gaps;
    // Rounded down, and never negative when fixed children overfill the area. With 400 available,
    // 200 fixed and three stretching children the share is 66; the last one gets the remaining 68
    // in pass 2.
    const int share = stretching > 0 ? std::max((available - fixedTotal) / stretching, 0) : 0;

    // The stack starts where the bar has scrolled it, or where the child
    // alignment puts it when no child stretches to fill the length.
    int cursor = a.Start(area);
    if (alongScrolls) {
        cursor -= alongBar->GetScrollPos();
    } else if (stretching == 0) {
        const Placement along = a.vertical ? FromChildVAlign(GetChildVAlign()) : FromChildAlign(GetChildAlign());
        if (along == Placement::Center) cursor += (available - fixedTotal) / 2;
        if (along == Placement::End) cursor += available - fixedTotal;
    }
    const Placement across = a.vertical ? FromChildAlign(GetChildAlign()) : FromChildVAlign(GetChildVAlign());
    const int crossScroll = crossScrolls ? crossBar->GetScrollPos() : 0;
    const int crossRange = crossScrolls ? crossBar->GetScrollRange() : 0;

    // Pass 2: place the children. Stretching ones get the share, except
    // the last, which takes what the fixed children after it leave.
    int remaining = available, placed = 0, stretched = 0, needed = 0;
    for (int i = 0; i < CContainerUI::GetCount(); ++i) {
        CControlUI* child = GetChildToPlace(i);
        if (child == nullptr) continue;
        // A child shown by a size delegate meanwhile waits for the next pass.
        if (static_cast<size_t>(placed) == metrics.size()) break;
        // Metrics were stored for stacked children only, so they are indexed by placed and not by
        // i. This relies on GetChildToPlace yielding the children in the same order.
        const ChildMetrics& m = metrics[static_cast<size_t>(placed++)];
        const int remainingHere = remaining - m.padStart;
        const int crossPads = m.crossPadStart + m.crossPadEnd;
        const int crossRoom = std::min(CrossLimit(m, a), crossAvailable - crossPads);
        // From here on fixedTotal counts only what is still to come, plus this child's own length
        // if that is fixed. The gap before the child is taken out too; the first child has none.
        fixedTotal -= m.padStart + m.padEnd + (placed > 1 ? gap : 0);
        const SIZE desired = child->GetDesiredSize(a.MakeSize(std::min(Limit(m, a), remainingHere), crossRoom));

        int length = a.Along(desired);
        if (length == 0) {
            ++stretched;
            // The gap after this child is still part of fixedTotal, so subtracting it leaves
            // exactly the room that later fixed children don't need.
            length = stretched == stretching ? std::max(remainingHere - m.padEnd - fixedTotal, 0) : share;
            length = LimitLength(length, m.minimum, m.maximum);
        } else {
            length = LimitLength(length, m.minimum, m.maximum);
            fixedTotal -= length;
        }

        int breadth;
        // With this rule the child's desired breadth counts and a value below 1 fills the area;
        // otherwise the maximum is used, or the full breadth where no maximum is set.
        if (rule_.crossSizeFromDesired) {
            breadth = a.Across(desired);
            if (breadth < 1) breadth = crossAvailable - crossPads;
        } else {
            breadth = std::max(m.crossMaximum == 0 ? crossAvailable - crossPads : m.crossMaximum, 0);
        }
        // The minimum is applied last, so it wins even when the room is smaller.
        breadth = std::max(std::min(breadth, crossRoom), m.crossMinimum);

        LONG crossStart;
        if (across == Placement::Center) {
            // Centres in the whole scrollable breadth and then shifts by the scroll position. For
            // an area 0..200 with range 100, position 40 and breadth 60 the child starts at 100 +
            // 50 - 40 - 30 = 80.
            crossStart = (a.CrossStart(area) + a.CrossEnd(area)) / 2 + crossRange / 2 - crossScroll - breadth / 2;
        } else if (across == Placement::End) {
            crossStart = a.CrossEnd(area) + crossRange - crossScroll - m.crossPadEnd - breadth;
        } else {
            crossStart = a.CrossStart(area) - crossScroll + m.crossPadStart;
        }
        const LONG start = cursor + m.padStart;
        child->SetPos(a.MakeRect(start, crossStart, start + length, crossStart + breadth), false);

        // Sums the lengths really given, which can differ from pass 1 because stretching children
        // now count in full. Gaps are left out here and added once after the loop.
        needed += m.padStart + length + m.padEnd;
        cursor += m.padStart + length + m.padEnd + gap;
        remaining = remainingHere - length - m.padEnd - gap;
    }
    const SIZE content = a.MakeSize(needed + gaps, crossNeeded);
    UpdateScrollBars(area, content.cx, content.cy);
}

// The sign of the size picks the edge: for a span of 0..100, size 4 gives the band 96..100 and
// size -4 gives 0..4. If the rule keeps the band inside, a layout shorter than the band is covered
// whole, not overrun. While dragging, the tracking variant uses the dragged rectangle and not the
// current position.
CUIRect CStackLayoutUI::GetSeparatorBand(bool tracking) const {
    const UIAxis& a = rule_.axis;
    CUIRect band = tracking && IsDragging() ? tracked_ : GetPos();
    const int size = separatorSize_;
    if (size >= 0) {
        a.Start(band) = rule_.bandStaysInside ? std::max(a.Start(band), a.End(band) - size) : a.End(band) - size;
    } else {
        a.End(band) = rule_.bandStaysInside ? std::min(a.Start(band) - size, a.End(band)) : a.Start(band) - size;
    }
    return band;
}

void CStackLayoutUI::HandleEvent(UIEventRecord& event) {
    if (separatorSize_ == 0) {
        CContainerUI::HandleEvent(event);
        return;
    }
    const CUIRect band = GetSeparatorBand(false);
    switch (event.type) {
        case UIEventType::ButtonDown:
            if (!IsEnabled() || !PtInRect(&band, event.mouse)) break;
            dragState_ |= kDragging;
            lastPointer_ = event.mouse;
            // The drag works on a copy of the position, so in deferred mode the layout itself
            // stays put until the button is released.
            tracked_ = GetPos();
            if (!immediate_ && GetManager() != nullptr) GetManager()->AddAfterPaintControl(this);
            return;
        case UIEventType::MouseMove:
            // Moves and releases outside a drag go to the container, as do presses that miss the
            // band.
            if (!IsDragging()) break;
            OnSeparatorMove(event.mouse);
            return;
        case UIEventType::ButtonUp:
            if (!IsDragging()) break;
            // Cleared before SetPos, so IsDragging is already false when the layout runs and the
            // overlay is no longer painted.
            dragState_ &= ~kDragging;
            SetPos(tracked_, true);
            if (!immediate_ && GetManager() != nullptr) GetManager()->RemoveAfterPaintControl(this);
            // The parent has to lay out again, because the new fixed length also moves this
            // layout's siblings.
            RequestParentLayout();
            return;
        case UIEventType::SetCursor:
            if (!IsEnabled() || !PtInRect(&band, event.mouse)) break;
            ::SetCursor(LoadCursorW(nullptr, rule_.axis.vertical ? IDC_SIZENS : IDC_SIZEWE));
            return;
        default:
            break;
    }
    CContainerUI::HandleEvent(event);
}

// The dragged edge follows the pointer while the pointer is on its side
// of the band, and the length stays between the layout's limits.
void CStackLayoutUI::OnSeparatorMove(POINT pointer) {
    const UIAxis& a = rule_.axis;
    // Taken from the last pointer position, which is updated even for moves that are then ignored;
    // otherwise the edge would jump once the pointer came back.
    const int delta = a.Along(pointer) - a.Along(lastPointer_);
    lastPointer_ = pointer;
    const int at = a.Along(pointer);
    const int size = separatorSize_;
    const bool endEdge = size >= 0;
    CUIRect moved = tracked_;
    if (endEdge) {
        // With the end edge at 200 and size 4, a move right is ignored while the pointer is left
        // of 196, and a move left while it is right of 200. After overshooting a limit, the edge
        // thus waits for the pointer to return.
        if ((delta > 0 && at < a.End(moved) - size) || (delta < 0 && at > a.End(moved))) return;
        a.End(moved) += delta;
    } else {
        if ((delta > 0 && at < a.Start(moved)) || (delta < 0 && at > a.Start(moved) - size)) return;
        a.Start(moved) += delta;
    }
    const int minimum = a.vertical ? GetMinHeight() : GetMinWidth();
    const int maximum = a.vertical ? GetMaxHeight() : GetMaxWidth();
    const int oldLength = a.Length(tracked_);
    const int length = a.Length(moved);
    if (length <= minimum || length >= maximum) {
        const int limit = length <= minimum ? minimum : maximum;
        // Already at this limit, so nothing changes and no repaint is needed. Otherwise the edge
        // stops exactly on it: going from length 60 to 40 with a minimum of 50 gives 50.
        if (length <= minimum ? oldLength <= minimum : oldLength >= maximum) return;
        if (endEdge) {
            a.End(moved) = a.Start(moved) + limit;
        } else {
            a.Start(moved) = a.End(moved) - limit;
        }
    }
    // Must be read before tracked_ changes, or the band's old place would not be repainted.
    const CUIRect oldBand = GetSeparatorBand(true);
    tracked_ = moved;
    StoreLength(a.Length(moved));
    // Immediate mode applies each step to the real layout. Deferred mode only moves the painted
    // band, so it repaints the old and new bands and the one at the layout's current position.
    if (immediate_) {
        SetPos(tracked_, true);
        RequestParentLayout();
    } else if (GetManager() != nullptr) {
        CUIRect repaint = oldBand;
        repaint.Join(GetSeparatorBand(true));
        repaint.Join(GetSeparatorBand(false));
        GetManager()->Invalidate(repaint);
    }
}

// Fixed sizes are 96-DPI values; the drag tracks device pixels.
void CStackLayoutUI::StoreLength(int length) {
    // At 150 % scaling, for example, a dragged length of 300 pixels is stored as 200.
    if (GetManager() != nullptr) length = GetManager()->GetDpiScaler()->Unscale(length);
    if (rule_.axis.vertical) {
        SetFixedHeight(length);
    } else {
        SetFixedWidth(length);
    }
}

void CStackLayoutUI::PaintOverlay(HDC dc, const RECT&) {
    // Only a deferred drag needs the band drawn; in immediate mode the layout itself shows the new
    // length.
    if (IsDragging() && !immediate_) CUIRenderer::FillRect(dc, GetSeparatorBand(true), kTrackingBandColor);
}

void CStackLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (IsAttributeName(name, rule_.separatorKey)) {
        // Text that doesn't start with a number yields 0, which turns the separator off.
        separatorSize_ = static_cast<int>(std::wcstol(value, nullptr, 10));
    } else if (IsAttributeName(name, L"sepimm")) {
        const bool immediate = IsTrueText(value);
        if (immediate == immediate_) return;
        // Button up removes the after-paint registration only in deferred mode, so a switch to
        // immediate during a drag has to remove it here.
        if (IsDragging() && !immediate_ && GetManager() != nullptr) GetManager()->RemoveAfterPaintControl(this);
        immediate_ = immediate;
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

// The vertical rule turns on all three switches: children share the scroll range, take their
// breadth from the desired size, and the band is kept inside the layout.
CVerticalLayoutUI::CVerticalLayoutUI() : CStackLayoutUI(UIStackRule{UIAxis{true}, true, true, true, L"sepheight"}) {}

CControlUI* CVerticalLayoutUI::CreateInstance() { return new CVerticalLayoutUI(); }

const wchar_t* CVerticalLayoutUI::GetClassName() const { return L"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterfaceByName(const wchar_t* name) {
    // The pointer goes out as void*, so the caller has to cast it back to CVerticalLayoutUI* and
    // not to a base class.
    if (name != nullptr && IsAttributeName(name, L"VerticalLayout")) return this;
    return CContainerUI::GetInterfaceByName(name);
}

// The horizontal rule leaves the three switches off: stretching children share the visible width
// only, breadth comes from the maximum height or the full area, and the band isn't clipped to the
// layout.
CHorizontalLayoutUI::CHorizontalLayoutUI()
    : CStackLayoutUI(UIStackRule{UIAxis{false}, false, false, false, L"sepwidth"}) {}

CControlUI* CHorizontalLayoutUI::CreateInstance() { return new CHorizontalLayoutUI(); }

const wchar_t* CHorizontalLayoutUI::GetClassName() const { return L"HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterfaceByName(const wchar_t* name) {
    // As in the vertical class, the result must be cast to exactly this type; other names are
    // passed on to the container.
    if (name != nullptr && IsAttributeName(name, L"HorizontalLayout")) return this;
    return CContainerUI::GetInterfaceByName(name);
}

}  // namespace Wui
