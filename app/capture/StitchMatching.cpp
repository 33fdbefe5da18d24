#include "app/capture/StitchMatching.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTolerance = 8;         // grey levels (or bytes) within which two pixels agree
constexpr int kMismatchShare = 1024;  // strips and overlays are looked for where no more pixels beside them disagree
constexpr int kCellRows = 8;          // rows and grey columns per cell when fixed overlays are looked for
constexpr int kCellColumns = 8;
constexpr int kEdgeStep = 32;         // grey step between two rows that makes an edge
constexpr int kEdgesPerCell = 4;      // fixed edge pixels that mark a cell
constexpr int kOverlayMovedShare = 16; // at most one pixel in this many of an overlay cell differs in place
constexpr int kOverlayWidthShare = 4; // an overlay is at most a quarter of the frame wide
constexpr int kSpreadRows = 16;       // rows between those compared first
constexpr int kStripWidthShare = 4;   // strips cover at most a quarter of the frame
constexpr int kWitnessContentRows = 4;  // rows not flat in an overlap that proves a move alone
constexpr int kWitnessPairs = 2;        // pairs of rows shown once that prove a move among others
constexpr int kMovedContentRows = 2;  // rows not flat that show a change between two grabs is the page moving
constexpr int kStripSideGap = 4;      // grey columns a scroll bar may lie from the right side (a border)

bool Disagree(int a, int b) {
    return static_cast<unsigned>(a - b + kTolerance) > 2 * kTolerance;
}

bool Contains(RowSpan rows, int row) {
    return row >= rows.first && row < rows.end;
}

// The rows of the new frame whose content the last frame shows too.
RowSpan OverlapOf(RowSpan content, int move) {
    return {std::max(content.first, content.first - move), std::min(content.end, content.end - move)};
}

// Visits the rows spread out first (every kSpreadRows-th, then those
// between), so that a move which disagrees shows it early; stops when
// `visit` answers false.
template <typename Visit>
void ForRowsSpread(RowSpan rows, Visit visit) {
    for (int start = 0; start < kSpreadRows; ++start) {
        for (int row = rows.first + start; row < rows.end; row += kSpreadRows) {
            if (!visit(row)) return;
        }
    }
}

// The column bands where a fixed overlay covers row `row` of the new frame
// or row `row + move` of the last one.
uint16_t OverlayBandsAt(const MoveSearch& search, int row, int move) {
    if (!search.overlayBands) return 0;
    return static_cast<uint16_t>((*search.overlayBands)[row] | (*search.overlayBands)[row + move]);
}

bool HasBand(uint16_t bands, int band) {
    return (bands >> band) & 1;
}

// How ToGreyFrame splits the grey columns of a frame `width` pixels wide
// into bands.
struct GreyBands {
    int columns = 0;
    int count = 0;
    int columnsPerBand = 0;
};
GreyBands GreyBandsOf(int width) {
    GreyBands bands;
    bands.columns = (width + 1) / 2;
    bands.count = std::min(GreyFrame::kMaxBands, bands.columns);
    bands.columnsPerBand = bands.count > 0 ? bands.columns / bands.count : 0;
    return bands;
}

int BandOfGreyColumn(int width, int column) {
    const GreyBands bands = GreyBandsOf(width);
    return bands.columnsPerBand > 0 ? std::min(bands.count - 1, column / bands.columnsPerBand) : 0;
}

// Calls visit(first, end) for each run of columns begin .. end - 1 outside
// the strips (none when null); `scale` columns make one grey column.
template <typename Visit>
void ForColumnsOutside(const ColumnStrips* strips, int begin, int end, int scale, Visit visit) {
    int from = begin;
    if (strips != nullptr) {
        for (const ColumnSpan& span : strips->spans) {
            const int spanFirst = span.first * scale, spanEnd = span.end * scale;
            if (spanEnd <= from) continue;
            if (spanFirst >= end) break;
            if (spanFirst > from) visit(from, spanFirst);
            from = spanEnd;
        }
    }
    if (from < end) visit(from, end);
}

// The bands whose sums tell nothing about row `row` under a move: those
// under an overlay there, and those a strip reaches into.
uint16_t SkippedBands(const MoveSearch& search, int row, int move) {
    const uint16_t strips = search.strips != nullptr ? search.strips->bands : 0;
    return static_cast<uint16_t>(OverlayBandsAt(search, row, move) | strips);
}

// The most pixels that may disagree under a move over `rows` rows.
int64_t MismatchLimit(RowSpan rows, int columns) {
    return static_cast<int64_t>(rows.end - rows.first) * columns / kMismatchShare;
}

// A lower bound of the disagreeing pixels of a band in row `row` of the new
// frame under a move, from the band sums alone: pixels that agree move a
// band's sum by at most the tolerance each, so any larger difference needs
// that many disagreeing pixels.
int64_t BandMismatchBound(const GreyFrame& last, const GreyFrame& frame, int row, int move, int band) {
    const int64_t slack = static_cast<int64_t>(frame.bandColumns) * kTolerance;
    const int64_t largestStep = 255 - kTolerance;
    const int64_t difference = static_cast<int64_t>(frame.Sums(row)[band]) - last.Sums(row + move)[band];
    const int64_t excess = std::llabs(difference) - slack;
    return excess > 0 ? (excess + largestStep - 1) / largestStep : 0;
}

// A lower bound of the disagreeing pixels under a move, from the band sums.
// Bands under an overlay or in a strip tell nothing. Stops once the bound
// exceeds `limit`.
int64_t MismatchBound(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, RowSpan overlap,
                      int move, int64_t limit) {
    int64_t bound = 0;
    ForRowsSpread(overlap, [&](int row) {
        const uint16_t skipped = SkippedBands(search, row, move);
        for (int band = 0; band < frame.bands; ++band) {
            if (!HasBand(skipped, band)) bound += BandMismatchBound(last, frame, row, move, band);
        }
        return bound <= limit;
    });
    return bound;
}

int64_t CountDisagreeing(const uint8_t* a, const uint8_t* b, int begin, int end) {
    int64_t count = 0;
    for (int column = begin; column < end; ++column) count += Disagree(a[column], b[column]);
    return count;
}

// The pixels of row `row` of the new frame that disagree under a move, but
// for those under an overlay or in a strip.
int64_t RowMismatches(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int row, int move) {
    const uint8_t* pixels = frame.Row(row);
    const uint8_t* moved = last.Row(row + move);
    const uint16_t overlays = OverlayBandsAt(search, row, move);
    if (!overlays && search.strips == nullptr) return CountDisagreeing(pixels, moved, 0, frame.columns);
    int64_t count = 0;
    for (int band = 0; band < frame.bands; ++band) {
        if (HasBand(overlays, band)) continue;
        ForColumnsOutside(search.strips, frame.BandStart(band), frame.BandEnd(band), 1,
                          [&](int first, int end) { count += CountDisagreeing(pixels, moved, first, end); });
    }
    return count;
}

// The rows that hold content under a move: those between the fixed parts,
// widened over the rows in place that the move explains or cannot check,
// first those above them (or those below, `belowFirst`). `uncheckedAbove`
// (when given) turns true when a row above was taken that the move could
// not check.
RowSpan ContentRows(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int move,
                    bool belowFirst = false, bool* uncheckedAbove = nullptr) {
    const RowsMatch greyRowsMatch = [&](int frameRow, int lastRow) {
        return RowMismatches(last, frame, search, frameRow, lastRow - frameRow) == 0;
    };
    RowSpan rows = {search.fixedTop, search.fixedBottom};
    auto widenUpward = [&] {
        for (; rows.first > search.top; --rows.first) {
            const RowUnderMove relation = ExplainFixedRow(greyRowsMatch, rows, rows.first - 1, move);
            if (relation == RowUnderMove::kContradicted) break;
            if (relation == RowUnderMove::kUnchecked && uncheckedAbove != nullptr) *uncheckedAbove = true;
        }
    };
    auto widenDownward = [&] {
        while (rows.end < search.bottom &&
               ExplainFixedRow(greyRowsMatch, rows, rows.end, move) != RowUnderMove::kContradicted) {
            ++rows.end;
        }
    };
    if (!belowFirst) widenUpward();
    widenDownward();
    if (belowFirst) widenUpward();
    return rows;
}

// The disagreeing pixels under a move; stops once they exceed `limit`.
int64_t CountMismatches(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, RowSpan overlap,
                        int move, int64_t limit) {
    int64_t count = 0;
    ForRowsSpread(overlap, [&](int row) {
        count += RowMismatches(last, frame, search, row, move);
        return count <= limit;
    });
    return count;
}

bool SameShape(const GreyFrame& last, const GreyFrame& frame) {
    return frame.columns > 0 && frame.columns == last.columns && frame.rows == last.rows;
}

struct MoveTrial {
    bool qualifies = false;
    int64_t mismatches = 0;
    RowSpan overlap;
};

// Whether the frames agree under a move over the overlap of `content`: it
// holds at least `minOverlap` rows, and no compared pixel disagrees. A
// share of pixels let through would let a changed word through as well.
MoveTrial TryMove(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, RowSpan content,
                  int move, int minOverlap) {
    MoveTrial trial;
    trial.overlap = OverlapOf(content, move);
    if (trial.overlap.end - trial.overlap.first < minOverlap) return trial;
    const int64_t limit = 0;
    if (limit < 0 || MismatchBound(last, frame, search, trial.overlap, move, limit) > limit) return trial;
    trial.mismatches = CountMismatches(last, frame, search, trial.overlap, move, limit);
    trial.qualifies = trial.mismatches <= limit;
    return trial;
}

// TryMove over the rows that hold content under the move, found as
// ContentRows finds them (into `content`). Rows in place above those that
// changed, taken before the move could check them (fewer rows changed than
// the page moved: a label left the view over alike rows), may be a fixed
// part (a window's caption) that stops the rows below from being taken:
// where the move fails over them, the rows below are taken first, against
// which those above are checked.
MoveTrial TryMoveOverContent(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int move,
                             int minOverlap, RowSpan* content) {
    bool uncheckedAbove = false;
    *content = ContentRows(last, frame, search, move, false, &uncheckedAbove);
    const MoveTrial trial = TryMove(last, frame, search, *content, move, minOverlap);
    if (trial.qualifies || !uncheckedAbove) return trial;
    const RowSpan belowFirst = ContentRows(last, frame, search, move, true);
    const MoveTrial other = TryMove(last, frame, search, belowFirst, move, minOverlap);
    if (!other.qualifies) return trial;
    *content = belowFirst;
    return other;
}

// The rows in place that a move leaves unexplained, given the rows that hold
// content under it.
int FixedRowsUnder(const MoveSearch& search, RowSpan content) {
    return content.first - search.top + search.bottom - content.end;
}

// Whether the rows that changed repeat every `period` rows in `frame`, the
// strips left out.
bool RepeatsEvery(const GreyFrame& frame, const MoveSearch& search, int period) {
    MoveSearch self;
    self.strips = search.strips;
    const RowSpan changed = {search.fixedTop, search.fixedBottom};
    return TryMove(frame, frame, self, changed, period, std::max(1, search.minOverlap)).qualifies;
}

// Whether a move other than `move` (0: the frames standing still) explains
// the frames as well, with the search's strips left out, and nothing but
// the strips tells the two apart: a move the same way (either way for 0)
// that qualifies as FindContentMove takes a move, leaves no more than
// `fixedRows` rows in place unexplained, and differs from `move` by a period
// with which the rest of both frames repeats (lines whose words repeat, or
// rows alike but for their numbers). A move that only lines up a few rows
// alike, where `move` explains rows that are not, is no rival.
bool AnotherMoveExplains(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int move,
                         int fixedRows) {
    const int minOverlap = std::max(1, search.minOverlap);
    const RowSpan changed = {search.fixedTop, search.fixedBottom};
    const int largest = changed.end - changed.first - minOverlap;
    for (int distance = 1; distance <= largest; ++distance) {
        for (const int other : {distance, -distance}) {
            if (other == move || static_cast<int64_t>(other) * move < 0) continue;
            // The rows that changed rule most moves out at once.
            if (!TryMove(last, frame, search, changed, other, minOverlap).qualifies) continue;
            RowSpan content;
            if (TryMoveOverContent(last, frame, search, other, minOverlap, &content).qualifies &&
                FixedRowsUnder(search, content) <= fixedRows &&
                RepeatsEvery(last, search, std::abs(other - move)) &&
                RepeatsEvery(frame, search, std::abs(other - move))) {
                return true;
            }
        }
    }
    return false;
}

// Whether the overlap of a move, as a run of rows (those no overlay covers),
// shows nowhere else in the new frame and holds a few rows that are not
// flat: then no other alignment of the two frames could line it up.
bool OverlapShownOnceInFrame(const RowHashes& frame, const MoveSearch& search, RowSpan overlap, int move) {
    std::vector<int> rows;
    int contentRows = 0;
    for (int row = overlap.first; row < overlap.end; ++row) {
        if (OverlayBandsAt(search, row, move) != 0) continue;
        rows.push_back(row);
        contentRows += !frame.PartFlat(row, 0);
    }
    if (rows.empty() || contentRows < kWitnessContentRows) return false;
    const int count = frame.Rows();
    for (int shift = -rows.front(); shift < count - rows.back(); ++shift) {
        if (shift == 0) continue;
        const bool shown = std::all_of(rows.begin(), rows.end(),
                                       [&](int row) { return frame.Part(row, 0) == frame.Part(row + shift, 0); });
        if (shown) return false;
    }
    return true;
}

// Per part of a row as HashGreyRow splits it (part 0: the whole row), the
// column bands (see GreyFrame) that hold its grey columns.
using PartBands = uint16_t[kRowParts];
void BandsOfParts(const GreyFrame& frame, PartBands* parts) {
    const int quarters = kRowParts - 1;
    std::fill(std::begin(*parts), std::end(*parts), 0);
    for (int band = 0; band < frame.bands; ++band) {
        const uint16_t bit = static_cast<uint16_t>(1u << band);
        (*parts)[0] = static_cast<uint16_t>((*parts)[0] | bit);
        for (int part = 1; part < kRowParts; ++part) {
            const int first = (part - 1) * frame.columns / quarters, end = part * frame.columns / quarters;
            if (frame.BandStart(band) < end && first < frame.BandEnd(band)) {
                (*parts)[part] = static_cast<uint16_t>((*parts)[part] | bit);
            }
        }
    }
}

// Whether a move lines up `needed` pairs of rows (whole, or in a part of the
// row no overlay covers; not both flat) that the new frame shows once, the
// last frame shows once, pixel for pixel, where the move puts them, and the
// image shows there alone. Rows that repeat (alike list rows, look-alike
// lines, flat gaps, card edges) line up under many moves, so an overlap of
// them alone proves none; pairs, not single rows, because a round shape
// shows each of its rows twice, mirrored. Beside a floating button, the
// rest of a row still tells it apart.
bool RestsOnRowsShownOnce(const RowHashes& last, const RowHashes& frame, const MoveSearch& search,
                          const PartBands& partBands, RowSpan overlap, int move, int needed) {
    int witnesses = 0;
    for (int row = overlap.first; row + 1 < overlap.end && witnesses < needed; ++row) {
        const uint16_t covered = OverlayBandsAt(search, row, move) | OverlayBandsAt(search, row + 1, move);
        for (int part = 0; part < kRowParts; ++part) {
            if ((covered & partBands[part]) != 0) continue;
            const uint64_t hash = frame.Pair(row, part);
            const bool flat = frame.PartFlat(row, part) && frame.PartFlat(row + 1, part);
            if (!flat && hash == last.Pair(row + move, part) && frame.PairShownOnce(part, hash) &&
                last.PairShownOnce(part, hash) && (search.placed == nullptr || search.placed->Count(part, hash) <= 1)) {
                ++witnesses;
                break;
            }
        }
    }
    return witnesses >= needed;
}

// Marks the pixels of a row that agree in both frames.
void MarkInPlace(const GreyFrame& last, const GreyFrame& frame, int row, std::vector<uint8_t>* inPlace) {
    const uint8_t* pixels = frame.Row(row);
    const uint8_t* lastPixels = last.Row(row);
    for (int column = 0; column < frame.columns; ++column) {
        (*inPlace)[column] = !Disagree(pixels[column], lastPixels[column]);
    }
}

// A grid of cells of kCellRows rows by kCellColumns columns over rows
// top .. bottom - 1; a cell is marked when it looks like part of an
// overlay: nearly all its pixels agree in both frames, and some of them are
// edges (steps between two rows) that stay in place. Rows of text that happen
// to line up share edges too, but not nearly all their pixels.
struct CellGrid {
    int blocks = 0;  // rows of cells
    int width = 0;   // cells per row
    std::vector<uint8_t> marked;
};

CellGrid MarkOverlayCells(const GreyFrame& last, const GreyFrame& frame, int top, int bottom) {
    CellGrid grid;
    grid.blocks = (bottom - top + kCellRows - 1) / kCellRows;
    grid.width = (frame.columns + kCellColumns - 1) / kCellColumns;
    std::vector<int> edges(static_cast<size_t>(grid.blocks) * grid.width, 0);
    std::vector<int> moved(edges.size(), 0);
    std::vector<uint8_t> upperInPlace(frame.columns), lowerInPlace(frame.columns);
    MarkInPlace(last, frame, top, &upperInPlace);
    for (int row = top; row < bottom; ++row) {
        const bool hasLower = row + 1 < bottom;
        if (hasLower) MarkInPlace(last, frame, row + 1, &lowerInPlace);
        const uint8_t* upper = frame.Row(row);
        const uint8_t* lower = frame.Row(hasLower ? row + 1 : row);
        const size_t cellRow = static_cast<size_t>((row - top) / kCellRows) * grid.width;
        for (int column = 0; column < frame.columns; ++column) {
            const size_t cell = cellRow + column / kCellColumns;
            moved[cell] += !upperInPlace[column];
            edges[cell] += (std::abs(upper[column] - lower[column]) > kEdgeStep) & upperInPlace[column] &
                           lowerInPlace[column];
        }
        std::swap(upperInPlace, lowerInPlace);
    }
    grid.marked.resize(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        grid.marked[i] = edges[i] >= kEdgesPerCell && moved[i] * kOverlayMovedShare <= kCellRows * kCellColumns;
    }
    return grid;
}

struct CellBox {
    int firstBlock, lastBlock, firstCell, lastCell;
};

// The marked cell at `start` and every marked cell touching it (sides or
// corners), unmarked on the way; answers their bounding box.
CellBox TakeCluster(CellGrid* grid, int start) {
    CellBox box = {start / grid->width, start / grid->width, start % grid->width, start % grid->width};
    std::vector<int> pending = {start};
    grid->marked[start] = 0;
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        const int block = cell / grid->width, column = cell % grid->width;
        box = {std::min(box.firstBlock, block), std::max(box.lastBlock, block), std::min(box.firstCell, column),
               std::max(box.lastCell, column)};
        for (int b = std::max(0, block - 1); b <= std::min(grid->blocks - 1, block + 1); ++b) {
            for (int c = std::max(0, column - 1); c <= std::min(grid->width - 1, column + 1); ++c) {
                const int neighbour = b * grid->width + c;
                if (grid->marked[neighbour]) {
                    grid->marked[neighbour] = 0;
                    pending.push_back(neighbour);
                }
            }
        }
    }
    return box;
}

// Strips that change on their own.

// Per column band, the first row and the end of the last row in which the
// two frames differ in place; first -1: the band did not change.
struct BandChanges {
    int first[GreyFrame::kMaxBands];
    int end[GreyFrame::kMaxBands];
};

bool BandChangedInPlace(const GreyFrame& last, const GreyFrame& frame, int row, int band) {
    return CountDisagreeing(frame.Row(row), last.Row(row), frame.BandStart(band), frame.BandEnd(band)) > 0;
}

BandChanges FindBandChanges(const GreyFrame& last, const GreyFrame& frame, RowSpan rows) {
    BandChanges changes;
    for (int band = 0; band < frame.bands; ++band) {
        changes.first[band] = changes.end[band] = -1;
        for (int row = rows.first; row < rows.end && changes.first[band] < 0; ++row) {
            if (BandChangedInPlace(last, frame, row, band)) changes.first[band] = row;
        }
        if (changes.first[band] < 0) continue;
        for (int row = rows.end - 1; row >= changes.first[band] && changes.end[band] < 0; --row) {
            if (BandChangedInPlace(last, frame, row, band)) changes.end[band] = row + 1;
        }
    }
    return changes;
}

// The rows in which the page itself changed: from the row by which more
// than `dropped` bands have changed down to the row below which no more than
// that many still change. Above and below, rows changed in a few bands at
// most, as the rows of a fixed header do beside a scroll bar's thumb. All
// rows when too few bands changed.
RowSpan ChangedRows(const BandChanges& changes, int bands, int dropped, RowSpan all, int minOverlap) {
    std::vector<int> firsts, ends;
    for (int band = 0; band < bands; ++band) {
        if (changes.first[band] < 0) continue;
        firsts.push_back(changes.first[band]);
        ends.push_back(changes.end[band]);
    }
    if (static_cast<int>(firsts.size()) <= dropped) return all;
    std::sort(firsts.begin(), firsts.end());
    std::sort(ends.begin(), ends.end(), std::greater<int>());
    const RowSpan rows = {firsts[dropped], ends[dropped]};
    return rows.end - rows.first > minOverlap ? rows : all;
}

// From the first row in which any band changed to the last.
RowSpan RowsChangedInPlace(const BandChanges& changes, int bands, RowSpan all) {
    RowSpan rows = {all.end, all.first};
    for (int band = 0; band < bands; ++band) {
        if (changes.first[band] < 0) continue;
        rows = {std::min(rows.first, changes.first[band]), std::max(rows.end, changes.end[band])};
    }
    return rows.end > rows.first ? rows : all;
}

// The sum of the values but for the `dropped` largest.
int64_t SumBeyondLargest(const int64_t* values, int count, int dropped) {
    int64_t sorted[GreyFrame::kMaxBands];
    std::copy(values, values + count, sorted);
    std::partial_sort(sorted, sorted + dropped, sorted + count, std::greater<int64_t>());
    int64_t sum = 0;
    for (int i = dropped; i < count; ++i) sum += sorted[i];
    return sum;
}

struct StripSearch {
    const GreyFrame& last;
    const GreyFrame& frame;
    RowSpan all;        // rows that may change
    RowSpan changed;    // rows in which the page itself changed
    RowSpan differing;  // from the first row that changed in place to the last
    int minOverlap;
    int dropped;        // the most bands strips may take
    int maxStripColumns;
    // Set where the bands that changed do not tell the page's rows: then
    // `changed` is all rows, and the page's rows under a move reach from
    // those that changed in place beside the right side (`besideSide`) over
    // rows in place the move explains beside the bands that changed
    // (`changedBands`).
    bool pageRowsUnderMove;
    RowSpan besideSide;
    ColumnStrips changedBands;
};

struct StripCandidate {
    bool found = false;
    int move = 0;
    int64_t evidence = 0;  // pixels outside the strips that changed in place and agree under the move
    int stripColumns = 0;
    ColumnStrips strips;
};

// Disagreeing pixels per band under a move. The band sums bound them
// first (a band's sum moves by at most the tolerance for each pixel that
// agrees); both counts stop once the bands beyond the `dropped` largest
// exceed the limit. Answers whether they stayed within it.
bool CountBandMismatches(const StripSearch& search, RowSpan overlap, int move, int64_t* counts) {
    const GreyFrame& frame = search.frame;
    const int64_t limit = MismatchLimit(overlap, frame.columns);
    std::fill(counts, counts + frame.bands, 0);
    bool within = true;
    ForRowsSpread(overlap, [&](int row) {
        for (int band = 0; band < frame.bands; ++band) {
            counts[band] += BandMismatchBound(search.last, frame, row, move, band);
        }
        within = SumBeyondLargest(counts, frame.bands, search.dropped) <= limit;
        return within;
    });
    if (!within) return false;
    std::fill(counts, counts + frame.bands, 0);
    ForRowsSpread(overlap, [&](int row) {
        for (int band = 0; band < frame.bands; ++band) {
            counts[band] += CountDisagreeing(frame.Row(row), search.last.Row(row + move), frame.BandStart(band),
                                             frame.BandEnd(band));
        }
        within = SumBeyondLargest(counts, frame.bands, search.dropped) <= limit;
        return within;
    });
    return within;
}

// Of the bands, those with the most mismatches until the rest keep within
// the limit.
uint16_t DroppedBands(const int64_t* counts, int bands, int64_t limit) {
    int order[GreyFrame::kMaxBands];
    for (int band = 0; band < bands; ++band) order[band] = band;
    std::sort(order, order + bands, [&](int a, int b) { return counts[a] > counts[b]; });
    int64_t rest = 0;
    for (int band = 0; band < bands; ++band) rest += counts[band];
    uint16_t dropped = 0;
    for (int i = 0; i < bands && rest > limit; ++i) {
        rest -= counts[order[i]];
        dropped = static_cast<uint16_t>(dropped | (1u << order[i]));
    }
    return dropped;
}

// Marks the columns first .. end - 1 in which two grey rows disagree.
void MarkDisagreeing(const uint8_t* pixels, const uint8_t* lastPixels, int first, int end,
                     std::vector<uint8_t>* marked) {
    for (int column = first; column < end; ++column) (*marked)[column] |= Disagree(pixels[column], lastPixels[column]);
}

// The runs of marked columns, a column wider on each side (a strip's edge
// falls between two grey columns).
std::vector<ColumnSpan> MarkedRuns(const std::vector<uint8_t>& marked) {
    std::vector<ColumnSpan> runs;
    const int columns = static_cast<int>(marked.size());
    for (int column = 0; column < columns; ++column) {
        if (!marked[column]) continue;
        int end = column;
        while (end < columns && marked[end]) ++end;
        const ColumnSpan run = {std::max(0, column - 1), std::min(columns, end + 1)};
        if (!runs.empty() && runs.back().end >= run.first) {
            runs.back().end = run.end;
        } else {
            runs.push_back(run);
        }
        column = end;
    }
    return runs;
}

// Whether grey columns first .. end - 1 show the same in both frames, in
// every row.
bool ColumnsStayInPlace(const GreyFrame& last, const GreyFrame& frame, int first, int end) {
    for (int row = 0; row < frame.rows && first < end; ++row) {
        if (std::memcmp(last.Row(row) + first, frame.Row(row) + first, static_cast<size_t>(end - first)) != 0) {
            return false;
        }
    }
    return true;
}

// The marked columns as strips: none when one is too wide, or when there
// are more of them, or all together cover more, than strips may.
bool MakeStrips(const std::vector<uint8_t>& marked, const GreyFrame& last, const GreyFrame& frame, int maxStrips,
                int maxStripColumns, ColumnStrips* strips) {
    strips->spans = MarkedRuns(marked);
    // While the page moves only a scroll bar changes on its own, at the right
    // side (beyond it at most a border and a sliver of what lies outside the
    // window, staying in place, narrower than a floating button's margin
    // from the side): what else disagrees
    // is page content (a column of line numbers) or a floating button,
    // looked for once the bar is left out.
    if (!strips->spans.empty()) {
        const ColumnSpan bar = strips->spans.back();
        strips->spans.clear();
        const bool atTheSide = bar.end + kStripSideGap >= frame.columns ||
                               (frame.columns - bar.end <= maxStripColumns / 3 &&
                                ColumnsStayInPlace(last, frame, bar.end, frame.columns));
        if (atTheSide) strips->spans.push_back(bar);
    }
    strips->bands = 0;
    int covered = 0;
    for (const ColumnSpan& span : strips->spans) {
        if (span.end - span.first > maxStripColumns) return false;
        covered += span.end - span.first;
        for (int band = span.first / frame.bandColumns; band < frame.bands && frame.BandStart(band) < span.end;
             ++band) {
            strips->bands = static_cast<uint16_t>(strips->bands | (1u << band));
        }
    }
    return !strips->spans.empty() && static_cast<int>(strips->spans.size()) <= maxStrips &&
           covered * kStripWidthShare <= frame.columns;
}

// The columns of the bands that changed in place.
ColumnStrips ColumnsOfChangedBands(const BandChanges& changes, const GreyFrame& frame) {
    ColumnStrips columns;
    for (int band = 0; band < frame.bands; ++band) {
        if (changes.first[band] < 0) continue;
        if (!columns.spans.empty() && columns.spans.back().end == frame.BandStart(band)) {
            columns.spans.back().end = frame.BandEnd(band);
        } else {
            columns.spans.push_back({frame.BandStart(band), frame.BandEnd(band)});
        }
        columns.bands = static_cast<uint16_t>(columns.bands | (1u << band));
    }
    return columns;
}

// From the first row to the last in which a band changed in place that a
// strip at the right side (up to `maxStripColumns` grey columns wide, a
// border's gap from the side) cannot reach, but for the regions known to
// change on their own (search.overlayBands); empty when none did.
RowSpan RowsChangedBesideTheSide(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search,
                                 RowSpan all, int maxStripColumns) {
    RowSpan rows = {all.end, all.first};
    const int sideStart = frame.columns - maxStripColumns - kStripSideGap;
    for (int row = all.first; row < all.end; ++row) {
        const uint16_t changing = OverlayBandsAt(search, row, 0);
        for (int band = 0; band < frame.bands && frame.BandEnd(band) <= sideStart; ++band) {
            if (HasBand(changing, band) || !BandChangedInPlace(last, frame, row, band)) continue;
            rows = {std::min(rows.first, row), std::max(rows.end, row + 1)};
            break;
        }
    }
    return rows;
}

// The rows that hold the page under a move. Where rows in place above
// those that changed were taken before the move could check them (a label
// left the view over alike rows, below a window's caption), the rows below
// are taken first too, and of the two the rows sharing more under the move
// are the page's.
RowSpan PageRowsUnder(const StripSearch& search, int move) {
    if (!search.pageRowsUnderMove) return search.changed;
    MoveSearch beside;
    beside.top = search.all.first;
    beside.fixedTop = search.besideSide.first;
    beside.fixedBottom = search.besideSide.end;
    beside.bottom = search.all.end;
    beside.strips = &search.changedBands;
    bool uncheckedAbove = false;
    const RowSpan aboveFirst = ContentRows(search.last, search.frame, beside, move, false, &uncheckedAbove);
    if (!uncheckedAbove) return aboveFirst;
    const RowSpan belowFirst = ContentRows(search.last, search.frame, beside, move, true);
    const auto shared = [move](RowSpan rows) {
        const RowSpan overlap = OverlapOf(rows, move);
        return overlap.end - overlap.first;
    };
    return shared(belowFirst) > shared(aboveFirst) ? belowFirst : aboveFirst;
}

// The strips under a move and how well the rest shows the move.
// Pass 1: the bands the move leaves in disagreement (a few may) and, in
// them, the columns that disagree.
// Pass 2: rows in place above and below the changed rows that the move
// does not explain are fixed; what changed in them changed on its own.
// Pass 3: the evidence: pixels outside the strips that changed in place and
// that the move explains.
StripCandidate ExamineMove(const StripSearch& search, int move) {
    StripCandidate candidate;
    const GreyFrame& last = search.last;
    const GreyFrame& frame = search.frame;
    const RowSpan overlap = OverlapOf(PageRowsUnder(search, move), move);
    if (overlap.end - overlap.first < search.minOverlap) return candidate;
    int64_t counts[GreyFrame::kMaxBands];
    if (!CountBandMismatches(search, overlap, move, counts)) return candidate;
    const uint16_t dropped = DroppedBands(counts, frame.bands, MismatchLimit(overlap, frame.columns));

    std::vector<uint8_t> marked(frame.columns, 0);
    for (int band = 0; band < frame.bands; ++band) {
        if (!HasBand(dropped, band)) continue;
        for (int row = overlap.first; row < overlap.end; ++row) {
            MarkDisagreeing(frame.Row(row), last.Row(row + move), frame.BandStart(band), frame.BandEnd(band), &marked);
        }
    }
    ColumnStrips moveStrips;
    moveStrips.spans = MarkedRuns(marked);
    MoveSearch outsideStrips;
    outsideStrips.strips = &moveStrips;
    const RowsMatch agreeOutside = [&](int frameRow, int lastRow) {
        return RowMismatches(last, frame, outsideStrips, frameRow, lastRow - frameRow) == 0;
    };
    for (int row = search.all.first; row < search.all.end; ++row) {
        if (Contains(search.changed, row)) continue;
        if (ExplainFixedRow(agreeOutside, search.all, row, move) == RowUnderMove::kContradicted) {
            MarkDisagreeing(frame.Row(row), last.Row(row), 0, frame.columns, &marked);
        }
    }
    if (!MakeStrips(marked, last, frame, search.dropped, search.maxStripColumns, &candidate.strips)) return candidate;

    for (int row = overlap.first; row < overlap.end; ++row) {
        const uint8_t* pixels = frame.Row(row);
        const uint8_t* inPlace = last.Row(row);
        const uint8_t* moved = last.Row(row + move);
        ForColumnsOutside(&candidate.strips, 0, frame.columns, 1, [&](int first, int end) {
            for (int column = first; column < end; ++column) {
                const bool changed = Disagree(pixels[column], inPlace[column]);
                candidate.evidence += changed && !Disagree(pixels[column], moved[column]);
            }
        });
    }
    for (const ColumnSpan& span : candidate.strips.spans) candidate.stripColumns += span.end - span.first;
    candidate.move = move;
    candidate.found = candidate.evidence > 0;
    return candidate;
}

// Whether, with the strips left out, no rival of `move` (0: the frames
// standing still) explains the rows that changed in place: otherwise the
// strips are what tells the moves apart, page content rather than something
// that changes on its own (line numbers beside words that repeat).
bool OnlyMoveBesideStrips(const StripSearch& search, const ColumnStrips& strips, int move) {
    MoveSearch beside;
    beside.top = search.all.first;
    beside.fixedTop = search.differing.first;
    beside.fixedBottom = search.differing.end;
    beside.bottom = search.all.end;
    beside.minOverlap = search.minOverlap;
    beside.strips = &strips;
    const int fixedRows = move == 0 ? beside.bottom - beside.top
                                    : FixedRowsUnder(beside, ContentRows(search.last, search.frame, beside, move));
    return !AnotherMoveExplains(search.last, search.frame, beside, move, fixedRows);
}

// The grey of a 32-bit pixel: (299 red + 587 green + 114 blue) / 1000.
uint8_t GreyOf(const uint8_t* bgra) {
    uint32_t pixel;
    std::memcpy(&pixel, bgra, 4);
    const uint32_t weighted = 299 * (pixel >> 16 & 0xFF) + 587 * (pixel >> 8 & 0xFF) + 114 * (pixel & 0xFF);
    // weighted / 1000, exact for every weighted sum of 8-bit values.
    return static_cast<uint8_t>(static_cast<uint64_t>(weighted) * 4294968u >> 32);
}

constexpr uint64_t kHashSeed = 0xCBF29CE484222325ull;
constexpr uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;

// Folds grey columns from .. to - 1 into `hash` eight at a time; `flat`
// stays true while they all equal `first`.
void HashGreyRun(const uint8_t* grey, int from, int to, uint64_t* hash, int* first, bool* flat) {
    if (from >= to) return;
    if (*first < 0) *first = grey[from];
    const uint64_t same = 0x0101010101010101ull * static_cast<uint64_t>(*first);
    int column = from;
    for (; column + 8 <= to; column += 8) {
        uint64_t word;
        std::memcpy(&word, grey + column, 8);
        *hash = (*hash ^ word) * kHashFactor;
        *hash ^= *hash >> 29;
        *flat = *flat && word == same;
    }
    for (; column < to; ++column) {
        *hash = (*hash ^ grey[column]) * kHashFactor;
        *flat = *flat && grey[column] == *first;
    }
}

// Hashes of a grey row, whole and per band, and whether each is one flat
// grey (strips left out).
void HashGreyRow(const uint8_t* grey, int columns, const ColumnStrips* strips, uint64_t* hashes, uint8_t* flats) {
    const int bands = kRowParts - 1;
    uint64_t whole = kHashSeed;
    int wholeFirst = -1;
    bool wholeFlat = true;
    for (int band = 0; band < bands; ++band) {
        uint64_t hash = kHashSeed;
        int first = -1;
        bool flat = true;
        ForColumnsOutside(strips, band * columns / bands, (band + 1) * columns / bands, 1,
                          [&](int from, int to) { HashGreyRun(grey, from, to, &hash, &first, &flat); });
        hashes[band + 1] = hash;
        flats[band + 1] = flat;
        whole = RowPairHash(whole, hash);
        if (first < 0) continue;
        wholeFlat = wholeFlat && flat && (wholeFirst < 0 || first == wholeFirst);
        wholeFirst = first;
    }
    hashes[0] = whole;
    flats[0] = wholeFlat;
}

}  // namespace

void HashRows(const GreyFrame& frame, const ColumnStrips* strips, RowHashes* rows) {
    rows->partHashes.resize(static_cast<size_t>(frame.rows) * kRowParts);
    rows->partFlat.resize(rows->partHashes.size());
    for (int row = 0; row < frame.rows; ++row) {
        const size_t index = static_cast<size_t>(row) * kRowParts;
        HashGreyRow(frame.Row(row), frame.columns, strips, &rows->partHashes[index], &rows->partFlat[index]);
    }
    rows->sortedPairs.resize(kRowParts);
    for (int part = 0; part < kRowParts; ++part) {
        std::vector<std::pair<uint64_t, int>>& sorted = rows->sortedPairs[part];
        sorted.clear();
        for (int row = 0; row + 1 < frame.rows; ++row) sorted.emplace_back(rows->Pair(row, part), row);
        std::sort(sorted.begin(), sorted.end());
    }
}

int RowHashes::RowOfPairShownOnce(int part, uint64_t hash) const {
    const std::vector<std::pair<uint64_t, int>>& sorted = sortedPairs[part];
    const auto first = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(hash, -1));
    if (first == sorted.end() || first->first != hash) return -1;
    const auto next = first + 1;
    return next != sorted.end() && next->first == hash ? -1 : first->second;
}

uint64_t RowPairHash(uint64_t upper, uint64_t lower) {
    return (upper ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull + lower;
}

void PlacedRows::Rebuild(const uint8_t* image, int width, int rows, const ColumnStrips* strips) {
    parts_.assign(static_cast<size_t>(rows) * kRowParts, 0);
    counts_.clear();
    std::vector<uint8_t> grey(static_cast<size_t>(width + 1) / 2);
    uint8_t flats[kRowParts];
    for (int row = 0; row < rows; ++row) {
        const uint8_t* pixels = image + static_cast<size_t>(row) * width * 4;
        for (size_t column = 0; column < grey.size(); ++column) grey[column] = GreyOf(pixels + column * 8);
        HashGreyRow(grey.data(), static_cast<int>(grey.size()), strips, &parts_[static_cast<size_t>(row) * kRowParts],
                    flats);
    }
    CountPairs(0, rows, 1);
}

void PlacedRows::Replace(int first, int end, const uint64_t* parts) {
    const int known = Rows();
    // Rows the overlap of a move rewrites mostly hold what they held.
    for (int row = first; row < std::min(end, known);) {
        auto changed = [&](int at) {
            return !std::equal(parts + static_cast<size_t>(at - first) * kRowParts,
                               parts + static_cast<size_t>(at - first + 1) * kRowParts,
                               parts_.begin() + static_cast<ptrdiff_t>(at) * kRowParts);
        };
        if (!changed(row)) {
            ++row;
            continue;
        }
        int runEnd = row + 1;
        while (runEnd < std::min(end, known) && changed(runEnd)) ++runEnd;
        CountPairs(row - 1, runEnd, -1);
        std::copy(parts + static_cast<size_t>(row - first) * kRowParts, parts + static_cast<size_t>(runEnd - first) * kRowParts,
                  parts_.begin() + static_cast<ptrdiff_t>(row) * kRowParts);
        CountPairs(row - 1, runEnd, 1);
        row = runEnd;
    }
    if (end <= known) return;
    const int appended = std::max(first, known);
    parts_.insert(parts_.end(), parts + static_cast<size_t>(appended - first) * kRowParts,
                  parts + static_cast<size_t>(end - first) * kRowParts);
    CountPairs(known - 1, end, 1);
}

void PlacedRows::Insert(int at, int count, const uint64_t* parts) {
    CountPairs(at - 1, at, -1);
    parts_.insert(parts_.begin() + static_cast<ptrdiff_t>(at) * kRowParts, parts, parts + static_cast<size_t>(count) * kRowParts);
    CountPairs(at - 1, at + count, 1);
}

int PlacedRows::Count(int part, uint64_t pairHash) const {
    const auto found = counts_.find(Key(part, pairHash));
    return found == counts_.end() ? 0 : found->second;
}

void PlacedRows::CountPairs(int first, int end, int change) {
    for (int row = std::max(0, first); row < std::min(end, Rows() - 1); ++row) {
        for (int part = 0; part < kRowParts; ++part) {
            const size_t index = static_cast<size_t>(row) * kRowParts + part;
            const uint64_t key = Key(part, RowPairHash(parts_[index], parts_[index + kRowParts]));
            if ((counts_[key] += change) == 0) counts_.erase(key);
        }
    }
}

int SmallChangeEnd(const StitchFrame& a, const StitchFrame& b, int first, int end, uint16_t skippedBands, int maxRows,
                   int maxColumns, PixelBox* box, const ColumnStrips* strips) {
    *box = PixelBox();
    for (int row = first; row < end; ++row) {
        const uint8_t* pixelA = a.Row(row);
        const uint8_t* pixelB = b.Row(row);
        if (std::memcmp(pixelA, pixelB, static_cast<size_t>(a.width) * 4) == 0) continue;
        PixelBox grown = *box;
        ForColumnsOutside(strips, 0, a.width, 2, [&](int begin, int stop) {
            for (int x = begin; x < stop; ++x) {
                if (std::memcmp(pixelA + x * 4, pixelB + x * 4, 3) == 0 ||
                    HasBand(skippedBands, BandOfGreyColumn(a.width, x / 2))) {
                    continue;
                }
                if (grown.IsEmpty()) {
                    grown = {row, row + 1, x, x + 1};
                    continue;
                }
                grown.endRow = row + 1;
                grown.firstColumn = std::min(grown.firstColumn, x);
                grown.endColumn = std::max(grown.endColumn, x + 1);
            }
        });
        if (grown.endRow - grown.firstRow > maxRows || grown.endColumn - grown.firstColumn > maxColumns) return row;
        *box = grown;
    }
    return end;
}

namespace {

// Whether pixel columns first .. end - 1 of a row hold more than one colour.
bool RowSpanHasContent(const uint8_t* row, int first, int end) {
    for (int x = first + 1; x < end; ++x) {
        if (std::memcmp(row + x * 4, row + first * 4, 3) != 0) return true;
    }
    return false;
}

// Whether rows of `b`, `shift` rows from each row of the box in `a`, show the
// box's pixels. Rows the shift takes beyond `b` are not checked; those
// checked must be half the box's rows or more, and a few of them must hold
// more than one colour (a flat row shows anywhere).
bool BoxShownShifted(const StitchFrame& a, const StitchFrame& b, const PixelBox& box, int shift) {
    const size_t offset = static_cast<size_t>(box.firstColumn) * 4;
    const size_t bytes = static_cast<size_t>(box.endColumn - box.firstColumn) * 4;
    const int first = std::max(box.firstRow, -shift), end = std::min(box.endRow, b.height - shift);
    if ((end - first) * 2 < box.endRow - box.firstRow) return false;
    int contentRows = 0;
    for (int row = first; row < end; ++row) {
        if (!BytesAgree(a.Row(row) + offset, b.Row(row + shift) + offset, bytes)) return false;
        contentRows += RowSpanHasContent(a.Row(row), box.firstColumn, box.endColumn);
    }
    return contentRows >= kMovedContentRows;
}

}  // namespace

bool ChangeShowsRowsMoved(const StitchFrame& a, const StitchFrame& b, const PixelBox& box) {
    if (box.IsEmpty()) return false;
    for (int distance = 1; distance < a.height; ++distance) {
        for (const int shift : {distance, -distance}) {
            if (BoxShownShifted(a, b, box, shift) || BoxShownShifted(b, a, box, shift)) return true;
        }
    }
    return false;
}

uint16_t BandsOfColumns(int width, int first, int end) {
    uint16_t bands = 0;
    if (end <= first) return bands;
    for (int band = BandOfGreyColumn(width, first / 2); band <= BandOfGreyColumn(width, (end - 1) / 2); ++band) {
        bands = static_cast<uint16_t>(bands | (1u << band));
    }
    return bands;
}

bool PixelRowsAgreeBeside(const uint8_t* a, const uint8_t* b, int width, const ColumnStrips& strips,
                          uint16_t skippedBands) {
    if (skippedBands == 0) return PixelRowsAgree(a, b, width, strips);
    const GreyBands bands = GreyBandsOf(width);
    bool agree = true;
    for (int band = 0; band < bands.count && agree; ++band) {
        if (HasBand(skippedBands, band)) continue;
        const int end = band == bands.count - 1 ? bands.columns : (band + 1) * bands.columnsPerBand;
        ForColumnsOutside(&strips, 2 * band * bands.columnsPerBand, std::min(width, 2 * end), 2, [&](int first, int last) {
            agree = agree && BytesAgree(a + first * 4, b + first * 4, static_cast<size_t>(last - first) * 4);
        });
    }
    return agree;
}

bool BytesAgree(const uint8_t* a, const uint8_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (Disagree(a[i], b[i])) return false;
    }
    return true;
}

bool PixelRowsAgree(const uint8_t* a, const uint8_t* b, int width, const ColumnStrips& strips) {
    bool agree = true;
    ForColumnsOutside(&strips, 0, width, 2, [&](int first, int end) {
        agree = agree && BytesAgree(a + first * 4, b + first * 4, static_cast<size_t>(end - first) * 4);
    });
    return agree;
}

bool PixelRowsEqual(const uint8_t* a, const uint8_t* b, int width, const ColumnStrips& strips) {
    bool equal = true;
    ForColumnsOutside(&strips, 0, width, 2, [&](int first, int end) {
        equal = equal && std::memcmp(a + first * 4, b + first * 4, static_cast<size_t>(end - first) * 4) == 0;
    });
    return equal;
}

void ToGreyFrame(const StitchFrame& frame, GreyFrame* grey) {
    const GreyBands bands = GreyBandsOf(frame.width);
    grey->columns = bands.columns;
    grey->rows = frame.height;
    grey->bands = bands.count;
    grey->bandColumns = bands.columnsPerBand;
    grey->grey.resize(static_cast<size_t>(grey->rows) * grey->columns);
    grey->bandSums.resize(static_cast<size_t>(grey->rows) * grey->bands);
    for (int row = 0; row < frame.height; ++row) {
        const uint8_t* pixel = frame.Row(row);
        uint8_t* target = grey->grey.data() + static_cast<size_t>(row) * grey->columns;
        for (int column = 0; column < grey->columns; ++column, pixel += 8) {
            target[column] = GreyOf(pixel);
        }
        uint32_t* sums = grey->bandSums.data() + static_cast<size_t>(row) * grey->bands;
        for (int band = 0; band < grey->bands; ++band) {
            uint32_t sum = 0;
            const int start = grey->BandStart(band);
            for (int column = start; column < start + grey->bandColumns; ++column) sum += target[column];
            sums[band] = sum;
        }
    }
}

RowUnderMove ExplainFixedRow(const RowsMatch& rowsMatch, RowSpan content, int row, int move) {
    bool checked = false;
    if (Contains(content, row + move)) {
        if (!rowsMatch(row, row + move)) return RowUnderMove::kContradicted;
        checked = true;
    }
    if (Contains(content, row - move)) {
        if (!rowsMatch(row - move, row)) return RowUnderMove::kContradicted;
        checked = true;
    }
    return checked ? RowUnderMove::kExplained : RowUnderMove::kUnchecked;
}

namespace {

// The moves under which at least `needed` rows of the new frame start a pair
// of rows (not both flat, whole or in a band) that it shows once and that
// the last frame shows once, that many rows further.
std::vector<int> MovesLiningUpPairsShownOnce(const RowHashes& last, const RowHashes& frame, int needed) {
    struct Lined {
        int rows = 0;
        int lastRow = -1;
    };
    std::unordered_map<int, Lined> lined;
    std::vector<int> moves;
    const int rows = frame.Rows();
    for (int row = 0; row + 1 < rows; ++row) {
        for (int part = 0; part < kRowParts; ++part) {
            if (frame.PartFlat(row, part) && frame.PartFlat(row + 1, part)) continue;
            const uint64_t hash = frame.Pair(row, part);
            const int lastRow = last.RowOfPairShownOnce(part, hash);
            if (lastRow < 0 || !frame.PairShownOnce(part, hash)) continue;
            Lined& move = lined[lastRow - row];
            if (move.lastRow == row) continue;
            move.lastRow = row;
            if (++move.rows == needed) moves.push_back(lastRow - row);
            // A whole pair shown once in the last frame holds each of its
            // bands' pairs: those shown once there line up the same move.
            if (part == 0) break;
        }
    }
    return moves;
}

}  // namespace

MoveMatch FindContentMove(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search) {
    if (!SameShape(last, frame)) return MoveMatch();
    const int minOverlap = std::max(1, search.minOverlap);
    RowHashes lastOwn, frameOwn;
    if (search.lastRows == nullptr) HashRows(last, search.strips, &lastOwn);
    if (search.frameRows == nullptr) HashRows(frame, search.strips, &frameOwn);
    const RowHashes& lastRows = search.lastRows != nullptr ? *search.lastRows : lastOwn;
    const RowHashes& frameRows = search.frameRows != nullptr ? *search.frameRows : frameOwn;
    PartBands partBands;
    BandsOfParts(frame, &partBands);
    const int largest = search.bottom - search.top - minOverlap;
    // A move the page cannot have made (against the way of every notch, or
    // beyond the frames) is never tried.
    auto possible = [&](int move) {
        return move != 0 && std::abs(move) <= largest && static_cast<int64_t>(move) * search.onlyWay >= 0;
    };
    auto examine = [&](int move, bool* rests) {
        MoveMatch match;
        RowSpan content;
        const MoveTrial trial = TryMoveOverContent(last, frame, search, move, minOverlap, &content);
        if (!trial.qualifies) return match;
        match.found = true;
        match.move = move;
        match.mismatches = trial.mismatches;
        match.content = content;
        match.overlapRows = trial.overlap.end - trial.overlap.first;
        match.fixedRows = FixedRowsUnder(search, content);
        *rests = RestsOnRowsShownOnce(lastRows, frameRows, search, partBands, trial.overlap, move, kWitnessPairs);
        return match;
    };
    MoveMatch agreeing, resting;  // the last move found of each kind
    int agreeingCount = 0, restingCount = 0;
    auto tryMove = [&](int move) {
        bool rests = false;
        const MoveMatch match = examine(move, &rests);
        if (!match.found) return;
        ++agreeingCount;
        agreeing = match;
        if (rests) {
            ++restingCount;
            resting = match;
        }
    };
    // Only a move that lines up pairs each frame shows once can rest on them:
    // those are tried first, and all moves only when none does.
    const std::vector<int> lined = MovesLiningUpPairsShownOnce(lastRows, frameRows, kWitnessPairs);
    for (const int move : lined) {
        if (possible(move)) tryMove(move);
    }
    auto tryUntried = [&](int move) {
        if (agreeingCount < 2 && possible(move) && std::find(lined.begin(), lined.end(), move) == lined.end()) {
            tryMove(move);
        }
    };
    for (int distance = 1; distance <= largest && restingCount == 0 && agreeingCount < 2; ++distance) {
        tryUntried(distance);
        tryUntried(-distance);
    }
    // A move that lines up rows shown once is proven, unless another does
    // too. Else a move the way of the scroll is proven when it alone
    // explains the frames, the rows they share under it show nowhere else in
    // the new frame, and one pair of them is shown once.
    if (restingCount == 1) return resting;
    const bool wayOfTheScroll = search.direction == 0 || static_cast<int64_t>(agreeing.move) * search.direction > 0;
    if (restingCount == 0 && agreeingCount == 1 && wayOfTheScroll) {
        const RowSpan overlap = OverlapOf(agreeing.content, agreeing.move);
        if (OverlapShownOnceInFrame(frameRows, search, overlap, agreeing.move) &&
            RestsOnRowsShownOnce(lastRows, frameRows, search, partBands, overlap, agreeing.move, 1)) {
            return agreeing;
        }
    }
    // The pixels leave more than one move, or one their rules do not prove
    // (rows alike): the move the caller expects picks one, when only one
    // lies within its slack.
    MoveMatch picked;
    picked.ambiguous = agreeingCount > 1 || (agreeingCount == 1 && wayOfTheScroll);
    if (agreeingCount == 0 || search.expectedSlack < 0) return picked;
    // Moved further than the frames reach: what they share is no overlap.
    if (std::abs(search.expectedMove) - search.expectedSlack > largest) return MoveMatch();
    int pickedCount = 0;
    const int step = std::max(1, search.expectedStep);
    const int lowest = search.expectedMove - search.expectedSlack;
    const int remainder = ((lowest % step) + step) % step;
    for (int move = remainder == 0 ? lowest : lowest + step - remainder;
         move <= search.expectedMove + search.expectedSlack && pickedCount < 2; move += step) {
        bool rests = false;
        const MoveMatch match = possible(move) ? examine(move, &rests) : MoveMatch();
        if (!match.found) continue;
        ++pickedCount;
        picked = match;
    }
    if (pickedCount == 1) return picked;
    MoveMatch none;
    none.ambiguous = true;
    return none;
}

namespace {

// Whether an overlay, margins included, is no larger than a region found
// alone may be.
bool IsOverlaySized(const FixedOverlay& overlay, const GreyFrame& frame, int maxRows, int margin) {
    int bands = 0;
    for (uint16_t rest = overlay.bands; rest != 0; rest &= static_cast<uint16_t>(rest - 1)) ++bands;
    const int widestBands = (frame.columns / kOverlayWidthShare + margin) / std::max(1, frame.bandColumns) + 2;
    return bands <= widestBands && overlay.rows.end - overlay.rows.first <= maxRows + 2 * margin;
}

// Pieces of one button (its rim, its icon) found apart, with their margins
// overlapping, become one overlay, as far as it stays no larger than one.
void MergeTouchingOverlays(const GreyFrame& frame, int maxRows, int margin, std::vector<FixedOverlay>* overlays) {
    for (size_t i = 0; i < overlays->size(); ++i) {
        for (size_t j = i + 1; j < overlays->size();) {
            const FixedOverlay& kept = (*overlays)[i];
            const FixedOverlay& other = (*overlays)[j];
            const bool touching = (kept.bands & other.bands) != 0 && other.rows.first <= kept.rows.end &&
                                  kept.rows.first <= other.rows.end;
            FixedOverlay merged;
            merged.rows = {std::min(kept.rows.first, other.rows.first), std::max(kept.rows.end, other.rows.end)};
            merged.bands = static_cast<uint16_t>(kept.bands | other.bands);
            if (!touching || !IsOverlaySized(merged, frame, maxRows, margin)) {
                ++j;
                continue;
            }
            (*overlays)[i] = merged;
            overlays->erase(overlays->begin() + static_cast<ptrdiff_t>(j));
            j = i + 1;
        }
    }
}

// The overlay over a box of grey columns and rows, `margin` pixels more
// all round, within rows top .. bottom - 1.
FixedOverlay OverlayAround(const GreyFrame& frame, const PixelBox& box, int top, int bottom, int margin) {
    FixedOverlay overlay;
    // The margin is in pixels; grey columns are every other pixel.
    const int firstBand = std::max(0, box.firstColumn - margin / 2) / frame.bandColumns;
    const int lastBand = std::min(frame.bands - 1, (box.endColumn - 1 + margin / 2) / frame.bandColumns);
    for (int band = firstBand; band <= lastBand; ++band) {
        overlay.bands = static_cast<uint16_t>(overlay.bands | (1u << band));
    }
    overlay.rows = {std::max(top, box.firstRow - margin), std::min(bottom, box.endRow + margin)};
    return overlay;
}

// The box of the pixels of the new frame's rows search.fixedTop ..
// fixedBottom - 1 that stay in place and that a move explains in neither
// frame: the new frame does not show them `move` rows further in the last,
// nor the last frame `move` rows nearer in the new. Rows alike that line up
// in place are explained by a move a whole number of them; a button is not,
// in either frame.
PixelBox StayingBoxUnexplainedBy(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int move) {
    PixelBox box;
    for (int row = search.fixedTop; row < search.fixedBottom; ++row) {
        const bool lastShown = row + move >= 0 && row + move < frame.rows;
        const bool frameShown = row - move >= 0 && row - move < frame.rows;
        if (!lastShown && !frameShown) continue;
        const uint8_t* pixels = frame.Row(row);
        const uint8_t* inPlace = last.Row(row);
        ForColumnsOutside(search.strips, 0, frame.columns, 1, [&](int first, int end) {
            for (int column = first; column < end; ++column) {
                if (Disagree(pixels[column], inPlace[column])) continue;
                if (lastShown && !Disagree(pixels[column], last.Row(row + move)[column])) continue;
                if (frameShown && !Disagree(inPlace[column], frame.Row(row - move)[column])) continue;
                box = box.IsEmpty() ? PixelBox{row, row + 1, column, column + 1}
                                    : PixelBox{box.firstRow, row + 1, std::min(box.firstColumn, column),
                                               std::max(box.endColumn, column + 1)};
            }
        });
    }
    return box;
}

}  // namespace

bool FindOverlayUnderALinedMove(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int maxRows,
                                int margin, std::vector<FixedOverlay>* overlays) {
    overlays->clear();
    if (!SameShape(last, frame) || search.lastRows == nullptr || search.frameRows == nullptr) return false;
    std::vector<FixedOverlay> cellOverlays;
    bool cellsLookedAt = false;
    for (const int move : MovesLiningUpPairsShownOnce(*search.lastRows, *search.frameRows, kWitnessPairs)) {
        if (move == 0 || static_cast<int64_t>(move) * search.onlyWay < 0) continue;
        const PixelBox box = StayingBoxUnexplainedBy(last, frame, search, move);
        if (box.IsEmpty()) continue;
        const FixedOverlay overlay = OverlayAround(frame, box, search.top, search.bottom, margin);
        if ((box.endColumn - box.firstColumn) * kOverlayWidthShare > frame.columns ||
            !IsOverlaySized(overlay, frame, maxRows, margin)) {
            continue;
        }
        // Where its cells stand out, FindFixedOverlays found it already.
        if (!cellsLookedAt) {
            FindFixedOverlays(last, frame, search.fixedTop, search.fixedBottom, maxRows, margin, &cellOverlays,
                              search.strips);
            cellsLookedAt = true;
        }
        const FixedOverlay inner = OverlayAround(frame, box, search.top, search.bottom, 0);
        const bool shownByCells = std::any_of(cellOverlays.begin(), cellOverlays.end(), [&](const FixedOverlay& cells) {
            return cells.rows.first <= inner.rows.first && inner.rows.end <= cells.rows.end &&
                   (inner.bands & ~cells.bands) == 0;
        });
        if (shownByCells) continue;
        overlays->push_back(overlay);
        return true;
    }
    return false;
}

bool FindFixedOverlays(const GreyFrame& last, const GreyFrame& frame, int top, int bottom, int maxRows, int margin,
                       std::vector<FixedOverlay>* overlays, const ColumnStrips* strips) {
    overlays->clear();
    if (frame.bands <= 0 || bottom - top < 2) return false;
    CellGrid grid = MarkOverlayCells(last, frame, top, bottom);
    // A scroll bar's arrows stay in place too; its strip is left out already.
    if (strips != nullptr) {
        for (const ColumnSpan& span : strips->spans) {
            for (int cell = span.first / kCellColumns; cell * kCellColumns < span.end && cell < grid.width; ++cell) {
                for (int block = 0; block < grid.blocks; ++block) grid.marked[static_cast<size_t>(block) * grid.width + cell] = 0;
            }
        }
    }
    for (size_t start = 0; start < grid.marked.size(); ++start) {
        if (!grid.marked[start]) continue;
        const CellBox box = TakeCluster(&grid, static_cast<int>(start));
        const int firstColumn = box.firstCell * kCellColumns;
        const int endColumn = std::min(frame.columns, (box.lastCell + 1) * kCellColumns);
        const bool isSmall = (endColumn - firstColumn) * kOverlayWidthShare <= frame.columns &&
                             (box.lastBlock - box.firstBlock + 1) * kCellRows <= maxRows;
        if (!isSmall) continue;
        const PixelBox cells = {top + box.firstBlock * kCellRows, top + (box.lastBlock + 1) * kCellRows, firstColumn,
                                endColumn};
        overlays->push_back(OverlayAround(frame, cells, top, bottom, margin));
    }
    MergeTouchingOverlays(frame, maxRows, margin, overlays);
    return !overlays->empty();
}

void MarkOverlayBands(const std::vector<FixedOverlay>& overlays, int rows, std::vector<uint16_t>* bandsPerRow) {
    bandsPerRow->assign(rows, 0);
    for (const FixedOverlay& overlay : overlays) {
        for (int row = overlay.rows.first; row < overlay.rows.end; ++row) {
            (*bandsPerRow)[row] = static_cast<uint16_t>((*bandsPerRow)[row] | overlay.bands);
        }
    }
}

bool OverlayHidesOnlyWhatStays(const GreyFrame& last, const GreyFrame& frame, const FixedOverlay& overlay, int move,
                               const ColumnStrips* strips) {
    int64_t compared = 0, unexplained = 0;
    // Row `row` of the new frame is compared with row `row + move` of the
    // last; the overlay covers either.
    const RowSpan covered = overlay.rows;
    const int first = std::max({0, -move, std::min(covered.first, covered.first - move)});
    const int end = std::min({frame.rows, frame.rows - move, std::max(covered.end, covered.end - move)});
    for (int row = first; row < end; ++row) {
        if (!Contains(covered, row) && !Contains(covered, row + move)) continue;
        const uint8_t* pixels = frame.Row(row);
        const uint8_t* moved = last.Row(row + move);
        const uint8_t* lastInPlace = last.Row(row);
        const uint8_t* frameMoved = frame.Row(row + move);
        for (int band = 0; band < frame.bands; ++band) {
            if (!HasBand(overlay.bands, band)) continue;
            ForColumnsOutside(strips, frame.BandStart(band), frame.BandEnd(band), 1, [&](int begin, int end) {
                for (int column = begin; column < end; ++column) {
                    ++compared;
                    unexplained += Disagree(pixels[column], moved[column]) &&
                                   Disagree(pixels[column], lastInPlace[column]) &&
                                   Disagree(moved[column], frameMoved[column]);
                }
            });
        }
    }
    return unexplained * kMismatchShare <= compared;
}

namespace {

// The strips as FindChangingStrips finds them, the page's rows taken from
// the bands that changed, or, `underMove`, under each move where those
// bands do not tell them (false when they do).
bool FindStripsBesideThePage(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search,
                             int maxStripColumns, bool underMove, ColumnStrips* strips) {
    if (!SameShape(last, frame)) return false;
    const int dropped = frame.bands / kStripWidthShare;
    if (dropped == 0 || search.bottom - search.top < 2) return false;
    const int minOverlap = std::max(1, search.minOverlap);
    const RowSpan all = {search.top, search.bottom};
    const BandChanges changes = FindBandChanges(last, frame, all);
    RowSpan changed = ChangedRows(changes, frame.bands, dropped, all, minOverlap);
    const RowSpan differing = RowsChangedInPlace(changes, frame.bands, all);
    // Where the page changes in a few bands only (narrow lines of text, a
    // label among rows alike), the bands that changed leave all rows, a
    // fixed header among them, or miss most of the page's rows (those of a
    // thumb beside them are what they take).
    const RowSpan besideSide =
        underMove ? RowsChangedBesideTheSide(last, frame, search, all, maxStripColumns) : RowSpan();
    const bool allRows = changed.first == all.first && changed.end == all.end;
    const bool missesMost = (changed.end - changed.first) * 2 < besideSide.end - besideSide.first;
    const bool pageRowsUnderMove = underMove && besideSide.end > besideSide.first && (allRows || missesMost);
    if (underMove && !pageRowsUnderMove) return false;
    if (pageRowsUnderMove) changed = all;
    const StripSearch stripSearch = {last,       frame,   all,        changed,           differing,
                                     minOverlap, dropped, maxStripColumns, pageRowsUnderMove, besideSide,
                                     ColumnsOfChangedBands(changes, frame)};
    // The move whose rest shows it best wins; then the one with the fewest
    // columns in strips; then the first in the order of FindContentMove.
    StripCandidate best;
    auto tryMove = [&](int move) {
        StripCandidate candidate = ExamineMove(stripSearch, move);
        if (!candidate.found) return;
        if (best.found && (candidate.evidence < best.evidence ||
                           (candidate.evidence == best.evidence && candidate.stripColumns >= best.stripColumns))) {
            return;
        }
        best = std::move(candidate);
    };
    const int largest = stripSearch.changed.end - stripSearch.changed.first - minOverlap;
    if (search.direction != 0) {
        for (int distance = 1; distance <= largest; ++distance) tryMove(search.direction * distance);
        for (int distance = 1; distance <= largest && !best.found; ++distance) tryMove(-search.direction * distance);
    } else {
        for (int distance = 1; distance <= largest; ++distance) {
            tryMove(distance);
            tryMove(-distance);
        }
    }
    // Rows alike line up under moves a whole number of them apart, the
    // shorter over more rows, so it may win and have a rival: then, of the
    // moves the way of the scroll that line up pairs of rows shown once and
    // have none, the one whose rest shows it best shows the strips.
    if (best.found && search.lastRows != nullptr && search.frameRows != nullptr &&
        !OnlyMoveBesideStrips(stripSearch, best.strips, best.move)) {
        StripCandidate lined;
        for (const int move : MovesLiningUpPairsShownOnce(*search.lastRows, *search.frameRows, kWitnessPairs)) {
            if (move == 0 || static_cast<int64_t>(move) * search.direction < 0) continue;
            StripCandidate candidate = ExamineMove(stripSearch, move);
            if (candidate.found && candidate.evidence > lined.evidence &&
                OnlyMoveBesideStrips(stripSearch, candidate.strips, move)) {
                lined = std::move(candidate);
            }
        }
        if (lined.found) best = std::move(lined);
    }
    if (best.found) {
        if (!OnlyMoveBesideStrips(stripSearch, best.strips, best.move)) return false;
        *strips = std::move(best.strips);
        return true;
    }
    return false;
}

}  // namespace

bool FindChangingStrips(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int maxStripColumns,
                        ColumnStrips* strips) {
    return FindStripsBesideThePage(last, frame, search, maxStripColumns, false, strips) ||
           FindStripsBesideThePage(last, frame, search, maxStripColumns, true, strips);
}
