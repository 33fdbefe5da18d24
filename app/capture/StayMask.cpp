#include "app/capture/StayMask.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

namespace {

// What a move taught of a pixel.
constexpr uint8_t kNothingTold = 0;
constexpr uint8_t kStays = 1;
constexpr uint8_t kMoves = 2;
// What a pixel of the frame shows, before it is told: the base's pixel at
// its place, the base's pixel the move lines it up with.
constexpr uint8_t kInPlace = 1;
constexpr uint8_t kLinedUp = 2;

// A row of a header moves in at most one pixel for this many that stay.
constexpr int kMostMovingShare = 8;

// Adds sixteen bytes of 0 or 1 to sixteen counts.
void AddOnes(__m128i ones, uint16_t* counts) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i halves[2] = {_mm_unpacklo_epi8(ones, zero), _mm_unpackhi_epi8(ones, zero)};
    for (int half = 0; half < 2; ++half) {
        __m128i* at = reinterpret_cast<__m128i*>(counts + half * 8);
        _mm_storeu_si128(at, _mm_add_epi16(_mm_loadu_si128(at), halves[half]));
    }
}

// Of `count` bytes, those equal to `value` where `counts` holds 1.
int CountWhere(const uint8_t* bytes, uint8_t value, const uint8_t* counts, int count) {
    __m128i sums = _mm_setzero_si128();
    int at = 0;
    for (; at + 16 <= count; at += 16) {
        const __m128i equal =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)), _mm_set1_epi8(value));
        const __m128i ones = _mm_and_si128(equal, _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + at)));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(ones, _mm_setzero_si128()));
    }
    int total = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    for (; at < count; ++at) total += (bytes[at] == value) & counts[at];
    return total;
}

// Per column, the rows counted so far, in 16 bits sixteen columns at a
// time; moved to running totals before they could overflow.
class ColumnCounts {
public:
    explicit ColumnCounts(int width) : counts_(width, 0) {}

    uint16_t* Counts() { return counts_.data(); }
    // A row was counted into Counts().
    void RowDone(std::vector<int>* totals) {
        if (++rows_ == 0xFFFF) AddTo(totals);
    }
    void AddTo(std::vector<int>* totals) {
        for (size_t column = 0; column < counts_.size(); ++column) (*totals)[column] += counts_[column];
        std::fill(counts_.begin(), counts_.end(), 0);
        rows_ = 0;
    }

private:
    std::vector<uint16_t> counts_;
    int rows_ = 0;
};

// A pixel's colour, without the byte no grab fills.
uint32_t ColourOf(const uint8_t* pixel) {
    uint32_t colour;
    std::memcpy(&colour, pixel, 4);
    return colour & 0x00FFFFFFu;
}

// The colour most of the grab shows, in a sample of its pixels, where one
// does (Boyer and Moore's majority vote): the page's ground.
bool GroundOf(const StitchFrame& frame, uint32_t* ground) {
    constexpr int kEveryRows = 8, kEveryColumns = 16;
    auto colourAt = [&](int row, int column) { return ColourOf(frame.Row(row) + static_cast<size_t>(column) * 4); };
    uint32_t candidate = 0;
    int lead = 0, samples = 0;
    for (int row = 0; row < frame.height; row += kEveryRows) {
        for (int column = 0; column < frame.width; column += kEveryColumns) {
            const uint32_t colour = colourAt(row, column);
            if (lead == 0) candidate = colour;
            lead += colour == candidate ? 1 : -1;
            ++samples;
        }
    }
    int count = 0;
    for (int row = 0; row < frame.height; row += kEveryRows) {
        for (int column = 0; column < frame.width; column += kEveryColumns) count += colourAt(row, column) == candidate;
    }
    *ground = candidate;
    return 2 * count > samples;
}

}  // namespace

void StayMask::Reset(int width, int height, int sideColumns) {
    sideColumns_ = sideColumns;
    stillBefore_.clear();
    width_ = width;
    height_ = height;
    stays_.assign(static_cast<size_t>(width) * height, 0);
    staying_.assign(height, 0);
    changed_.assign(width, 0);
    movedRows_.assign(width, 0);
    toldRows_.assign(width, 0);
}

void StayMask::Set(int row, int column, bool stays) {
    uint8_t& pixel = stays_[static_cast<size_t>(row) * width_ + column];
    if ((pixel != 0) == stays) return;
    pixel = stays ? 1 : 0;
    staying_[row] += stays ? 1 : -1;
}

// Each place of the screen is told by the two pixels the move lines it up
// with: the frame's there against the base's below it (row + move), and the
// base's there against the frame's above it (row - move). A pixel lined up
// with one the mask holds as staying tells nothing from it: a badge differs
// from whatever lies under it. Nor does the page's ground lined up with
// something else that stays or changes at its place: of the two, the
// ground is the page's. A pixel
// - moves with the page where its two grabs differ there and one of them
//   agrees with what the move lines it up with;
// - stays where its grabs agree there and neither agrees under the move;
// - changes on its own (and counts as staying) where its grabs differ there
//   and neither agrees under the move, both lined up with the page.
// Fixed parts are whole rows (a header, a footer) or small regions: a row
// where something stays and nothing moves stays whole; elsewhere a pixel
// stays where what it is lined up with lies in a row that moves (beside a
// whole fixed row, a flat stretch of page tells nothing).
void StayMask::LearnFromMove(const StitchFrame& base, const StitchFrame& frame, int move,
                             const std::vector<PixelBox>& unexplained, const std::vector<PixelBox>& framesOwn) {
    std::vector<uint8_t>& told = told_;
    told.resize(stays_.size());
    // Rows that stay whole are a header or a footer: runs from the top and
    // the bottom of the selection in which (nearly) nothing moved, ending
    // where something stays (a row that told nothing may be flat page below
    // it). A clock's digits or a thumb beside a header may seem to move in
    // a few pixels.
    std::vector<int> moves(height_, 0), stays(height_, 0);
    // A row's pixels that moved or stay count but in columns in which
    // something changed on its own (a badge's rows below a header would pass
    // for the header's), and those that stay but in the strips at the sides.
    std::vector<uint8_t> movingCounts(width_), stayingCounts(width_, 0);
    for (int column = 0; column < width_; ++column) movingCounts[column] = changed_[column] == 0;
    if (2 * sideColumns_ < width_) {
        std::copy(movingCounts.begin() + sideColumns_, movingCounts.end() - sideColumns_,
                  stayingCounts.begin() + sideColumns_);
    }
    // Each pair of rows the move lines up is compared once; what a row
    // showed is told in its place once the row above it under the move
    // (row - move) no longer needs what it showed.
    auto rowOf = [&](int row) { return told.data() + static_cast<size_t>(row) * width_; };
    for (int row = 0; row < height_; ++row) CompareRow(base, frame, move, row, rowOf(row));
    // Where nothing changed on its own under the move, there is no badge
    // to tell from the page's ground.
    uint32_t ground = 0;
    const bool hasGround = !unexplained.empty() && GroundOf(frame, &ground);
    for (int i = 0; i < height_; ++i) {
        const int row = move > 0 ? height_ - 1 - i : i;
        uint8_t* rowTold = rowOf(row);
        const bool hasAbove = row - move >= 0 && row - move < height_;
        TellRow(row, move, hasAbove ? rowOf(row - move) : nullptr, rowTold);
        TellNothingBeside(unexplained, framesOwn, move, row, rowTold);
        const int linedUp = row + move;  // told already
        if (hasGround && move != 0 && linedUp >= 0 && linedUp < height_ &&
            SettleGroundBeside(base, frame, ground, row, linedUp, rowTold, rowOf(linedUp))) {
            moves[linedUp] = CountWhere(rowOf(linedUp), kMoves, movingCounts.data(), width_);
            stays[linedUp] = CountWhere(rowOf(linedUp), kStays, stayingCounts.data(), width_);
        }
        moves[row] = CountWhere(rowTold, kMoves, movingCounts.data(), width_);
        stays[row] = CountWhere(rowTold, kStays, stayingCounts.data(), width_);
    }
    auto stillRow = [&](int row) { return moves[row] * kMostMovingShare <= stays[row]; };
    int header = 0, footer = 0;
    for (int row = 0; row < height_ && stillRow(row); ++row) header = stays[row] > 0 ? row + 1 : header;
    for (int row = height_ - 1; row >= header && stillRow(row); --row) footer = stays[row] > 0 ? height_ - row : footer;
    std::vector<uint8_t> fixedRow(height_, 0);
    std::fill(fixedRow.begin(), fixedRow.begin() + header, 1);
    std::fill(fixedRow.end() - footer, fixedRow.end(), 1);
    // After the first move, a row joins them only once two moves in a row
    // showed it still: a grab torn while the window redrew agrees in place
    // with the next below its seam, once.
    const std::vector<uint8_t> stillNow = fixedRow;
    if (!stillBefore_.empty()) {
        for (int row = 0; row < height_; ++row) fixedRow[row] = fixedRow[row] && (stillBefore_[row] || WholeRowStays(row));
    }
    stillBefore_ = stillNow;
    ColumnCounts toldRows(width_), movedRows(width_);
    for (int row = 0; row < height_; ++row) {
        uint8_t* rowTold = told.data() + static_cast<size_t>(row) * width_;
        const bool besideFixedRow = (row + move >= 0 && row + move < height_ && fixedRow[row + move]) ||
                                    (row - move >= 0 && row - move < height_ && fixedRow[row - move]);
        if (fixedRow[row]) {
            std::fill_n(rowTold, width_, kStays);
        } else if (besideFixedRow) {
            std::replace(rowTold, rowTold + width_, kStays, kNothingTold);
        }
        Tell(row, rowTold, toldRows.Counts(), movedRows.Counts());
        toldRows.RowDone(&toldRows_);
        movedRows.RowDone(&movedRows_);
    }
    toldRows.AddTo(&toldRows_);
    movedRows.AddTo(&movedRows_);
}

// Of two pixels the move lines up, one stays at its place and shows the
// page's ground, and the other shows something else that stays or changes
// at its place (a badge over the page and its digits, lined up with the
// page's ground, which shows the same in both grabs): the ground tells
// nothing. The frame's `row` shows what the base's `linedUp` shows.
bool StayMask::SettleGroundBeside(const StitchFrame& base, const StitchFrame& frame, uint32_t ground, int row,
                                  int linedUp, uint8_t* told, uint8_t* toldLinedUp) const {
    auto isGround = [&](const uint8_t* pixel) { return ColourOf(pixel) == ground; };
    bool settled = false;
    auto settle = [&](int column) {
        const size_t at = static_cast<size_t>(column) * 4;
        const bool groundHere = isGround(frame.Row(row) + at), groundThere = isGround(base.Row(linedUp) + at);
        if (groundHere == groundThere) return;
        uint8_t& ofGround = groundHere ? told[column] : toldLinedUp[column];
        // The other stays, or changed at its place (a digit ticking): alike
        // rows of a page show the same at their place and tell nothing.
        const int other = groundHere ? linedUp : row;
        const bool otherStill = (groundHere ? toldLinedUp[column] : told[column]) == kStays ||
                                !PixelsSame(frame.Row(other) + at, base.Row(other) + at);
        if (ofGround != kStays || !otherStill) return;
        ofGround = kNothingTold;
        settled = true;
    };
    auto paired = [](uint8_t here, uint8_t there) {
        return (here == kStays && there != kMoves) || (there == kStays && here != kMoves);
    };
    // Sixteen at a time: most rows hold no such pair.
    int column = 0;
    for (; column + 16 <= width_; column += 16) {
        auto is = [](__m128i bytes, uint8_t value) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(value)); };
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(told + column));
        const __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i*>(toldLinedUp + column));
        const __m128i pairs = _mm_or_si128(_mm_andnot_si128(is(there, kMoves), is(here, kStays)),
                                           _mm_andnot_si128(is(here, kMoves), is(there, kStays)));
        for (int bits = _mm_movemask_epi8(pairs); bits != 0; bits &= bits - 1) settle(column + __builtin_ctz(bits));
    }
    for (; column < width_; ++column) {
        if (paired(told[column], toldLinedUp[column])) settle(column);
    }
    return settled;
}

// What the move leaves unexplained (a badge, a button) stays at its place
// in both grabs: a pixel lined up with it under the move disagrees with it
// whatever it is, and shows nothing of staying; nor does the page the frame
// shows in a box that is the base's (its ground, blank at its place in both
// grabs, lined up with the base's badge). But for one of what the frame
// shows as its own, which agrees with the base at its place (a badge lined
// up under a short move with where the base showed it).
void StayMask::TellNothingBeside(const std::vector<PixelBox>& unexplained, const std::vector<PixelBox>& framesOwn,
                                 int move, int row, uint8_t* told) {
    for (const PixelBox& box : unexplained) {
        auto inBox = [&](int boxRow) { return boxRow >= box.firstRow && boxRow < box.endRow; };
        if (!inBox(row) && !inBox(row - move) && !inBox(row + move)) continue;
        for (int column = box.firstColumn; column < box.endColumn; ++column) {
            const bool own = std::any_of(framesOwn.begin(), framesOwn.end(),
                                         [&](const PixelBox& each) { return each.Holds(row, column); });
            if (told[column] == kStays && !own) told[column] = kNothingTold;
        }
    }
}

// Takes what a move told of a row's pixels, counting per column those told
// of and those that moved.
void StayMask::Tell(int row, const uint8_t* told, uint16_t* toldRows, uint16_t* movedRows) {
    uint8_t* stays = stays_.data() + static_cast<size_t>(row) * width_;
    __m128i staying = _mm_setzero_si128();
    int column = 0;
    for (; column + 16 <= width_; column += 16) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(told + column));
        const __m128i wasStaying = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stays + column));
        const __m128i nothing = _mm_cmpeq_epi8(pixels, _mm_setzero_si128());
        const __m128i stayingNow = _mm_cmpeq_epi8(pixels, _mm_set1_epi8(kStays));
        const __m128i now = _mm_or_si128(_mm_and_si128(wasStaying, nothing), _mm_and_si128(stayingNow, _mm_set1_epi8(1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(stays + column), now);
        staying = _mm_add_epi64(staying, _mm_sad_epu8(now, _mm_setzero_si128()));
        AddOnes(_mm_andnot_si128(nothing, _mm_set1_epi8(1)), toldRows + column);
        AddOnes(_mm_and_si128(_mm_cmpeq_epi8(pixels, _mm_set1_epi8(kMoves)), _mm_set1_epi8(1)), movedRows + column);
    }
    int stayingCount = _mm_cvtsi128_si32(staying) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(staying, staying));
    for (; column < width_; ++column) {
        const uint8_t pixel = told[column];
        stays[column] = static_cast<uint8_t>((stays[column] & (pixel == kNothingTold)) | (pixel == kStays));
        stayingCount += stays[column];
        toldRows[column] += pixel != kNothingTold;
        movedRows[column] += pixel == kMoves;
    }
    staying_[row] = stayingCount;
}

// Sixteen pixels at a time (the program runs on x86-64, which has SSE2), and
// the row's last few one by one; a row with no base row under the move
// (row + move) is lined up with nothing.
void StayMask::CompareRow(const StitchFrame& base, const StitchFrame& frame, int move, int row,
                          uint8_t* compared) const {
    const bool hasBelow = row + move >= 0 && row + move < height_;  // base row the frame's row shows
    const uint8_t* frameHere = frame.Row(row);
    const uint8_t* baseHere = base.Row(row);
    const uint8_t* baseBelow = hasBelow ? base.Row(row + move) : frameHere;
    const __m128i belowBits = _mm_set1_epi8(hasBelow ? kLinedUp : 0);
    // Four 32-bit lanes of all ones or none each, as sixteen bytes.
    auto bytesOf = [](__m128i a, __m128i b, __m128i c, __m128i d) {
        return _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    };
    int column = 0;
    for (; column + 16 <= width_; column += 16) {
        const size_t at = static_cast<size_t>(column) * 4;
        const __m128i inPlace =
            bytesOf(FourPixelsSame(frameHere + at, baseHere + at), FourPixelsSame(frameHere + at + 16, baseHere + at + 16),
                    FourPixelsSame(frameHere + at + 32, baseHere + at + 32),
                    FourPixelsSame(frameHere + at + 48, baseHere + at + 48));
        const __m128i linedUp = bytesOf(
            FourPixelsSame(frameHere + at, baseBelow + at), FourPixelsSame(frameHere + at + 16, baseBelow + at + 16),
            FourPixelsSame(frameHere + at + 32, baseBelow + at + 32),
            FourPixelsSame(frameHere + at + 48, baseBelow + at + 48));
        const __m128i bits = _mm_or_si128(_mm_and_si128(inPlace, _mm_set1_epi8(kInPlace)), _mm_and_si128(linedUp, belowBits));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(compared + column), bits);
    }
    for (; column < width_; ++column) {
        const size_t at = static_cast<size_t>(column) * 4;
        compared[column] = static_cast<uint8_t>((PixelsSame(frameHere + at, baseHere + at) ? kInPlace : 0) |
                                                (hasBelow && PixelsSame(frameHere + at, baseBelow + at) ? kLinedUp : 0));
    }
}

// `shown`: the row's comparisons, told in place. `above`: those of the row
// whose frame pixels the move lines up with this row's base pixels (row -
// move), where there is one.
void StayMask::TellRow(int row, int move, const uint8_t* above, uint8_t* shown) const {
    const bool hasBelow = row + move >= 0 && row + move < height_;
    if (above == nullptr && !hasBelow) {
        std::fill_n(shown, width_, kNothingTold);
        return;
    }
    const uint8_t* heldBelow = hasBelow ? Row(row + move) : nullptr;
    const uint8_t* heldAbove = above != nullptr ? Row(row - move) : nullptr;
    const __m128i zero = _mm_setzero_si128();
    auto load = [&](const uint8_t* bytes, int column) {
        return bytes != nullptr ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + column)) : zero;
    };
    auto has = [](__m128i bytes, uint8_t bit) {
        return _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(bit)), _mm_set1_epi8(bit));
    };
    int column = 0;
    for (; column + 16 <= width_; column += 16) {
        const __m128i here = load(shown, column);
        // All ones where the pixel lined up there is no part of what stays.
        const __m128i belowTells = hasBelow ? _mm_cmpeq_epi8(load(heldBelow, column), zero) : zero;
        const __m128i aboveTells = above != nullptr ? _mm_cmpeq_epi8(load(heldAbove, column), zero) : zero;
        const __m128i agrees = _mm_or_si128(_mm_and_si128(has(here, kLinedUp), belowTells),
                                            _mm_and_si128(has(load(above, column), kLinedUp), aboveTells));
        const __m128i inPlace = has(here, kInPlace);
        const __m128i tells = _mm_and_si128(_mm_or_si128(belowTells, aboveTells),
                                            _mm_or_si128(inPlace, _mm_and_si128(belowTells, aboveTells)));
        const __m128i moves = _mm_andnot_si128(inPlace, agrees);
        const __m128i stays = _mm_andnot_si128(agrees, tells);
        const __m128i told =
            _mm_or_si128(_mm_and_si128(moves, _mm_set1_epi8(kMoves)), _mm_and_si128(stays, _mm_set1_epi8(kStays)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shown + column), told);
    }
    for (; column < width_; ++column) {
        const bool belowTells = hasBelow && heldBelow[column] == 0;
        const bool aboveTells = above != nullptr && heldAbove[column] == 0;
        const bool inPlace = (shown[column] & kInPlace) != 0;
        const bool agrees =
            (belowTells && (shown[column] & kLinedUp) != 0) || (aboveTells && (above[column] & kLinedUp) != 0);
        const bool tells = (belowTells || aboveTells) && (inPlace || (belowTells && aboveTells));
        shown[column] = agrees ? (inPlace ? kNothingTold : kMoves) : (tells ? kStays : kNothingTold);
    }
}

void StayMask::AddChanges(const std::vector<PixelBox>& boxes) {
    for (const PixelBox& box : boxes) {
        for (int row = box.firstRow; row < box.endRow; ++row) {
            for (int column = box.firstColumn; column < box.endColumn; ++column) Set(row, column, true);
        }
    }
    MarkChangedColumns(boxes);
}

void StayMask::MarkChangedColumns(const std::vector<PixelBox>& boxes) {
    for (const PixelBox& box : boxes) {
        std::fill(changed_.begin() + box.firstColumn, changed_.begin() + box.endColumn, 1);
    }
}

std::vector<uint8_t> StayMask::StripColumns() const {
    std::vector<int> staying(width_, 0);
    ColumnCounts counts(width_);
    int rows = 0;
    for (int row = 0; row < height_; ++row) {
        if (WholeRowStays(row)) continue;
        ++rows;
        const uint8_t* mask = Row(row);
        int column = 0;
        for (; column + 16 <= width_; column += 16) {
            AddOnes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + column)), counts.Counts() + column);
        }
        for (; column < width_; ++column) counts.Counts()[column] += mask[column];
        counts.RowDone(&staying);
    }
    counts.AddTo(&staying);
    std::vector<uint8_t> columns(width_, 0);
    for (int column = 0; column < width_; ++column) columns[column] = rows > 0 && staying[column] * 2 >= rows;
    return columns;
}

void StayMask::PageColumns(int maxStrip, int* first, int* end) const {
    *first = StripEdge(0, 1, maxStrip);
    *end = StripEdge(width_ - 1, -1, maxStrip) + 1;
    if (*end <= *first) {
        *first = 0;
        *end = width_;
    }
}

// Where the page begins, from the edge inward: past a strip that changed
// on its own (a thumb moving), at most `maxStrip` wide, that lies among
// columns that are not the page's (the desktop beside a window, its
// border, a classic bar's track), or that runs from the edge itself (a
// thumb laid see-through over the page's edge); else at the edge.
int StayMask::StripEdge(int edge, int inward, int maxStrip) const {
    auto inside = [&](int column) { return column >= 0 && column < width_; };
    auto narrow = [&](int outer, int inner) { return inner >= 0 && (inner - outer) * inward + 1 <= maxStrip; };
    int stripInner = -1, stripOuter = -1;
    for (int column = edge; inside(column) && !IsPageColumn(column); column += inward) {
        if (changed_[column] == 0) continue;
        if (stripOuter < 0) stripOuter = column;
        stripInner = column;
    }
    if (narrow(stripOuter, stripInner)) return stripInner + inward;
    constexpr int kBorder = 2;  // a thumb's own margin from the edge
    int column = edge;
    for (int skipped = 0; skipped < kBorder && inside(column) && changed_[column] == 0; ++skipped) column += inward;
    stripInner = -1;
    for (; inside(column) && changed_[column] != 0; column += inward) stripInner = column;
    return narrow(edge, stripInner) ? stripInner + inward : edge;
}

// A column moved with the page in a good part of the rows that told
// anything of it (a thumb moves with it in a few).
bool StayMask::IsPageColumn(int column) const {
    constexpr int kLeastMovingShare = 4;
    return movedRows_[column] > 0 && movedRows_[column] * kLeastMovingShare >= toldRows_[column];
}
