#include "app/capture/StitchMatching.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTolerance = 8;         // grey levels (or bytes) within which two pixels agree
constexpr int kMismatchShare = 1024;  // at most one compared pixel in this many may disagree
constexpr int kCellRows = 8;          // rows per cell when fixed overlays are looked for
constexpr int kEdgeStep = 32;         // grey step between two rows that makes an edge
constexpr int kEdgesPerCell = 4;      // fixed edge pixels that mark a cell
constexpr int kOverlayWidthShare = 4; // an overlay covers at most a quarter of the bands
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

// The rows that hold content under a move: those between the fixed parts,
// widened over the rows in place that the move explains or cannot check.
RowSpan ContentRows(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int move) {
    const RowsMatch greyRowsMatch = [&](int frameRow, int lastRow) {
        return BytesAgree(frame.Row(frameRow), last.Row(lastRow), static_cast<size_t>(frame.columns));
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

// Under an overlay a pixel that disagrees under the move is the overlay's own
// when the frames agree in place there: the new frame shows it at `row`, or
// the last frame at `row + move`.
int64_t CountDisagreeingBesideOverlay(const GreyFrame& last, const GreyFrame& frame, int row, int move, int begin,
                                      int end) {
    const uint8_t* pixels = frame.Row(row);
    const uint8_t* moved = last.Row(row + move);
    const uint8_t* lastInPlace = last.Row(row);
    const uint8_t* frameInPlace = frame.Row(row + move);
    int64_t count = 0;
    for (int column = begin; column < end; ++column) {
        count += Disagree(pixels[column], moved[column]) && Disagree(pixels[column], lastInPlace[column]) &&
                 Disagree(frameInPlace[column], moved[column]);
    }
    return count;
}

// The disagreeing pixels under a move; stops once they exceed `limit`.
int64_t CountMismatches(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, RowSpan overlap,
                        int move, int64_t limit) {
    int64_t count = 0;
    ForRowsSpread(overlap, [&](int row) {
        const uint16_t overlays = OverlayBandsAt(search, row, move);
        if (!overlays) {
            count += CountDisagreeing(frame.Row(row), last.Row(row + move), 0, frame.columns);
            return count <= limit;
        }
        for (int band = 0; band < frame.bands; ++band) {
            const int begin = frame.BandStart(band), end = frame.BandEnd(band);
            count += HasBand(overlays, band) ? CountDisagreeingBesideOverlay(last, frame, row, move, begin, end)
                                             : CountDisagreeing(frame.Row(row), last.Row(row + move), begin, end);
        }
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

// Cells of `kCellRows` rows by one band that hold edges which stay in place:
// both frames show the same step between two rows at the same columns.
std::vector<uint8_t> MarkFixedEdgeCells(const GreyFrame& last, const GreyFrame& frame, int top, int bottom) {
    const int blocks = (bottom - top + kCellRows - 1) / kCellRows;
    std::vector<int> edges(static_cast<size_t>(blocks) * frame.bands, 0);
    std::vector<uint8_t> upperInPlace(frame.columns), lowerInPlace(frame.columns);
    MarkInPlace(last, frame, top, &upperInPlace);
    for (int row = top; row + 1 < bottom; ++row) {
        MarkInPlace(last, frame, row + 1, &lowerInPlace);
        const uint8_t* upper = frame.Row(row);
        const uint8_t* lower = frame.Row(row + 1);
        int* cellEdges = &edges[static_cast<size_t>((row - top) / kCellRows) * frame.bands];
        for (int band = 0; band < frame.bands; ++band) {
            for (int column = frame.BandStart(band); column < frame.BandEnd(band); ++column) {
                cellEdges[band] += (std::abs(upper[column] - lower[column]) > kEdgeStep) & upperInPlace[column] &
                                   lowerInPlace[column];
            }
        }
        std::swap(upperInPlace, lowerInPlace);
    }
    std::vector<uint8_t> cells(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) cells[i] = edges[i] >= kEdgesPerCell;
    return cells;
}

struct CellBox {
    int firstBlock, lastBlock, firstBand, lastBand;
};

// The marked cell at `start` and every marked cell touching it (sides or
// corners), unmarked on the way; answers their bounding box.
CellBox TakeCluster(std::vector<uint8_t>* cells, int bands, int start) {
    const int blocks = static_cast<int>(cells->size()) / bands;
    CellBox box = {start / bands, start / bands, start % bands, start % bands};
    std::vector<int> pending = {start};
    (*cells)[start] = 0;
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        const int block = cell / bands, band = cell % bands;
        box = {std::min(box.firstBlock, block), std::max(box.lastBlock, block), std::min(box.firstBand, band),
               std::max(box.lastBand, band)};
        for (int b = std::max(0, block - 1); b <= std::min(blocks - 1, block + 1); ++b) {
            for (int n = std::max(0, band - 1); n <= std::min(bands - 1, band + 1); ++n) {
                const int neighbour = b * bands + n;
                if ((*cells)[neighbour]) {
                    (*cells)[neighbour] = 0;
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
    std::vector<uint8_t> cells = MarkFixedEdgeCells(last, frame, top, bottom);
    const int widestBands = std::max(1, frame.bands / kOverlayWidthShare);
    bool found = false;
    for (size_t start = 0; start < cells.size(); ++start) {
        if (!cells[start]) continue;
        const CellBox box = TakeCluster(&cells, frame.bands, static_cast<int>(start));
        const bool isSmall = box.lastBand - box.firstBand + 1 <= widestBands &&
                             (box.lastBlock - box.firstBlock + 1) * kCellRows <= maxRows;
        if (!isSmall) continue;
        const int firstRow = std::max(top, top + box.firstBlock * kCellRows - margin);
        const int endRow = std::min(bottom, top + (box.lastBlock + 1) * kCellRows + margin);
        uint16_t bits = 0;
        for (int band = std::max(0, box.firstBand - 1); band <= std::min(frame.bands - 1, box.lastBand + 1); ++band) {
            bits = static_cast<uint16_t>(bits | (1u << band));
        }
        for (int row = firstRow; row < endRow; ++row) {
            (*bandsPerRow)[row] = static_cast<uint16_t>((*bandsPerRow)[row] | bits);
        }
        found = true;
    }
    return found;
}

bool ExplainsFixedOverlays(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search,
                           const MoveMatch& match) {
    int64_t overlayPixels = 0;
    for (int row = 0; row < frame.rows; ++row) {
        for (int band = 0; band < frame.bands; ++band) {
            if (HasBand((*search.overlayBands)[row], band)) {
                overlayPixels += frame.BandEnd(band) - frame.BandStart(band);
            }
        }
    }
    const RowSpan overlap = OverlapOf(match.content, match.move);
    int64_t compared = 0, mismatches = 0;
    for (int row = overlap.first; row < overlap.end; ++row) {
        const uint16_t overlays = OverlayBandsAt(search, row, match.move);
        for (int band = 0; overlays && band < frame.bands; ++band) {
            if (!HasBand(overlays, band)) continue;
            compared += frame.BandEnd(band) - frame.BandStart(band);
            mismatches += CountDisagreeing(frame.Row(row), last.Row(row + match.move), frame.BandStart(band),
                                           frame.BandEnd(band));
        }
    }
    return compared * 2 >= overlayPixels && mismatches <= compared / kMismatchShare;
}
