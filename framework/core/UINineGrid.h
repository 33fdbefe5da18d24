#pragma once
// Geometry of drawing a bitmap into a rectangle: the nine-grid split into
// corners, edges and centre, with the centre stretched or tiled. Pure
// rectangle arithmetic, so the drawing code only has to blit the pieces.
#include <windows.h>

#include <vector>

namespace Wui {

struct UIBlitPiece {
    RECT dest;    // where the piece lands on the target
    RECT source;  // the part of the bitmap it comes from
};

struct UINineGridRequest {
    RECT dest;
    RECT paint;   // pieces that miss it are left out
    RECT source;  // already clipped to the bitmap
    RECT corner;  // widths of the left and right borders, heights of the top and bottom ones
    bool hole = false;
    bool xTiled = false;
    bool yTiled = false;
    // Opaque drawing may copy an unscaled, cornerless image in one piece.
    bool allowDirectCopy = false;
};

// The pieces in drawing order: the centre (one piece, a row or column of
// tiles, or a grid), then the eight border pieces from top-left to
// bottom-right.
std::vector<UIBlitPiece> LayoutNineGrid(const UINineGridRequest& request);

bool RectsIntersect(const RECT& a, const RECT& b);

}  // namespace Wui
