/*
 * Pure arithmetic on screen rectangles: a root menu that leaves the work area is pushed back
 * inside, while a submenu flips to the other side of its parent or item.
 */
#include "framework/controls/UIMenuPlacement.h"

namespace Wui {

namespace {

void SpanHorizontally(RECT& rect, LONG left, LONG width) {
    rect.left = left;
    rect.right = left + width;
}

void SpanVertically(RECT& rect, LONG top, LONG height) {
    rect.top = top;
    rect.bottom = top + height;
}

}  // namespace

RECT PlaceMenu(POINT point, SIZE size, int flags, const RECT& work) {
    RECT rect{point.x, point.y, point.x + size.cx, point.y + size.cy};
    if ((flags & kMenuAlignRight) != 0) SpanHorizontally(rect, point.x - size.cx, size.cx);
    if ((flags & kMenuAlignBottom) != 0) SpanVertically(rect, point.y - size.cy, size.cy);
    // The top is corrected after the bottom and the left after the right, so a menu larger than
    // the work area keeps its top-left corner visible.
    if (rect.bottom > work.bottom) OffsetRect(&rect, 0, work.bottom - rect.bottom);
    if (rect.top < work.top) OffsetRect(&rect, 0, work.top - rect.top);
    if (rect.right > work.right) OffsetRect(&rect, work.right - rect.right, 0);
    if (rect.left < work.left) OffsetRect(&rect, work.left - rect.left, 0);
    return rect;
}

RECT PlaceSubMenu(const RECT& parent, LONG itemTop, SIZE size, const RECT* earlier, const RECT& work) {
    // Two pixels wider at first; every later span takes the width itself.
    RECT rect{parent.right, itemTop, parent.right + size.cx + 2, itemTop + size.cy};
    if (earlier != nullptr) {
        if (earlier->top >= parent.bottom) SpanVertically(rect, parent.top - size.cy, size.cy);
        if (earlier->left >= parent.right) SpanHorizontally(rect, parent.left - size.cx, size.cx);
    }
    if (rect.bottom > work.bottom) SpanVertically(rect, rect.top - size.cy, size.cy);
    // For example, a parent from 1700 to 1850 and a width of 150 reach 2002; with the work area
    // ending at 1920 the submenu moves to 1550 to 1700.
    if (rect.right > work.right) SpanHorizontally(rect, parent.left - size.cx, size.cx);
    if (rect.top < work.top) SpanVertically(rect, itemTop, size.cy);
    if (rect.left < work.left) SpanHorizontally(rect, parent.right, size.cx);
    return rect;
}

}  // namespace Wui
