/*
 * Works out where handles sit, what dragging one does to a rectangle, and how rectangles are
 * clamped, split and joined. In a drag, AnchorOppositeHandle picks the fixed corner and
 * ResizeByHandle spans the new rectangle between that anchor and the pointer, which ReachFarEdge
 * can first push onto the screen's exclusive edge. The functions keep no state, and right and
 * bottom sides count as exclusive throughout.
 */
#include "annotate/ShapeGeometry.h"

#include <algorithm>

namespace {

RECT Square(LONG left, LONG top, LONG right, LONG bottom) { return RECT{left, top, right, bottom}; }

}  // namespace

RECT ShapeHandleRect(const RECT& pos, int inset, int handleSize, int handle) {
    const LONG l = pos.left + inset, t = pos.top + inset, r = pos.right - inset, b = pos.bottom - inset;
    const LONG h = handleSize;
    // The handle size is taken off before halving, so the square is centred: with l = 4, r = 96
    // and h = 8, mx is 46 and handle 1 spans 46 to 54 around 50.
    const LONG mx = (l + r - h) / 2, my = (t + b - h) / 2;
    switch (handle) {
        case 0: return Square(l, t, l + h, t + h);
        case 1: return Square(mx, t, mx + h, t + h);
        case 2: return Square(r - h, t, r, t + h);
        case 3: return Square(l, my, l + h, my + h);
        case 5: return Square(r - h, my, r, my + h);
        case 6: return Square(l, b - h, l + h, b);
        case 7: return Square(mx, b - h, mx + h, b);
        case 8: return Square(r - h, b - h, r, b);
        default: return RECT{};
    }
}

RECT RegionHandleRect(const RECT& pos, int handleSize, int handle) {
    // Halving rounds down, so with an odd size the edge handles are one pixel shorter than the
    // corner ones: size 7 gives g = 3 and a length of 6.
    const LONG h = handleSize, g = handleSize / 2;
    const LONG cx = (pos.left + pos.right) / 2, cy = (pos.top + pos.bottom) / 2;
    switch (handle) {
        case 0: return Square(pos.left, pos.top, pos.left + h, pos.top + h);
        case 1: return Square(cx - g, pos.top, cx + g, pos.top + h);
        case 2: return Square(pos.right - h, pos.top, pos.right, pos.top + h);
        case 3: return Square(pos.left, cy - g, pos.left + h, cy + g);
        case 5: return Square(pos.right - h, cy - g, pos.right, cy + g);
        case 6: return Square(pos.left, pos.bottom - h, pos.left + h, pos.bottom);
        case 7: return Square(cx - g, pos.bottom - h, cx + g, pos.bottom);
        case 8: return Square(pos.right - h, pos.bottom - h, pos.right, pos.bottom);
        default: return RECT{};
    }
}

// Edge handles also get a whole corner, though ResizeByHandle reads just one axis of it: for
// handle 3 only drawn.right matters, for handle 1 only drawn.bottom.
POINT AnchorOppositeHandle(const RECT& drawn, int handle) {
    switch (handle) {
        case 0:
        case 3: return POINT{drawn.right, drawn.bottom};
        case 1:
        case 2: return POINT{drawn.left, drawn.bottom};
        case 6:
        case 7: return POINT{drawn.right, drawn.top};
        default: return POINT{drawn.left, drawn.top};
    }
}

RECT ResizeByHandle(const RECT& drawn, POINT anchor, POINT point, int handle) {
    RECT result = drawn;
    const bool corner = handle == 0 || handle == 2 || handle == 6 || handle == 8;
    if (corner || handle == 3 || handle == 5) {
        // Taking min and max lets the pointer cross the anchor without turning the rectangle
        // inside out: with the anchor at 100, a point at 130 gives 100 to 130 and one at 60 gives
        // 60 to 100.
        result.left = std::max<LONG>(std::min(anchor.x, point.x), 0);
        result.right = std::max<LONG>(std::max(anchor.x, point.x), 0);
    }
    if (corner || handle == 1 || handle == 7) {
        result.top = std::max<LONG>(std::min(anchor.y, point.y), 0);
        result.bottom = std::max<LONG>(std::max(anchor.y, point.y), 0);
    }
    return result;
}

POINT ReachFarEdge(POINT point, const RECT& screen) {
    // On a screen whose right is 1920 the pointer stops at 1919; moving it to 1920 brings column
    // 1919 into the exclusive range.
    if (point.x == screen.right - 1) point.x = screen.right;
    if (point.y == screen.bottom - 1) point.y = screen.bottom;
    return point;
}

const wchar_t* HandleCursor(int handle) {
    switch (handle) {
        case 0:
        case 8: return IDC_SIZENWSE;
        case 1:
        case 7: return IDC_SIZENS;
        case 2:
        case 6: return IDC_SIZENESW;
        case 3:
        case 5: return IDC_SIZEWE;
        default: return IDC_SIZEALL;
    }
}

DashPattern LineStyleDash(int lineStyle, int width) {
    if (lineStyle == 0) return DashPattern{};
    const float w = static_cast<float>(std::max(width, 1));
    // The lower bounds keep dashes and gaps visible on thin lines: width 1 gives 3 and 2.5 instead
    // of 1.8 and 1.2, while width 10 gives 18 and 12.
    if (lineStyle == 1) return DashPattern{std::max(1.8f * w, 3.0f), std::max(1.2f * w, 2.5f)};
    return DashPattern{std::max(0.6f * w, 1.0f), std::max(1.2f * w, 2.0f)};
}

SIZE ClampMoveOffset(int dx, int dy, const RECT& selection, const RECT& limit) {
    auto clamp = [](int offset, LONG lowSide, LONG highSide) {
        // Including 0 in the range keeps lowest <= highest, which std::clamp requires, even when
        // the selection is larger than the limit. A selection from 100 to 300 in a limit from 0 to
        // 1920 may move by -100 to 1620.
        const LONG lowest = std::min<LONG>(0, lowSide), highest = std::max<LONG>(0, highSide);
        return static_cast<LONG>(std::clamp<LONG>(offset, lowest, highest));
    };
    return SIZE{clamp(dx, limit.left - selection.left, limit.right - selection.right),
                clamp(dy, limit.top - selection.top, limit.bottom - selection.bottom)};
}

std::vector<RECT> SubtractRect(const RECT& a, const RECT& b) {
    std::vector<RECT> bands;
    auto add = [&bands](LONG left, LONG top, LONG right, LONG bottom) {
        if (left < right && top < bottom) bands.push_back(RECT{left, top, right, bottom});
    };
    RECT common{};
    // With no overlap, or with b empty, all of a remains; add drops it if a itself is empty.
    if (!IntersectRect(&common, &a, &b)) {
        add(a.left, a.top, a.right, a.bottom);
        return bands;
    }
    // The bands never overlap. For a = (0, 0, 100, 100) and b = (20, 30, 60, 70) they are (0, 0,
    // 100, 30), (0, 70, 100, 100), (0, 30, 20, 70) and (60, 30, 100, 70).
    add(a.left, a.top, a.right, common.top);
    add(a.left, common.bottom, a.right, a.bottom);
    add(a.left, common.top, common.left, common.bottom);
    add(common.right, common.top, a.right, common.bottom);
    return bands;
}

// Unlike UnionRect, this does not skip empty rectangles: (0, 0, 0, 0) joined with (50, 50, 60, 60)
// gives (0, 0, 60, 60).
RECT UnionOf(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
