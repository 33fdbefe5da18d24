/*
 * Moves and resizes a rectangle in place and tests containment, mostly through the Win32 rectangle
 * calls.
 */
#include "framework/core/UIRect.h"

namespace Wui {

void CUIRect::Deflate(int dx, int dy) { InflateRect(this, -dx, -dy); }

void CUIRect::Offset(int dx, int dy) { OffsetRect(this, dx, dy); }

void CUIRect::MoveToOrigin() { OffsetRect(this, -left, -top); }

void CUIRect::Join(const RECT& other) {
    if (other.left < left) left = other.left;
    if (other.top < top) top = other.top;
    if (other.right > right) right = other.right;
    if (other.bottom > bottom) bottom = other.bottom;
}

bool CUIRect::Encloses(const RECT& inner) const {
    RECT common;
    // IntersectRect fails for an empty inner; otherwise the overlap equals inner only when no part
    // sticks out.
    return IntersectRect(&common, &inner, this) && EqualRect(&common, &inner);
}

}  // namespace Wui
