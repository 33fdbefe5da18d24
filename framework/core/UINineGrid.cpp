/*
 * Turns one request to draw a bordered image into a list of rectangle pairs, destination and
 * source, without drawing anything itself. LayoutNineGrid first tries a single unscaled copy;
 * otherwise it gathers the centre, unless the request asks for a hole, and then the borders. Both
 * steps take the destination borders from DestCorners, so their pieces meet on the same edges
 * without overlapping. Pieces that miss the paint rect are left out.
 */
#include "framework/core/UINineGrid.h"

#include <algorithm>

namespace Wui {

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT MakeRect(int left, int top, int width, int height) {
    return RECT{left, top, left + width, top + height};
}

// Tiles of `tile` source units laid along [start, end); each entry is the
// offset from start and the length of that tile (the last one cut short).
std::vector<std::pair<int, int>> TileRun(int start, int end, int tile) {
    // From 10 to 35 with a tile of 10 this gives (0,10), (10,10), (20,5). A tile of zero or less
    // would never advance the loop, so it yields no runs.
    std::vector<std::pair<int, int>> runs;
    if (tile <= 0) return runs;
    for (int at = start; at < end; at += tile) runs.emplace_back(at - start, std::min(tile, end - at));
    return runs;
}

// Two opposite borders shrunk in proportion when together they are wider
// than the room between them: overlapping, each would lay its half of a
// translucent edge over the other's.
void FitBorderPair(LONG& first, LONG& second, int room) {
    const LONG both = first + second;
    if (both <= room) return;
    room = std::max(room, 0);
    // Borders of 10 and 20 in a room of 20 become 6 and 14: the division rounds down and the
    // second border takes the remainder, so the pair fills the room exactly. The product is formed
    // in 64 bits because LONG has only 32.
    first = static_cast<LONG>(static_cast<long long>(first) * room / both);
    second = room - first;
}

// The borders as they land on the destination.
RECT DestCorners(const UINineGridRequest& r) {
    // Each axis is fitted on its own, so a narrow but tall destination shrinks only the left and
    // right borders.
    RECT fitted = r.corner;
    FitBorderPair(fitted.left, fitted.right, Width(r.dest));
    FitBorderPair(fitted.top, fitted.bottom, Height(r.dest));
    return fitted;
}

void AddCentre(const UINineGridRequest& r, std::vector<UIBlitPiece>& pieces) {
    const RECT& d = r.dest;
    const RECT& s = r.source;
    const RECT& c = r.corner;
    const RECT to = DestCorners(r);
    // The destination centre uses the fitted borders, while the source below is cut by the
    // original ones: shrinking changes where a border lands, not which pixels it shows.
    const RECT centre{d.left + to.left, d.top + to.top, d.right - to.right, d.bottom - to.bottom};
    const int tileWidth = Width(s) - c.left - c.right;
    const int tileHeight = Height(s) - c.top - c.bottom;
    if (!RectsIntersect(centre, r.paint) || tileWidth <= 0 || tileHeight <= 0) return;
    const int sourceLeft = s.left + c.left;
    const int sourceTop = s.top + c.top;

    if (!r.xTiled && !r.yTiled) {
        pieces.push_back({centre, MakeRect(sourceLeft, sourceTop, tileWidth, tileHeight)});
        return;
    }
    // A tiled axis repeats the source unscaled and cuts the last tile; an
    // untiled axis stretches each tile to the centre's extent.
    std::vector<std::pair<int, int>> columns = r.xTiled
        ? TileRun(centre.left, centre.right, tileWidth)
        : std::vector<std::pair<int, int>>{{0, Width(centre)}};
    // An untiled axis becomes one run at offset 0 over the full extent, so the same loops serve
    // both kinds of axis.
    std::vector<std::pair<int, int>> rows = r.yTiled
        ? TileRun(centre.top, centre.bottom, tileHeight)
        : std::vector<std::pair<int, int>>{{0, Height(centre)}};
    for (const auto& row : rows) {
        for (const auto& column : columns) {
            const RECT tile = MakeRect(centre.left + column.first, centre.top + row.first, column.second, row.second);
            if (!RectsIntersect(tile, r.paint)) continue;  // small tiles over a large area: only the ones seen
            // A tiled axis reads as many source units as the tile covers, which keeps the scale at
            // 1:1. With tiles of 10 in a centre of 25, the last one reads 5 units instead of
            // squeezing 10 into 5.
            const int sourceWidth = r.xTiled ? column.second : tileWidth;
            const int sourceHeight = r.yTiled ? row.second : tileHeight;
            pieces.push_back({tile, MakeRect(sourceLeft, sourceTop, sourceWidth, sourceHeight)});
        }
    }
}

void AddBorders(const UINineGridRequest& r, std::vector<UIBlitPiece>& pieces) {
    const RECT& d = r.dest;
    const RECT& s = r.source;
    const int cl = r.corner.left, ct = r.corner.top, cr = r.corner.right, cb = r.corner.bottom;
    const RECT to = DestCorners(r);
    const int dl = to.left, dt = to.top, dr = to.right, db = to.bottom;
    const int middleWidth = Width(d) - dl - dr, middleHeight = Height(d) - dt - db;
    const int sourceMiddleWidth = Width(s) - cl - cr, sourceMiddleHeight = Height(s) - ct - cb;
    struct Border {
        bool present;
        RECT dest;
        RECT source;
    };
    // Corners need both of their borders, edges just one. Edges are stretched along their length
    // even when the centre is tiled.
    const Border borders[] = {
        {cl > 0 && ct > 0, MakeRect(d.left, d.top, dl, dt), MakeRect(s.left, s.top, cl, ct)},
        {ct > 0, MakeRect(d.left + dl, d.top, middleWidth, dt), MakeRect(s.left + cl, s.top, sourceMiddleWidth, ct)},
        {cr > 0 && ct > 0, MakeRect(d.right - dr, d.top, dr, dt), MakeRect(s.right - cr, s.top, cr, ct)},
        {cl > 0, MakeRect(d.left, d.top + dt, dl, middleHeight), MakeRect(s.left, s.top + ct, cl, sourceMiddleHeight)},
        {cr > 0, MakeRect(d.right - dr, d.top + dt, dr, middleHeight),
         MakeRect(s.right - cr, s.top + ct, cr, sourceMiddleHeight)},
        {cl > 0 && cb > 0, MakeRect(d.left, d.bottom - db, dl, db), MakeRect(s.left, s.bottom - cb, cl, cb)},
        {cb > 0, MakeRect(d.left + dl, d.bottom - db, middleWidth, db),
         MakeRect(s.left + cl, s.bottom - cb, sourceMiddleWidth, cb)},
        {cr > 0 && cb > 0, MakeRect(d.right - dr, d.bottom - db, dr, db), MakeRect(s.right - cr, s.bottom - cb, cr, cb)},
    };
    for (const Border& border : borders) {
        // The paint rect only selects here: a border that is partly visible is passed on whole, so
        // its scaling stays the same whatever part is repainted.
        if (border.present && RectsIntersect(border.dest, r.paint)) pieces.push_back({border.dest, border.source});
    }
}

}  // namespace

// The comparisons are strict, so rects that merely touch do not intersect, and an empty rect
// intersects nothing.
bool RectsIntersect(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

std::vector<UIBlitPiece> LayoutNineGrid(const UINineGridRequest& r) {
    std::vector<UIBlitPiece> pieces;
    const bool noCorners = r.corner.left == 0 && r.corner.top == 0 && r.corner.right == 0 && r.corner.bottom == 0;
    if (r.allowDirectCopy && noCorners && Width(r.dest) == Width(r.source) && Height(r.dest) == Height(r.source)) {
        RECT visible;
        if (!IntersectRect(&visible, &r.dest, &r.paint)) return pieces;
        // At equal sizes the piece can be cut to the visible part by shifting the source equally.
        // With dest.left 100, visible.left 130 and source.left 8, reading starts at 38.
        const int sourceLeft = r.source.left + visible.left - r.dest.left;
        const int sourceTop = r.source.top + visible.top - r.dest.top;
        pieces.push_back({visible, MakeRect(sourceLeft, sourceTop, Width(visible), Height(visible))});
        return pieces;
    }
    if (!r.hole) AddCentre(r, pieces);
    AddBorders(r, pieces);
    return pieces;
}

}  // namespace Wui
