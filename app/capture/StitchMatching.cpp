#include "app/capture/StitchMatching.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTolerance = 8;         // grey levels (or bytes) within which two pixels agree
constexpr int kMismatchShare = 1024;  // at most one compared pixel in this many may disagree
constexpr int kCellRows = 8;          // rows and grey columns per cell when fixed overlays are looked for
constexpr int kCellColumns = 8;
constexpr int kEdgeStep = 32;         // grey step between two rows that makes an edge
constexpr int kEdgesPerCell = 4;      // fixed edge pixels that mark a cell
constexpr int kOverlayMovedShare = 16; // at most one pixel in this many of an overlay cell differs in place
constexpr int kOverlayWidthShare = 4; // an overlay is at most a quarter of the frame wide
constexpr int kSpreadRows = 16;       // rows between those compared first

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

// A lower bound of the disagreeing pixels under a move, from the band sums
// alone: pixels that agree move a band's sum by at most the tolerance each,
// so any larger difference needs that many disagreeing pixels. Bands under
// an overlay tell nothing. Stops once the bound exceeds `limit`.
int64_t MismatchBound(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, RowSpan overlap,
                      int move, int64_t limit) {
    const int64_t slack = static_cast<int64_t>(frame.bandColumns) * kTolerance;
    const int64_t largestStep = 255 - kTolerance;
    int64_t bound = 0;
    ForRowsSpread(overlap, [&](int row) {
        const uint32_t* sums = frame.Sums(row);
        const uint32_t* lastSums = last.Sums(row + move);
        const uint16_t overlays = OverlayBandsAt(search, row, move);
        for (int band = 0; band < frame.bands; ++band) {
            if (HasBand(overlays, band)) continue;
            const int64_t excess = std::llabs(static_cast<int64_t>(sums[band]) - lastSums[band]) - slack;
            if (excess > 0) bound += (excess + largestStep - 1) / largestStep;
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
// for those under an overlay.
int64_t RowMismatches(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int row, int move) {
    const uint8_t* pixels = frame.Row(row);
    const uint8_t* moved = last.Row(row + move);
    const uint16_t overlays = OverlayBandsAt(search, row, move);
    if (!overlays) return CountDisagreeing(pixels, moved, 0, frame.columns);
    int64_t count = 0;
    for (int band = 0; band < frame.bands; ++band) {
        if (HasBand(overlays, band)) continue;
        count += CountDisagreeing(pixels, moved, frame.BandStart(band), frame.BandEnd(band));
    }
    return count;
}

// The rows that hold content under a move: those between the fixed parts,
// widened over the rows in place that the move explains or cannot check.
RowSpan ContentRows(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int move) {
    const RowsMatch greyRowsMatch = [&](int frameRow, int lastRow) {
        return RowMismatches(last, frame, search, frameRow, lastRow - frameRow) == 0;
    };
    RowSpan rows = {search.fixedTop, search.fixedBottom};
    while (rows.first > search.top &&
           ExplainFixedRow(greyRowsMatch, rows, rows.first - 1, move) != RowUnderMove::kContradicted) {
        --rows.first;
    }
    while (rows.end < search.bottom &&
           ExplainFixedRow(greyRowsMatch, rows, rows.end, move) != RowUnderMove::kContradicted) {
        ++rows.end;
    }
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

}  // namespace

bool BytesAgree(const uint8_t* a, const uint8_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (Disagree(a[i], b[i])) return false;
    }
    return true;
}

void ToGreyFrame(const StitchFrame& frame, GreyFrame* grey) {
    grey->columns = (frame.width + 1) / 2;
    grey->rows = frame.height;
    grey->bands = std::min(GreyFrame::kMaxBands, grey->columns);
    grey->bandColumns = grey->bands > 0 ? grey->columns / grey->bands : 0;
    grey->grey.resize(static_cast<size_t>(grey->rows) * grey->columns);
    grey->bandSums.resize(static_cast<size_t>(grey->rows) * grey->bands);
    for (int row = 0; row < frame.height; ++row) {
        const uint8_t* pixel = frame.Row(row);
        uint8_t* target = grey->grey.data() + static_cast<size_t>(row) * grey->columns;
        for (int column = 0; column < grey->columns; ++column, pixel += 8) {
            uint32_t bgra;
            std::memcpy(&bgra, pixel, 4);
            const uint32_t weighted = 299 * (bgra >> 16 & 0xFF) + 587 * (bgra >> 8 & 0xFF) + 114 * (bgra & 0xFF);
            // weighted / 1000, exact for every weighted sum of 8-bit values.
            target[column] = static_cast<uint8_t>(static_cast<uint64_t>(weighted) * 4294968u >> 32);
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

MoveMatch FindContentMove(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search) {
    MoveMatch best;
    if (frame.columns <= 0 || frame.columns != last.columns || frame.rows != last.rows) return best;
    const int minOverlap = std::max(1, search.minOverlap);
    // Smaller moves come first: a larger one must then do strictly better to
    // win, which the band sums mostly rule out at once.
    auto tryMove = [&](int move) {
        const RowSpan content = ContentRows(last, frame, search, move);
        const RowSpan overlap = OverlapOf(content, move);
        if (overlap.end - overlap.first < minOverlap) return;
        const int fixedRows = content.first - search.top + search.bottom - content.end;
        int64_t limit = static_cast<int64_t>(overlap.end - overlap.first) * frame.columns / kMismatchShare;
        if (best.found) {
            limit = std::min(limit, fixedRows < best.fixedRows ? best.mismatches : best.mismatches - 1);
        }
        if (limit < 0 || MismatchBound(last, frame, search, overlap, move, limit) > limit) return;
        const int64_t mismatches = CountMismatches(last, frame, search, overlap, move, limit);
        if (mismatches > limit) return;
        best.found = true;
        best.move = move;
        best.mismatches = mismatches;
        best.content = content;
        best.overlapRows = overlap.end - overlap.first;
        best.fixedRows = fixedRows;
    };
    const int largest = search.bottom - search.top - minOverlap;
    auto canImprove = [&] { return !(best.found && best.mismatches == 0 && best.fixedRows == 0); };
    if (search.direction != 0) {
        for (int distance = 1; distance <= largest && canImprove(); ++distance) tryMove(search.direction * distance);
        for (int distance = 1; distance <= largest && !best.found; ++distance) tryMove(-search.direction * distance);
        return best;
    }
    for (int distance = 1; distance <= largest && canImprove(); ++distance) {
        tryMove(distance);
        if (canImprove()) tryMove(-distance);
    }
    return best;
}

bool FindFixedOverlays(const GreyFrame& last, const GreyFrame& frame, int top, int bottom, int maxRows, int margin,
                       std::vector<uint16_t>* bandsPerRow) {
    bandsPerRow->assign(frame.rows, 0);
    if (frame.bands <= 0 || bottom - top < 2) return false;
    CellGrid grid = MarkOverlayCells(last, frame, top, bottom);
    bool found = false;
    for (size_t start = 0; start < grid.marked.size(); ++start) {
        if (!grid.marked[start]) continue;
        const CellBox box = TakeCluster(&grid, static_cast<int>(start));
        const int firstColumn = box.firstCell * kCellColumns;
        const int endColumn = std::min(frame.columns, (box.lastCell + 1) * kCellColumns);
        const bool isSmall = (endColumn - firstColumn) * kOverlayWidthShare <= frame.columns &&
                             (box.lastBlock - box.firstBlock + 1) * kCellRows <= maxRows;
        if (!isSmall) continue;
        // The margin is in pixels; grey columns are every other pixel.
        const int firstBand = std::max(0, firstColumn - margin / 2) / frame.bandColumns;
        const int lastBand = std::min(frame.bands - 1, (endColumn - 1 + margin / 2) / frame.bandColumns);
        uint16_t bits = 0;
        for (int band = firstBand; band <= lastBand; ++band) bits = static_cast<uint16_t>(bits | (1u << band));
        const int firstRow = std::max(top, top + box.firstBlock * kCellRows - margin);
        const int endRow = std::min(bottom, top + (box.lastBlock + 1) * kCellRows + margin);
        for (int row = firstRow; row < endRow; ++row) {
            (*bandsPerRow)[row] = static_cast<uint16_t>((*bandsPerRow)[row] | bits);
        }
        found = true;
    }
    return found;
}
