#pragma once
// Rows as keys: what lines up the rows a page shows once. A move is proven
// only where the overlap holds such a row, shown once in each of the two
// grabs and lined up by the move (or where the window's scroll position
// leaves one move): rows alike, or flat, line up under many moves.
#include <cstdint>
#include <utility>
#include <vector>

#include "app/capture/StayMask.h"
#include "app/capture/StitchFrame.h"

class RowKeys {
public:
    // Seven sets of keys, hashed in one pass, over the columns `used`
    // marks: all of them, those in each half of the grab, and those in each
    // quarter. Beside what the mask does not hold yet (a floating button, a
    // badge ticking), some part still lines rows up. Rows that stay whole,
    // and rows of one colour in the set's columns, are no keys.
    static constexpr int kQuarters = 4;
    static constexpr int kSets = 1 + 2 + kQuarters;
    static void Compute(const StitchFrame& frame, const StayMask& mask, const std::vector<uint8_t>& used,
                        RowKeys (&sets)[kSets]);

    int Rows() const { return static_cast<int>(keys_.size()); }
    bool IsKey(int row) const { return usable_[row] != 0; }
    // A key no other row of the grab has: it tells moves apart.
    bool IsShownOnce(int row) const { return once_[row] != 0; }
    uint64_t Key(int row) const { return keys_[row]; }
    // The rows that are keys, and those shown once, with their keys, in the
    // keys' order.
    using KeyedRows = std::vector<std::pair<uint64_t, int>>;
    const KeyedRows& ByKey() const { return byKey_; }
    const KeyedRows& ShownOnceByKey() const { return shownOnceByKey_; }

private:
    void Pair(const StayMask& mask);

    std::vector<uint64_t> keys_;
    std::vector<uint8_t> usable_;
    std::vector<uint8_t> once_;
    KeyedRows byKey_;
    KeyedRows shownOnceByKey_;
};

// The moves that rows shown once in each grab make (frame row r shows base
// row r + move), most rows first.
std::vector<int> PinnedMoves(const RowKeys& base, const RowKeys& frame);
// How the rows of the overlap shown once vote on a move: rows that line up
// under it, and rows that differ under it where neither grab shows them in
// place (what stays in place does not vote; rows alike cannot).
struct KeyVote {
    int agreeing = 0;
    int differing = 0;

    bool Carries() const { return agreeing > differing; }
};
KeyVote VoteOnMove(const RowKeys& base, const RowKeys& frame, int move);
// Whether most of the frame's keys show in the base too: where no row shown
// once in each proves a move, the grabs show rows alike.
bool ShowsOnlyAlikeRows(const RowKeys& base, const RowKeys& frame);
