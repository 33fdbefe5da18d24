#pragma once
// The geometry the annotation shapes and the capture region share: handle
// squares, resizing by a handle, the cursor of a handle, dash patterns, the
// clamp of a selection move and the bands between two rectangles. Pure
// functions of their arguments.
#include <windows.h>

#include <vector>

// Handles of a shape or of the capture region: 0 top-left, 1 top, 2
// top-right, 3 left, 4 body, 5 right, 6 bottom-left, 7 bottom, 8
// bottom-right.
constexpr int kHandleBody = 4;
constexpr int kHandleCount = 9;

// The handle square of a shape of position `pos` whose inset is `inset`,
// with handles `handleSize` pixels a side, centred on the outline of the
// drawn rectangle. Handle 4 is empty.
RECT ShapeHandleRect(const RECT& pos, int inset, int handleSize, int handle);

// The capture region's own grid: corners `handleSize` a side in the corners
// of `pos`, edge handles 2 * (handleSize / 2) long centred on the edges.
RECT RegionHandleRect(const RECT& pos, int handleSize, int handle);

// The corner of `drawn` that stays fixed while the handle is dragged.
POINT AnchorOppositeHandle(const RECT& drawn, int handle);

// `drawn` after dragging the handle to `point` with `anchor` fixed: edge
// handles change one axis, corners both, the body nothing. Moved sides stay
// at 0 or above.
RECT ResizeByHandle(const RECT& drawn, POINT anchor, POINT point, int handle);

// The pointer rests on the screen's last column or row at most, never past
// it: there it stands for the screen's far edge, so that a selection dragged
// to it takes that column or row in. `screen` is the screen's rectangle.
POINT ReachFarEdge(POINT point, const RECT& screen);

// The system cursor of a handle of a selected shape (IDC_SIZE... ,
// IDC_SIZEALL for the body).
const wchar_t* HandleCursor(int handle);

// Lengths of one dash and one gap, in pixels.
struct DashPattern {
    float dash = 0;
    float gap = 0;
    bool IsSolid() const { return dash <= 0; }
    bool operator==(const DashPattern& other) const { return dash == other.dash && gap == other.gap; }
};
// The dash pattern of a line style (0 solid, 1 dashed, anything else
// dotted) for a line `width` pixels wide.
DashPattern LineStyleDash(int lineStyle, int width);

// The offset (dx, dy) cut so that `selection` moved by it stays inside
// `limit` as far as it can: a selection larger than the limit never moves
// away from it.
SIZE ClampMoveOffset(int dx, int dy, const RECT& selection, const RECT& limit);

// What lies in `a` and not in `b`, as up to four bands: the full-width top
// and bottom bands, then the left and right bands between them. Empty
// bands are left out.
std::vector<RECT> SubtractRect(const RECT& a, const RECT& b);

// The smallest rectangle holding both; an empty rectangle counts as well.
RECT UnionOf(const RECT& a, const RECT& b);
