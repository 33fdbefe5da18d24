#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/capture/StitchMatching.h"

namespace {

constexpr int kWidth = 96;
constexpr int kRows = 120;

// The grey of page row `row` at column `x`: distinct noise, the same for every call.
uint8_t NoiseAt(int row, int x) {
    uint32_t hash = static_cast<uint32_t>(row) * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u;
    hash ^= hash >> 15;
    hash *= 0x2C1B3C6Du;
    hash ^= hash >> 12;
    hash *= 0x297A2D39u;
    hash ^= hash >> 15;
    return static_cast<uint8_t>((hash & 0x7F) + 64);
}

using Page = std::function<uint8_t(int row, int x)>;

// A grab of kRows rows showing page rows from `offset` on.
StitchFrame PixelFrameOf(int offset, const Page& page = NoiseAt) {
    StitchFrame frame;
    frame.width = kWidth;
    frame.height = kRows;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t grey = page(offset + y, x);
            frame.pixels.insert(frame.pixels.end(), {grey, grey, grey, 255});
        }
    }
    return frame;
}

// A frame of kRows rows showing page rows from `offset` on, in grey.
GreyFrame FrameOf(int offset, const Page& page = NoiseAt) {
    GreyFrame grey;
    ToGreyFrame(PixelFrameOf(offset, page), &grey);
    return grey;
}

MoveSearch WholeFrame() {
    MoveSearch search;
    search.top = search.fixedTop = 0;
    search.bottom = search.fixedBottom = kRows;
    search.minOverlap = 16;
    return search;
}

// Rows at the top and bottom in which the two frames agree count as rows in
// place, as the stitcher finds them.
MoveSearch RowsInPlace(const GreyFrame& last, const GreyFrame& frame) {
    MoveSearch search = WholeFrame();
    auto agree = [&](int row) { return BytesAgree(last.Row(row), frame.Row(row), last.columns); };
    while (search.fixedTop < kRows && agree(search.fixedTop)) ++search.fixedTop;
    while (search.fixedBottom > search.fixedTop && agree(search.fixedBottom - 1)) --search.fixedBottom;
    return search;
}

// Rows that repeat every 10 rows, but for one row that stands out.
uint8_t RepeatingWithOneMark(int row, int x) {
    return row == 137 ? 0 : NoiseAt(row % 10, x);
}

TEST(StitchMatching, FindsTheMoveThatExplainsTheWholeOverlap) {
    struct Case {
        const char* name;
        GreyFrame last, frame;
        MoveSearch search;
        bool found;
        int move;
    };
    const Case cases[] = {
        {"down", FrameOf(0), FrameOf(23), WholeFrame(), true, 23},
        {"up", FrameOf(23), FrameOf(0), WholeFrame(), true, -23},
        // Rows that agree only within the tolerance prove no move: smooth
        // gradients agree so under many.
        {"brighter by 3", FrameOf(0), FrameOf(23, [](int row, int x) { return NoiseAt(row, x) + 3; }), WholeFrame(),
         false, 0},
        {"down to the smallest overlap", FrameOf(0), FrameOf(104), WholeFrame(), true, 104},
        {"overlap one row too small", FrameOf(0), FrameOf(105), WholeFrame(), false, 0},
        {"no overlap", FrameOf(0), FrameOf(500), WholeFrame(), false, 0},
        // Content repeating with a shorter period than the move: only the
        // marked row decides, far from the top of the new frame.
        {"repeating, one row decides", FrameOf(50, RepeatingWithOneMark), FrameOf(80, RepeatingWithOneMark),
         WholeFrame(), true, 30},
        // Nothing decides: every move of whole periods agrees, none is taken.
        {"repeating throughout", FrameOf(50, [](int row, int x) { return NoiseAt(row % 10, x); }),
         FrameOf(80, [](int row, int x) { return NoiseAt(row % 10, x); }), WholeFrame(), false, 0},
    };
    for (const Case& c : cases) {
        const MoveMatch match = FindContentMove(c.last, c.frame, c.search);
        EXPECT_EQ(match.found, c.found) << c.name;
        EXPECT_EQ(match.move, c.found ? c.move : match.move) << c.name;
    }
}

TEST(StitchMatching, NoPixelMayDisagreeOutsideWhatIsLeftOut) {
    // A move of 30 rows; row 70 of the new frame has a few pixels changed: a
    // changed word, or a caret where the search leaves a region out.
    struct Case {
        int changedPixels;
        bool leftOut;
        bool found;
    };
    const Case cases[] = {{1, false, false}, {4, false, false}, {16, true, true}};
    for (const Case& c : cases) {
        const GreyFrame frame = FrameOf(30, [&](int row, int x) {
            return row == 70 && x < 2 * c.changedPixels ? static_cast<uint8_t>(0) : NoiseAt(row, x);
        });
        std::vector<uint16_t> leftOut(frame.rows, 0);
        leftOut[70] = static_cast<uint16_t>((1u << frame.bands) - 1);
        MoveSearch search = WholeFrame();
        if (c.leftOut) search.overlayBands = &leftOut;
        const MoveMatch match = FindContentMove(FrameOf(0), frame, search);
        EXPECT_EQ(match.found, c.found) << c.changedPixels;
        EXPECT_EQ(match.move, c.found ? 30 : match.move) << c.changedPixels;
    }
}

TEST(StitchMatching, AMoveEitherWayIsTakenOnlyWhereRowsShownOnceProveIt) {
    const std::function<uint8_t(int, int)> periodic = [](int row, int x) { return NoiseAt(row % 10, x); };
    struct Case {
        const char* name;
        std::function<uint8_t(int, int)> page;
        int lastOffset, offset, direction;
        bool found;
        int move;
    };
    const Case cases[] = {
        {"down", NoiseAt, 50, 70, 1, true, 20},
        {"up, scrolled up", NoiseAt, 80, 50, -1, true, -30},
        {"up, scrolled down", NoiseAt, 80, 50, 1, true, -30},
        {"alike rows, scrolled down", periodic, 50, 70, 1, false, 0},
        {"alike rows, scrolled up", periodic, 50, 70, -1, false, 0},
        {"alike rows, either way", periodic, 50, 70, 0, false, 0},
    };
    for (const Case& c : cases) {
        MoveSearch search = WholeFrame();
        search.direction = c.direction;
        const MoveMatch match = FindContentMove(FrameOf(c.lastOffset, c.page), FrameOf(c.offset, c.page), search);
        EXPECT_EQ(match.found, c.found) << c.name;
        EXPECT_EQ(match.move, c.found ? c.move : match.move) << c.name;
    }
}

TEST(StitchMatching, RowsInPlaceAreContentWhereTheMoveExplainsThem) {
    // Rows 0..9 and 110..119 of the view never move: a header and a footer.
    const auto withHeaderAndFooter = [](int offset) {
        return FrameOf(offset, [offset](int row, int x) {
            const int inView = row - offset;
            return inView < 10 || inView >= 110 ? static_cast<uint8_t>(inView * 2) : NoiseAt(row, x);
        });
    };
    struct Case {
        const char* name;
        GreyFrame last, frame;
        int move, fixedRows;
    };
    const Case cases[] = {
        {"a header and a footer", withHeaderAndFooter(0), withHeaderAndFooter(40), 40, 20},
        // A move of ten repeats leaves the top and bottom rows alike in both
        // frames; only as content do they give the move its 20 rows of
        // overlap, and the marked row rules the shorter moves out.
        {"rows that only look fixed", FrameOf(20, RepeatingWithOneMark), FrameOf(120, RepeatingWithOneMark), 100, 0},
    };
    for (const Case& c : cases) {
        MoveSearch search = RowsInPlace(c.last, c.frame);
        search.direction = 1;
        ASSERT_GT(search.fixedTop, 0) << c.name;
        const MoveMatch match = FindContentMove(c.last, c.frame, search);
        EXPECT_TRUE(match.found) << c.name;
        EXPECT_EQ(match.move, c.move) << c.name;
        EXPECT_EQ(match.fixedRows, c.fixedRows) << c.name;
    }
}

// Moving noise with a fixed square of `side` rows and columns, its
// top-left corner at (60, 70) of the frame.
GreyFrame FrameWithSquare(int offset, int side) {
    return FrameOf(offset, [offset, side](int row, int x) {
        const int inView = row - offset;
        if (x >= 60 && x < 60 + side && inView >= 70 && inView < 70 + side) {
            return static_cast<uint8_t>((x - 60 + inView - 70) % 8 < 4 ? 20 : 240);
        }
        return NoiseAt(row, x);
    });
}

TEST(StitchMatching, FixedOverlaysAreLeftOutOfTheComparison) {
    const GreyFrame last = FrameWithSquare(0, 20);
    const GreyFrame frame = FrameWithSquare(30, 20);
    EXPECT_FALSE(FindContentMove(last, frame, WholeFrame()).found);

    std::vector<FixedOverlay> overlays;
    ASSERT_TRUE(FindFixedOverlays(last, frame, 0, kRows, 40, 8, &overlays));
    std::vector<uint16_t> bands;
    MarkOverlayBands(overlays, kRows, &bands);
    for (int row = 70; row < 90; ++row) {
        for (int x = 60; x < 80; x += 2) EXPECT_TRUE((bands[row] >> (x / 2 / last.bandColumns)) & 1) << row << "," << x;
    }
    EXPECT_EQ(bands[20], 0);
    MoveSearch search = WholeFrame();
    search.overlayBands = &bands;
    const MoveMatch match = FindContentMove(last, frame, search);
    EXPECT_TRUE(match.found);
    EXPECT_EQ(match.move, 30);
}

// Rows alike every 10 rows but for a label in pixel columns 80 .. 87.
uint8_t AlikeButForLabels(int row, int x) {
    return x >= 80 && x < 88 ? NoiseAt(row, x) : NoiseAt(row % 10, x);
}

TEST(StitchMatching, AnOverlayHidesOnlyWhatStaysInPlace) {
    // The square stays in place while the noise moves 30 rows.
    const GreyFrame last = FrameWithSquare(0, 20);
    const GreyFrame frame = FrameWithSquare(30, 20);
    std::vector<FixedOverlay> overlays;
    ASSERT_TRUE(FindFixedOverlays(last, frame, 0, kRows, 40, 8, &overlays));
    for (const FixedOverlay& overlay : overlays) EXPECT_TRUE(OverlayHidesOnlyWhatStays(last, frame, overlay, 30));

    // Left out, labels would let a move of whole periods through (20 rows
    // instead of 50): beside them, the rows are alike.
    const GreyFrame lastList = FrameOf(0, AlikeButForLabels);
    const GreyFrame list = FrameOf(50, AlikeButForLabels);
    FixedOverlay labels;
    labels.rows = {24, 64};
    labels.bands = static_cast<uint16_t>(1u << (40 / list.bandColumns) | 1u << (43 / list.bandColumns));
    EXPECT_FALSE(OverlayHidesOnlyWhatStays(lastList, list, labels, 20));
    EXPECT_TRUE(OverlayHidesOnlyWhatStays(lastList, list, labels, 50));
}

// The square of FrameWithSquare(offset, 20) beside a scroll bar in pixel
// columns 84 .. 95 that shows something else at every offset.
GreyFrame FrameWithSquareBesideABar(int offset) {
    return FrameOf(offset, [offset](int row, int x) {
        const int inView = row - offset;
        if (x >= 84) return NoiseAt(inView + 7 * offset, x);
        if (x >= 60 && x < 80 && inView >= 70 && inView < 90) {
            return static_cast<uint8_t>((x - 60 + inView - 70) % 8 < 4 ? 20 : 240);
        }
        return NoiseAt(row, x);
    });
}

TEST(StitchMatching, AnOverlayBesideABarHidesNothingInItsColumns) {
    // The overlay's margin reaches into the bar, which is left out of every
    // comparison as a strip: what changed there is no content it hides.
    const GreyFrame last = FrameWithSquareBesideABar(0);
    const GreyFrame frame = FrameWithSquareBesideABar(30);
    ColumnStrips bar;
    bar.spans = {{42, 48}};
    bar.bands = BandsOfColumns(kWidth, 84, 96);
    std::vector<FixedOverlay> overlays;
    ASSERT_TRUE(FindFixedOverlays(last, frame, 0, kRows, 40, 8, &overlays, &bar));
    for (const FixedOverlay& overlay : overlays) {
        ASSERT_NE(overlay.bands & bar.bands, 0);
        EXPECT_TRUE(OverlayHidesOnlyWhatStays(last, frame, overlay, 30, &bar));
    }
}

TEST(StitchMatching, OverlaysAreSmallAndStayInPlace) {
    std::vector<FixedOverlay> overlays;
    // Content that only moves has no fixed edges.
    EXPECT_FALSE(FindFixedOverlays(FrameOf(0), FrameOf(30), 0, kRows, 40, 8, &overlays));
    // Fixed, but taller than allowed.
    EXPECT_FALSE(FindFixedOverlays(FrameWithSquare(0, 40), FrameWithSquare(30, 40), 0, kRows, 24, 8, &overlays));
}

// Moving noise beside a scroll bar in pixel columns 84 .. 95 (grey 42 ..
// 47): a plain track and a 20-row thumb that follows the offset.
GreyFrame FrameWithScrollBar(int offset) {
    return FrameOf(offset, [offset](int row, int x) {
        if (x < 84) return NoiseAt(row, x);
        const int inView = row - offset, thumbTop = 10 + offset / 10;
        return static_cast<uint8_t>(inView >= thumbTop && inView < thumbTop + 20 ? 100 : 230);
    });
}

// A flat page but for short lines of text in pixel columns 0 .. 11, beside
// the same bar: the lines alone show the move.
GreyFrame FrameWithTextColumn(int offset) {
    return FrameOf(offset, [offset](int row, int x) {
        if (x >= 84) {
            const int inView = row - offset, thumbTop = 10 + offset / 10;
            return static_cast<uint8_t>(inView >= thumbTop && inView < thumbTop + 20 ? 100 : 230);
        }
        return x < 12 && row % 12 < 7 ? NoiseAt(row, x) : static_cast<uint8_t>(200);
    });
}

// Moving noise with a block of `width` pixels from pixel column 40, rows
// 50 .. 59 of the view, showing `shade`: a badge whose count changes.
GreyFrame FrameWithBadge(int offset, int width, uint8_t shade) {
    return FrameOf(offset, [=](int row, int x) {
        const int inView = row - offset;
        return x >= 40 && x < 40 + width && inView >= 50 && inView < 60 ? shade : NoiseAt(row, x);
    });
}

// A page with a caret of two pixels in column 60 when `shown`.
Page CaretPage(bool shown) {
    return [shown](int row, int x) {
        return shown && (x == 60 || x == 61) && row >= 40 && row < 56 ? static_cast<uint8_t>(0) : NoiseAt(row, x);
    };
}

// A page that stands still, with a caret when `shown`.
GreyFrame FrameWithCaret(bool shown) {
    return FrameOf(0, CaretPage(shown));
}

bool Covers(const ColumnStrips& strips, int column) {
    for (const ColumnSpan& span : strips.spans) {
        if (column >= span.first && column < span.end) return true;
    }
    return false;
}

TEST(StitchMatching, StripsThatChangeOnTheirOwnDoNotVetoTheMove) {
    constexpr int kMaxStripColumns = 12;
    struct Case {
        const char* name;
        GreyFrame last, frame;
        bool found;
        std::vector<int> covered, uncovered;  // grey columns
        int move;                             // found with the strips left out (0: none to find)
    };
    const Case cases[] = {
        {"a scroll bar's thumb", FrameWithScrollBar(0), FrameWithScrollBar(23), true, {42, 45, 47}, {0, 20, 40}, 23},
        {"a scroll bar's thumb, scrolled up", FrameWithScrollBar(60), FrameWithScrollBar(30), true, {42, 47},
         {0, 40}, -30},
        {"a thin bar beside the only text", FrameWithTextColumn(0), FrameWithTextColumn(30), true, {42, 47},
         {0, 3, 5, 30}, 30},
        // Amid the page, columns that change are page content, not a bar.
        {"a badge whose count changed", FrameWithBadge(0, 10, 20), FrameWithBadge(30, 10, 240), false, {}, {}, 0},
        // A caret blinking on a page that stands still is no strip: the
        // stitcher sees frames that differ only in a small region.
        {"a caret on a page that stands still", FrameWithCaret(false), FrameWithCaret(true), false, {}, {}, 0},
        {"too wide for a strip", FrameWithBadge(0, 40, 20), FrameWithBadge(30, 40, 240), false, {}, {}, 0},
        {"no overlap", FrameOf(0), FrameOf(500), false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(FindContentMove(c.last, c.frame, WholeFrame()).found);
        ColumnStrips strips;
        ASSERT_EQ(FindChangingStrips(c.last, c.frame, WholeFrame(), kMaxStripColumns, &strips), c.found);
        for (int column : c.covered) EXPECT_TRUE(Covers(strips, column)) << column;
        for (int column : c.uncovered) EXPECT_FALSE(Covers(strips, column)) << column;
        if (c.move == 0) continue;
        MoveSearch search = WholeFrame();
        search.strips = &strips;
        const MoveMatch match = FindContentMove(c.last, c.frame, search);
        EXPECT_TRUE(match.found);
        EXPECT_EQ(match.move, c.move);
    }
}

constexpr int kHeaderRows = 12;

// A window's view `offset` rows down its page: a fixed header of
// kHeaderRows, and below it a scroll bar in pixel columns 84 on whose thumb
// follows the page.
GreyFrame WindowFrame(int offset, const Page& page) {
    return FrameOf(offset, [=](int row, int x) {
        const int inView = row - offset, thumbTop = kHeaderRows + 2 + offset / 10;
        if (inView < kHeaderRows) return NoiseAt(2000 + inView, x);
        if (x >= 84) return static_cast<uint8_t>(inView >= thumbTop && inView < thumbTop + 20 ? 100 : 230);
        return page(row - kHeaderRows, x);
    });
}

// Short lines of text in pixel columns 0 .. 17 on a flat page.
uint8_t NarrowLines(int row, int x) {
    return x < 18 && row % 12 < 7 ? NoiseAt(row, x) : static_cast<uint8_t>(200);
}

// Short lines of text in pixel columns 0 .. 11 and 30 .. 35.
uint8_t TwoNarrowColumns(int row, int x) {
    return (x < 12 || (x >= 30 && x < 36)) && row % 12 < 7 ? NoiseAt(row, x) : static_cast<uint8_t>(200);
}

TEST(StitchMatching, AThumbBesideAPageThatChangesInAFewColumnsIsAStrip) {
    // Under a fixed header, the page changes in fewer column bands than
    // the thumb beside it, whose rows are all that changed in many bands.
    constexpr int kMaxStripColumns = 12;
    struct Case {
        const char* name;
        Page page;
        int move;
    };
    const Case cases[] = {
        {"narrow lines of text", NarrowLines, 60},
        {"two narrow columns of text", TwoNarrowColumns, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GreyFrame last = WindowFrame(0, c.page), frame = WindowFrame(c.move, c.page);
        MoveSearch search = WholeFrame();
        search.direction = search.onlyWay = 1;
        ColumnStrips strips;
        ASSERT_TRUE(FindChangingStrips(last, frame, search, kMaxStripColumns, &strips));
        for (int column : {42, 45, 47}) EXPECT_TRUE(Covers(strips, column)) << column;
        for (int column : {0, 20, 40}) EXPECT_FALSE(Covers(strips, column)) << column;
        // The rows that changed beside the strips, as the stitcher finds them.
        search.strips = &strips;
        auto agree = [&](int row) { return BytesAgree(last.Row(row), frame.Row(row), 41); };
        while (search.fixedTop < kRows && agree(search.fixedTop)) ++search.fixedTop;
        while (search.fixedBottom > search.fixedTop && agree(search.fixedBottom - 1)) --search.fixedBottom;
        const MoveMatch match = FindContentMove(last, frame, search);
        EXPECT_TRUE(match.found);
        EXPECT_EQ(match.move, c.move);
    }
}

// The page as a grab shows it while the window redraws from `from` to
// `to`: rows above `seam` still at `from`.
StitchFrame TornGrab(int from, int to, int seam) {
    StitchFrame torn = PixelFrameOf(to);
    const StitchFrame before = PixelFrameOf(from);
    std::copy(before.pixels.begin(), before.pixels.begin() + seam * kWidth * 4, torn.pixels.begin());
    return torn;
}

// A clock of 8 x 10 pixels at the top showing `second`.
Page ClockShowing(int second) {
    return [second](int row, int x) {
        return x >= 70 && x < 78 && row >= 4 && row < 14 ? NoiseAt(1000 + second, x + row) : NoiseAt(row, x);
    };
}

// Rows alike every 10 rows, with a label in the first (columns 20 .. 39).
uint8_t LabelOverAlikeRows(int row, int x) {
    return row < 10 && x >= 20 && x < 40 ? NoiseAt(700 + row, x) : NoiseAt(row % 10, x);
}

TEST(StitchMatching, AChangeBetweenTwoGrabsIsThePageMovingOnlyWhereItShowsRowsMoved) {
    struct Case {
        const char* name;
        StitchFrame first, second;
        bool moved;
    };
    const Case cases[] = {
        {"a grab torn while the page redraws", TornGrab(0, 20, 40), PixelFrameOf(20), true},
        {"a grab torn while the page redraws upward", TornGrab(40, 10, 50), PixelFrameOf(10), true},
        {"a label that left the view over alike rows", PixelFrameOf(0, LabelOverAlikeRows),
         PixelFrameOf(10, LabelOverAlikeRows), true},
        {"a caret that shows", PixelFrameOf(0, CaretPage(false)), PixelFrameOf(0, CaretPage(true)), false},
        {"a caret that hides", PixelFrameOf(0, CaretPage(true)), PixelFrameOf(0, CaretPage(false)), false},
        {"a clock that ticked", PixelFrameOf(0, ClockShowing(1)), PixelFrameOf(0, ClockShowing(2)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBox box;
        ASSERT_EQ(SmallChangeEnd(c.first, c.second, 0, kRows, 0, kRows, kWidth, &box), kRows);
        ASSERT_FALSE(box.IsEmpty());
        EXPECT_EQ(ChangeShowsRowsMoved(c.first, c.second, box), c.moved);
    }
}

TEST(StitchMatching, BytesAgreeWithinTheTolerance) {
    const std::vector<uint8_t> row = {10, 20, 30, 255, 200, 100, 0, 255};
    std::vector<uint8_t> nearby = {18, 12, 30, 255, 200, 108, 0, 247};
    EXPECT_TRUE(BytesAgree(row.data(), nearby.data(), row.size()));
    nearby[6] = 9;
    EXPECT_FALSE(BytesAgree(row.data(), nearby.data(), row.size()));
}

}  // namespace
