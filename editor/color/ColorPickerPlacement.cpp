#include "editor/color/ColorPickerPlacement.h"

#include <algorithm>

namespace {

constexpr LONG kGap = 6;

}  // namespace

POINT PlacePickerNearAnchor(const RECT& anchor, SIZE size, const RECT& work) {
    LONG y = anchor.bottom + kGap;
    if (anchor.bottom + size.cy + kGap > work.bottom) y = anchor.top - size.cy - kGap;
    LONG x = anchor.left;
    if (x + size.cx > work.right) x = anchor.right - size.cx;
    if (x + size.cx > work.right) x = work.right - size.cx;
    return POINT{std::max(x, work.left), std::max(y, work.top)};
}
