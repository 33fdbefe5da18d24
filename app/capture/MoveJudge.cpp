#include "app/capture/MoveJudge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kJoinGap = 8;            // pixels apart that still make one run, rows apart that still make one box
constexpr int kMostChangedShare = 64;  // of the overlap's pixels, at most one in this many change on their own
constexpr int kMostFixedShare = 4;     // a header or a footer is at most this part of the grab's rows
constexpr int kMostMovingShare = 8;    // of a header row's pixels, one in this many may change (a clock)
constexpr int kInPlaceShare = 8;       // of what changes on its own, all but one in this many stays in place around it
constexpr int kOneSideShare = 4;       // and all but one in this many on one side
constexpr int kMuchHeldShare = 3;      // of what lies around a box, the mask holds much where it holds one in this many

// Pixels of a row that differ under a move, a few apart at most.
struct Run {
    int first = -1;
    int end = -1;
    int pixels = 0;
    int inPlace = 0;  // that show the same at their place in both grabs

    void Add(int column, bool same) {
        if (pixels == 0) first = column;
        end = column + 1;
        ++pixels;
        inPlace += same;
    }
};

// What a row of the overlap shows under the move.
struct RowDiff {
    std::vector<Run> runs;
    std::vector<Run> changing;  // runs of the pixels that do not stay in place
    int pixels = 0;
    int inPlace = 0;
};

// Of a row's pixels the mask leaves, those that differ in a and b; sixteen
// at a time, the row's last few one by one.
int PixelsApart(const uint8_t* a, const uint8_t* b, const uint8_t* mask, int width) {
    int apart = 0, column = 0;
    for (; column + 16 <= width; column += 16) {
        const uint8_t* pixelsA = a + static_cast<size_t>(column) * 4;
        const uint8_t* pixelsB = b + static_cast<size_t>(column) * 4;
        const __m128i same = _mm_packs_epi16(
            _mm_packs_epi32(FourPixelsSame(pixelsA, pixelsB), FourPixelsSame(pixelsA + 16, pixelsB + 16)),
            _mm_packs_epi32(FourPixelsSame(pixelsA + 32, pixelsB + 32), FourPixelsSame(pixelsA + 48, pixelsB + 48)));
        const __m128i free = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + column)),
                                            _mm_setzero_si128());
        apart += __builtin_popcount(_mm_movemask_epi8(_mm_andnot_si128(same, free)));
    }
    for (; column < width; ++column) {
        const size_t at = static_cast<size_t>(column) * 4;
        apart += mask[column] == 0 && !PixelsSame(a + at, b + at);
    }
    return apart;
}

// A row of the overlap that does not show the same as the base's under the
// move, byte for byte.
RowDiff DiffRow(const StitchFrame& base, const StitchFrame& frame, const StayMask& mask, int move, int row) {
    RowDiff diff;
    const uint8_t* shown = frame.Row(row);
    const uint8_t* moved = base.Row(row + move);
    const uint8_t* shownThere = base.Row(row);
    const uint8_t* movedThere = frame.Row(row + move);
    const uint8_t* frameMask = mask.Row(row);
    const uint8_t* baseMask = mask.Row(row + move);
    Run run, changing;
    auto extend = [](std::vector<Run>* runs, Run* run, int column, bool inPlace) {
        if (run->pixels > 0 && column - run->end > kJoinGap) {
            runs->push_back(*run);
            *run = Run();
        }
        run->Add(column, inPlace);
    };
    for (int column = 0; column < frame.width; ++column) {
        if (frameMask[column] != 0 || baseMask[column] != 0) continue;
        const size_t at = static_cast<size_t>(column) * 4;
        if (PixelsSame(shown + at, moved + at)) continue;
        const bool inPlace = PixelsSame(shown + at, shownThere + at) || PixelsSame(moved + at, movedThere + at);
        extend(&diff.runs, &run, column, inPlace);
        if (!inPlace) extend(&diff.changing, &changing, column, false);
        ++diff.pixels;
    }
    if (run.pixels > 0) diff.runs.push_back(run);
    if (changing.pixels > 0) diff.changing.push_back(changing);
    for (const Run& each : diff.runs) diff.inPlace += each.inPlace;
    return diff;
}

// Pixels of the base's row that differ from the other grab's at their place
// and, where the grab before the base is known, from that one's: a row stays
// in place only as two grabs of the base's saw it. (A grab torn while the
// window redrew shows rows already at the next grab's place: seen in the
// base alone, they would pass for a footer.)
int ApartInPlace(const StitchFrame& base, const StitchFrame& other, const StitchFrame* before, const StayMask& mask,
                 int row) {
    const uint8_t* here = base.Row(row);
    const uint8_t* rowMask = mask.Row(row);
    const int apart = PixelsApart(here, other.Row(row), rowMask, base.width);
    if (before == nullptr) return apart;
    return std::max(apart, PixelsApart(here, before->Row(row), rowMask, base.width));
}

// Whether one grab's row shows the same in the other at its place, but for
// a few pixels (a clock ticking, a thumb beside): a row of a header or a
// footer, where the move does not explain it whole.
bool RowStaysInPlace(const StitchFrame& base, const StitchFrame& frame, const StitchFrame* before,
                     const StayMask& mask, int move, int row) {
    const int apartHere = ApartInPlace(base, frame, before, mask, row);
    const int apartThere = ApartInPlace(base, frame, before, mask, row + move);
    return std::min(apartHere, apartThere) * kMostMovingShare <= frame.width;
}

// Of the pixels in a box that the move does not explain, those that show
// the same at their place in both grabs: the frame's own (what it shows
// there, the base shows too) and the base's (what the base shows there, the
// frame shows too).
struct WhatStays {
    int frameSide = 0;
    int baseSide = 0;
    int eitherSide = 0;
    int pixels = 0;
    int firstColumn = 0;  // of those pixels: the columns first .. end - 1
    int endColumn = 0;
};

// The box's rows that lie in the overlap of two grabs `height` rows high
// under the move.
PixelBox InOverlap(const PixelBox& box, int move, int height) {
    return PixelBox{std::max({box.firstRow, 0, -move}), std::min({box.endRow, height, height - move}), box.firstColumn,
                    box.endColumn};
}

// `groundColumn` >= 0: a pixel like the frame's in that column of its row
// (the page's ground) counts on neither side.
WhatStays CountWhatStays(const StitchFrame& base, const StitchFrame& frame, const StayMask& mask, int move,
                         const PixelBox& box, int groundColumn = -1) {
    WhatStays stays;
    stays.firstColumn = box.endColumn;
    stays.endColumn = box.firstColumn;
    const PixelBox overlap = InOverlap(box, move, frame.height);
    for (int row = overlap.firstRow; row < overlap.endRow; ++row) {
        const uint8_t* shown = frame.Row(row);
        const uint8_t* moved = base.Row(row + move);
        const uint8_t* shownThere = base.Row(row);
        const uint8_t* movedThere = frame.Row(row + move);
        const uint8_t* frameMask = mask.Row(row);
        const uint8_t* baseMask = mask.Row(row + move);
        const uint8_t* ground = groundColumn >= 0 ? shown + static_cast<size_t>(groundColumn) * 4 : nullptr;
        auto tells = [&](const uint8_t* pixel) { return ground == nullptr || !PixelsSame(pixel, ground); };
        for (int column = box.firstColumn; column < box.endColumn; ++column) {
            const size_t at = static_cast<size_t>(column) * 4;
            if (frameMask[column] != 0 || baseMask[column] != 0 || PixelsSame(shown + at, moved + at)) continue;
            ++stays.pixels;
            stays.firstColumn = std::min(stays.firstColumn, column);
            stays.endColumn = std::max(stays.endColumn, column + 1);
            const bool frameSide = PixelsSame(shown + at, shownThere + at);
            const bool baseSide = PixelsSame(moved + at, movedThere + at);
            stays.frameSide += frameSide && tells(shown + at);
            stays.baseSide += baseSide && tells(moved + at);
            stays.eitherSide += frameSide || baseSide;
        }
    }
    return stays;
}

// Under no move, every pixel is in place in both grabs: what lies around a
// box stays in place where the mask learned so from the moves before (a
// badge's ground around its digits); rows alike that moved by a row show
// their digits amid the page. A digit by a small badge's edge has page
// around it on two sides: a third of what lies around it held tells.
bool MaskHoldsMuchOf(const StayMask& mask, const PixelBox& box) {
    int held = 0;
    for (int row = box.firstRow; row < box.endRow; ++row) {
        held += static_cast<int>(std::count_if(mask.Row(row) + box.firstColumn, mask.Row(row) + box.endColumn,
                                               [](uint8_t stays) { return stays != 0; }));
    }
    return kMuchHeldShare * static_cast<long long>(held) >=
           static_cast<long long>(box.endRow - box.firstRow) * (box.endColumn - box.firstColumn);
}

// Whether the pixels in and around the box that the move does not explain
// mostly stay in place in one of the grabs (a badge's ground around its
// changing digits, a thumb in its track): page content under a wrong move
// does not, though by chance half of it may (digits beside digits). Around
// a box between the overlap's header and footer (`firstMoving` ..
// `endMoving` - 1), only those rows are looked at: the others are told
// already, and a footer lined up beside the box stays on the other grab's
// side.
bool ChangesInPlace(const StitchFrame& base, const StitchFrame& frame, const StayMask& mask, int move,
                    const PixelBox& box, int firstMoving, int endMoving) {
    if (move == 0) return MaskHoldsMuchAround(mask, box, 0);
    PixelBox around{box.firstRow - kJoinGap, box.endRow + kJoinGap, std::max(box.firstColumn - kJoinGap, 0),
                    std::min(box.endColumn + kJoinGap, frame.width)};
    if (box.firstRow >= firstMoving && box.endRow <= endMoving) {
        around.firstRow = std::max(around.firstRow, firstMoving);
        around.endRow = std::min(around.endRow, endMoving);
    }
    const WhatStays stays = CountWhatStays(base, frame, mask, move, around);
    // Most of it lies on one side, the frame's or the base's; under a move
    // shorter than the box, the box holds both sides' at once.
    const bool holdsBoth = box.endRow - box.firstRow > std::abs(move);
    const int oneSide = std::max(stays.frameSide, stays.baseSide);
    const bool mostlyOneSide = kOneSideShare * oneSide >= (kOneSideShare - 1) * stays.pixels;
    return (holdsBoth || mostlyOneSide) && kInPlaceShare * stays.eitherSide >= (kInPlaceShare - 1) * stays.pixels;
}

}  // namespace

// A box in a strip at a side (a scroll bar not learned yet) may run the
// whole height.
bool ChangeBoxes::Fits(const PixelBox& box) const {
    return (limits_.AtSide(box) || box.endRow - box.firstRow <= limits_.rows) &&
           box.endColumn - box.firstColumn <= limits_.columns;
}

bool ChangeBoxes::Add(int row, int first, int end) {
    for (PixelBox& box : boxes_) {
        if (row > box.endRow + kJoinGap || end + kJoinGap < box.firstColumn || first > box.endColumn + kJoinGap) {
            continue;
        }
        box.endRow = row + 1;
        box.firstColumn = std::min(box.firstColumn, first);
        box.endColumn = std::max(box.endColumn, end);
        return Fits(box);
    }
    boxes_.push_back(PixelBox{row, row + 1, first, end});
    return static_cast<int>(boxes_.size()) <= limits_.count && Fits(boxes_.back());
}

namespace {

// `backToBack`: the grabs were taken one right after the other, of one
// place; what differs in them changes on its own unless it breaks the limits.
MoveVerdict Judge(const StitchFrame& base, const StitchFrame& frame, const StitchFrame* before, const StayMask& mask,
                  int move, const BoxLimits& limits, bool backToBack) {
    MoveVerdict verdict;
    const int first = std::max(0, -move), end = std::min(frame.height, frame.height - move);
    const int count = std::max(0, end - first);
    // Rows from the overlap's top and bottom that stay in place are a
    // header and a footer (one grab's, the other's lined up with the page).
    // Under no move, every row is in place: there are none to tell.
    const int most = move == 0 ? 0 : std::min(count, frame.height / kMostFixedShare);
    // Rows the move explains whole, byte for byte, found once.
    std::vector<int8_t> explained(count, -1);
    auto explainedWhole = [&](int i) {
        if (explained[i] < 0) {
            explained[i] = std::memcmp(frame.Row(first + i), base.Row(first + i + move), frame.RowBytes()) == 0;
        }
        return explained[i] == 1;
    };
    auto staysInPlace = [&](int i) {
        return explainedWhole(i) || RowStaysInPlace(base, frame, before, mask, move, first + i);
    };
    int header = 0, footer = 0;
    while (header < most && staysInPlace(header)) ++header;
    while (footer < most && staysInPlace(count - 1 - footer)) ++footer;
    // Anything else that differs changes on its own, in a few small boxes,
    // or the move is wrong (or the grab torn): the rows are looked at only
    // until that shows.
    std::vector<RowDiff> rows;
    rows.reserve(count);
    ChangeBoxes boxes(limits);
    for (int i = 0; i < count; ++i) {
        const bool fixed = i < header || i + footer >= count;
        const int row = first + i;
        rows.push_back(explainedWhole(i) ? RowDiff() : DiffRow(base, frame, mask, move, row));
        verdict.stayingPixels += rows[i].inPlace;
        verdict.changedPixels += rows[i].pixels - rows[i].inPlace;
        for (const Run& run : fixed ? rows[i].changing : rows[i].runs) {
            if (!boxes.Add(row, run.first, run.end)) return verdict;
        }
    }
    const long long overlapPixels = static_cast<long long>(std::max(0, end - first)) * frame.width;
    if (static_cast<long long>(verdict.changedPixels) * kMostChangedShare > overlapPixels) return verdict;
    // A thumb laid see-through over the page's edge changes all over.
    for (const PixelBox& box : boxes.Boxes()) {
        const bool byTheEdge = InSideStrip(box, limits.EdgeColumns(), frame.width);
        if (!byTheEdge && !backToBack && !ChangesInPlace(base, frame, mask, move, box, first + header, end - footer)) {
            return verdict;
        }
    }
    verdict.agrees = true;
    verdict.changes = boxes.Boxes();
    ChangeBoxes fixedBoxes(BoxLimits{frame.height, frame.width, frame.width * frame.height, 0, frame.width});
    for (int i = 0; i < count; ++i) {
        const bool fixed = i < header || i + footer >= count;
        for (const Run& run : fixed ? rows[i].runs : std::vector<Run>()) fixedBoxes.Add(first + i, run.first, run.end);
    }
    verdict.fixedChanges = fixedBoxes.Boxes();
    return verdict;
}

}  // namespace

MoveVerdict JudgeMove(const StitchFrame& base, const StitchFrame& frame, const StayMask& mask, int move,
                      const BoxLimits& limits, const StitchFrame* before) {
    if (before != nullptr && !before->SameShape(base)) before = nullptr;
    return Judge(base, frame, before, mask, move, limits, false);
}

MoveVerdict JudgeStill(const StitchFrame& first, const StitchFrame& second, const StayMask& mask,
                       const BoxLimits& limits) {
    return Judge(first, second, nullptr, mask, 0, limits, true);
}

bool MaskHoldsMuchAround(const StayMask& mask, const PixelBox& box, int shift) {
    const int first = box.firstRow + shift, end = box.endRow + shift;
    const PixelBox around{std::max(first - kJoinGap, 0), std::min(end + kJoinGap, mask.Height()),
                          std::max(box.firstColumn - kJoinGap, 0), std::min(box.endColumn + kJoinGap, mask.Width())};
    return !around.IsEmpty() && MaskHoldsMuchOf(mask, around);
}

int MaskedSideOf(const StayMask& mask, int move, const PixelBox& box) {
    const bool frameSide = MaskHoldsMuchAround(mask, box, 0), baseSide = MaskHoldsMuchAround(mask, box, move);
    return frameSide == baseSide ? 0 : (frameSide ? 1 : -1);
}

bool FrameShowsWhatStays(const StitchFrame& base, const StitchFrame& frame, const StayMask& mask, int move,
                         const PixelBox& box) {
    const WhatStays unexplained = CountWhatStays(base, frame, mask, move, box);
    if (unexplained.pixels == 0) return false;
    // The page's ground beside what differs, where it shows the same at its
    // place, tells nothing: the ground shows there on either side.
    const int first = unexplained.firstColumn, end = unexplained.endColumn;
    const int groundColumn = first > 0 ? first - 1 : (end < frame.width ? end : -1);
    const WhatStays stays =
        CountWhatStays(base, frame, mask, move, PixelBox{box.firstRow, box.endRow, first, end}, groundColumn);
    return stays.frameSide > stays.baseSide;
}
