/*
 * Checks the geometry of nine-grid drawing without drawing anything. LayoutNineGrid turns a
 * request, made of destination, source, corner sizes, paint rectangle and tiling flags, into a
 * list of pieces, each pairing a destination rectangle with a source rectangle. Most tests build
 * the request with a helper, change a flag or two and compare the list piece by piece, order
 * included. The test for small destinations instead checks properties that a correct split must
 * have whatever its exact pieces are.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/UINineGrid.h"

namespace {

using Wui::UIBlitPiece;
using Wui::UINineGridRequest;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult HasPieces(const std::vector<UIBlitPiece>& pieces,
                                     const std::vector<std::pair<RECT, RECT>>& expected) {
    if (pieces.size() != expected.size()) {
        return ::testing::AssertionFailure() << pieces.size() << " pieces, expected " << expected.size();
    }
    // Pieces are compared by position in the list, so a change in the order they are produced
    // fails here even if the same area is covered.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!SameRect(pieces[i].dest, expected[i].first) || !SameRect(pieces[i].source, expected[i].second)) {
            const RECT& d = pieces[i].dest;
            const RECT& s = pieces[i].source;
            return ::testing::AssertionFailure() << "piece " << i << " dest " << d.left << "," << d.top << ","
                                                 << d.right << "," << d.bottom << " source " << s.left << ","
                                                 << s.top << "," << s.right << "," << s.bottom;
        }
    }
    return ::testing::AssertionSuccess();
}

UINineGridRequest Request(RECT dest, RECT source, RECT corner) {
    UINineGridRequest request;
    request.dest = dest;
    // Large enough to hold the destinations used here, so nothing is skipped unless a test narrows
    // the paint rectangle itself.
    request.paint = RECT{-10000, -10000, 10000, 10000};
    request.source = source;
    request.corner = corner;
    return request;
}

TEST(NineGrid, SameSizeWithoutCornersIsOneCopyOfTheVisiblePart) {
    UINineGridRequest request = Request({20, 20, 30, 30}, {0, 0, 10, 10}, {0, 0, 0, 0});
    request.allowDirectCopy = true;
    request.hole = true;    // plays no part on the direct copy
    request.xTiled = true;
    request.paint = RECT{25, 0, 100, 27};
    // The visible part of the destination is 25,20 to 30,27. Its left edge lies 25 - 20 = 5 pixels
    // in, so the source starts at x = 5 too, and at 1:1 its size stays 5 by 7.
    EXPECT_TRUE(HasPieces(LayoutNineGrid(request), {{{25, 20, 30, 27}, {5, 0, 10, 7}}}));
}

TEST(NineGrid, CornersStayUnscaledAndEdgesStretchAlongTheirLength) {
    // The corners take 4 pixels on each side, which leaves 100 - 8 = 92 by 20 - 8 = 12 for the
    // centre, filled from the 8 by 8 middle of the source. The centre comes first in the list,
    // then the border row by row.
    const auto pieces = LayoutNineGrid(Request({0, 0, 100, 20}, {0, 0, 16, 16}, {4, 4, 4, 4}));
    EXPECT_TRUE(HasPieces(pieces, {
        {{4, 4, 96, 16}, {4, 4, 12, 12}},     // centre
        {{0, 0, 4, 4}, {0, 0, 4, 4}},         // top-left
        {{4, 0, 96, 4}, {4, 0, 12, 4}},       // top edge: 92 wide
        {{96, 0, 100, 4}, {12, 0, 16, 4}},    // top-right
        {{0, 4, 4, 16}, {0, 4, 4, 12}},       // left edge: 12 high
        {{96, 4, 100, 16}, {12, 4, 16, 12}},  // right edge
        {{0, 16, 4, 20}, {0, 12, 4, 16}},     // bottom-left
        {{4, 16, 96, 20}, {4, 12, 12, 16}},   // bottom edge
        {{96, 16, 100, 20}, {12, 12, 16, 16}},
    }));
}

TEST(NineGrid, HoleLeavesOutOnlyTheCentre) {
    UINineGridRequest request = Request({0, 0, 100, 20}, {0, 0, 16, 16}, {4, 4, 4, 4});
    request.hole = true;
    const auto pieces = LayoutNineGrid(request);
    ASSERT_EQ(pieces.size(), 8u);
    // The count alone would not show which of the nine pieces is gone, so the centre is looked for
    // by its rectangle.
    for (const auto& piece : pieces) EXPECT_FALSE(SameRect(piece.dest, RECT{4, 4, 96, 16}));
}

TEST(NineGrid, TilingRepeatsTheSourceUnscaledAndCutsTheLastTile) {
    struct Case {
        const char* what;
        bool xTiled, yTiled;
        std::vector<std::pair<RECT, RECT>> expected;
    };
    // Source centre 10 x 10 (no corners); destination 20 wide, 25 high.
    const Case cases[] = {
        {"rows", false, true,
         {{{0, 0, 20, 10}, {0, 0, 10, 10}}, {{0, 10, 20, 20}, {0, 0, 10, 10}}, {{0, 20, 20, 25}, {0, 0, 10, 5}}}},
        {"columns", true, false, {{{0, 0, 10, 25}, {0, 0, 10, 10}}, {{10, 0, 20, 25}, {0, 0, 10, 10}}}},
        {"grid", true, true,
         {{{0, 0, 10, 10}, {0, 0, 10, 10}}, {{10, 0, 20, 10}, {0, 0, 10, 10}},
          {{0, 10, 10, 20}, {0, 0, 10, 10}}, {{10, 10, 20, 20}, {0, 0, 10, 10}},
          {{0, 20, 10, 25}, {0, 0, 10, 5}}, {{10, 20, 20, 25}, {0, 0, 10, 5}}}},
    };
    // Only the tiled direction keeps its scale. In the rows case the 10-pixel tile is still
    // stretched to 20 across, while downwards 25 is split into 10, 10 and 5; the last tile reads
    // just 5 source rows, so it is cut and not squeezed.
    for (const Case& c : cases) {
        UINineGridRequest request = Request({0, 0, 20, 25}, {0, 0, 10, 10}, {0, 0, 0, 0});
        request.xTiled = c.xTiled;
        request.yTiled = c.yTiled;
        EXPECT_TRUE(HasPieces(LayoutNineGrid(request), c.expected)) << c.what;
    }
}

TEST(NineGrid, CornersAsLargeAsTheSourceLeaveNoTileAndNeverLoop) {
    // Corners of 4 + 4 use up the whole 8-pixel source, leaving a centre tile of size 0. A loop
    // stepping by that size would never move forward.
    UINineGridRequest request = Request({0, 0, 50, 50}, {0, 0, 8, 8}, {4, 4, 4, 4});
    request.xTiled = request.yTiled = true;
    const auto pieces = LayoutNineGrid(request);
    EXPECT_EQ(pieces.size(), 8u);  // border pieces only: a zero-sized tile cannot repeat
}

// However small the destination, its pieces tile it: none lies over
// another (a translucent edge would show twice there), none is left out,
// and the top-left corner still shows the whole corner of the source.
TEST(NineGrid, PiecesTileADestinationSmallerThanItsCorners) {
    struct Case {
        const char* what;
        RECT dest;
        RECT corner;
    };
    const Case cases[] = {
        {"narrower than both corners", {0, 0, 22, 40}, {15, 15, 15, 15}},
        {"lower than both corners", {0, 0, 60, 21}, {15, 15, 15, 15}},
        {"smaller both ways", {5, 5, 12, 9}, {15, 15, 15, 15}},
        {"uneven corners", {0, 0, 9, 40}, {10, 4, 5, 4}},
        {"as wide as the corners", {0, 0, 30, 30}, {15, 15, 15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Corners of 15 and 15 need 30 pixels, so a destination 22 wide cannot hold both at full
        // size and the layout has to shrink them.
        const auto pieces = LayoutNineGrid(Request(c.dest, {0, 0, 40, 40}, c.corner));
        long long area = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const RECT& d = pieces[i].dest;
            RECT inside{};
            IntersectRect(&inside, &d, &c.dest);
            // Clipping a piece to the destination must leave it unchanged; a piece that sticks out
            // comes back smaller and fails.
            EXPECT_TRUE(SameRect(inside, d)) << "piece " << i << " within the destination";
            area += static_cast<long long>(d.right - d.left) * (d.bottom - d.top);
            // Each pair is checked once. With no overlaps and each piece inside the destination,
            // an equal total area below proves that there is no gap either.
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Wui::RectsIntersect(d, pieces[j].dest)) << i << " over " << j;
            if (d.left == c.dest.left && d.top == c.dest.top) {
                // The destination corner may have shrunk, yet its source must still be the full
                // corner, so the picture is scaled down and not cut off.
                EXPECT_TRUE(SameRect(pieces[i].source, RECT{0, 0, c.corner.left, c.corner.top}));
            }
        }
        EXPECT_EQ(area, static_cast<long long>(c.dest.right - c.dest.left) * (c.dest.bottom - c.dest.top));
    }
}

TEST(NineGrid, PiecesOutsideThePaintRectAreSkipped) {
    UINineGridRequest request = Request({0, 0, 100, 20}, {0, 0, 16, 16}, {4, 4, 4, 4});
    request.paint = RECT{0, 0, 3, 3};
    // The paint rectangle is 3 by 3 but the corner piece stays 4 by 4: stretched pieces are kept
    // whole or left out, not trimmed as the direct copy is.
    EXPECT_TRUE(HasPieces(LayoutNineGrid(request), {{{0, 0, 4, 4}, {0, 0, 4, 4}}}));

    // Tiles too: a one-pixel tile over a large area yields only what is seen.
    UINineGridRequest tiled = Request({0, 0, 4000, 4000}, {0, 0, 1, 1}, {0, 0, 0, 0});
    // The full area would need 16 million one-pixel tiles. The paint rectangle is 2 wide and 1
    // high, so just two may come back.
    tiled.xTiled = tiled.yTiled = true;
    tiled.paint = RECT{10, 20, 12, 21};
    EXPECT_TRUE(HasPieces(LayoutNineGrid(tiled), {{{10, 20, 11, 21}, {0, 0, 1, 1}}, {{11, 20, 12, 21}, {0, 0, 1, 1}}}));
}

}  // namespace
