/*
 * Hashes each row of a grab over seven column sets and compares two grabs by the keys. Compute
 * hashes the quarters, joins them into halves and the whole, then has Pair bind each row to the
 * one below and sort the keys for binary search. On the finished keys, PinnedMoves proposes moves,
 * VoteOnMove weighs one and ShowsOnlyAlikeRows tells repetition from a lost track. Keys compare
 * only between grabs hashed over the same columns, set against like set.
 */
#include "app/capture/RowKeys.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace {

using KeyedRows = RowKeys::KeyedRows;

// The first row of `sorted` that has the key, or -1.
int RowOf(const KeyedRows& sorted, uint64_t key) {
    // Row numbers start at 0, so the pair with -1 sorts before every entry of the key, and the
    // search lands on its lowest row.
    const auto there = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(key, -1));
    return there != sorted.end() && there->first == key ? there->second : -1;
}

// Runs of the columns a set of keys hashes.
struct ColumnRun {
    int first = 0;
    int end = 0;
};

// Half-open runs: used columns 1 1 0 1 from 0 to 4 give [0,2) and [3,4).
std::vector<ColumnRun> RunsOf(const std::vector<uint8_t>& used, int first, int end) {
    std::vector<ColumnRun> runs;
    for (int column = first; column < end; ++column) {
        if (used[column] == 0) continue;
        if (runs.empty() || runs.back().end != column) runs.push_back(ColumnRun{column, column});
        runs.back().end = column + 1;
    }
    return runs;
}

// The fourth byte is dropped, so pixels that differ in it alone count as one colour.
uint32_t ColourAt(const uint8_t* pixels, int column) {
    uint32_t pixel;
    std::memcpy(&pixel, pixels + static_cast<size_t>(column) * 4, 4);
    return pixel & 0x00FFFFFFu;
}

uint64_t Mixed(uint64_t value) {
    value = (value ^ (value >> 33)) * 0xFF51AFD7ED558CCDull;
    value = (value ^ (value >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return value ^ (value >> 33);
}

// A word for each column that a row's colour there is hashed with, so that
// where a colour lies counts; its top byte is never 0, nor so the colour
// with it.
std::vector<uint32_t> ColumnWords(int width) {
    std::vector<uint32_t> words(width);
    for (int column = 0; column < width; ++column) {
        // Mixed turns 0 into 0, so the column is counted from 1.
        words[column] = static_cast<uint32_t>(Mixed(static_cast<uint64_t>(column) + 1)) | 0x01000000u;
    }
    return words;
}

// A row's pixels in some of its columns, hashed four at a time: each
// colour, with its column's word, multiplied by its neighbour's and summed.
struct RowHash {
    bool seen = false;
    bool differs = false;  // from the first colour
    uint32_t firstColour = 0;
    uint64_t hash = 0;

    RowHash() = default;
    RowHash(const uint8_t* pixels, const std::vector<ColumnRun>& runs, const uint32_t* words) {
        if (runs.empty()) return;
        seen = true;
        firstColour = ColourAt(pixels, runs.front().first);
        const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
        const __m128i first = _mm_set1_epi32(static_cast<int>(firstColour));
        // Two sums, of the fours at even and at odd places, so that one
        // need not wait for the other.
        __m128i sums[2] = {_mm_setzero_si128(), _mm_setzero_si128()}, apart = _mm_setzero_si128();
        // Reads four pixels, so column + 4 must not pass the run's end. Each 64-bit half
        // multiplies two neighbours; as neither factor can be 0, a change in one of them alone
        // changes the product.
        auto addFour = [&](int column, __m128i* sum) {
            const __m128i four = _mm_and_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + static_cast<size_t>(column) * 4)), colours);
            const __m128i keyed = _mm_xor_si128(four, _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + column)));
            *sum = _mm_add_epi64(*sum, _mm_mul_epu32(keyed, _mm_srli_epi64(keyed, 32)));
            *sum = _mm_add_epi64(*sum, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 3, 2)));
            apart = _mm_or_si128(apart, _mm_xor_si128(four, first));
        };
        uint64_t rest = 0;
        uint32_t restApart = 0;
        for (const ColumnRun& run : runs) {
            int column = run.first;
            // A run of 15 columns goes as eight, four and three single ones.
            for (; column + 8 <= run.end; column += 8) {
                addFour(column, &sums[0]);
                addFour(column + 4, &sums[1]);
            }
            if (column + 4 <= run.end) {
                addFour(column, &sums[0]);
                column += 4;
            }
            for (; column < run.end; ++column) {
                const uint32_t colour = ColourAt(pixels, column);
                rest = Mixed(rest + (colour ^ words[column]));
                restApart |= colour ^ firstColour;
            }
        }
        const __m128i sum = _mm_add_epi64(sums[0], sums[1]);
        const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(sum));
        const uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
        hash = Mixed(low ^ Mixed(high ^ Mixed(rest)));
        // The mask is 0xFFFF only where all 16 bytes of `apart` stayed 0, that is, where each
        // colour taken by fours equals the first.
        differs = _mm_movemask_epi8(_mm_cmpeq_epi8(apart, _mm_setzero_si128())) != 0xFFFF || restApart != 0;
    }
    // The hash of the columns of two parts side by side.
    static RowHash Joined(const RowHash& left, const RowHash& right) {
        RowHash joined;
        joined.seen = left.seen || right.seen;
        joined.firstColour = left.seen ? left.firstColour : right.firstColour;
        // Two flat parts of different colours make a row that differs: neither part is a key
        // alone, the joined one is.
        joined.differs =
            left.differs || right.differs || (left.seen && right.seen && left.firstColour != right.firstColour);
        // Multiplying the left hash first makes the order count: the same two parts swapped hash
        // otherwise.
        joined.hash = left.hash * 0x9E3779B97F4A7C15ull ^ right.hash;
        return joined;
    }
    bool Usable() const { return seen && differs; }
};

}  // namespace

void RowKeys::Compute(const StitchFrame& frame, const StayMask& mask, const std::vector<uint8_t>& used,
                      RowKeys (&sets)[kSets]) {
    for (RowKeys& set : sets) {
        set.keys_.assign(frame.height, 0);
        set.usable_.assign(frame.height, 0);
    }
    std::vector<ColumnRun> runs[kQuarters];
    for (int quarter = 0; quarter < kQuarters; ++quarter) {
        // Each quarter ends where the next begins, so no column is lost to rounding: a width of 10
        // splits at 2, 5 and 7.
        runs[quarter] = RunsOf(used, frame.width * quarter / kQuarters, frame.width * (quarter + 1) / kQuarters);
    }
    const std::vector<uint32_t> words = ColumnWords(frame.width);
    for (int row = 0; row < frame.height; ++row) {
        // Skipped rows keep hash 0 in every set, so two such neighbours pair to key 0 in both
        // grabs under one mask and look in place to VoteOnMove.
        if (mask.WholeRowStays(row)) continue;
        RowHash parts[kSets];
        for (int quarter = 0; quarter < kQuarters; ++quarter) {
            parts[3 + quarter] = RowHash(frame.Row(row), runs[quarter], words.data());
        }
        // Set 0 is the whole width, 1 and 2 the halves, 3 to 6 the quarters; joining spares
        // reading the pixels again.
        parts[1] = RowHash::Joined(parts[3], parts[4]);
        parts[2] = RowHash::Joined(parts[5], parts[6]);
        parts[0] = RowHash::Joined(parts[1], parts[2]);
        for (int set = 0; set < kSets; ++set) {
            sets[set].keys_[row] = parts[set].hash;
            sets[set].usable_[row] = parts[set].Usable();
        }
    }
    for (RowKeys& set : sets) set.Pair(mask);
}

// Each key covers its row and the one below: a card's edge or a blank line
// repeats down a page, the two rows around it far less.
void RowKeys::Pair(const StayMask& mask) {
    const int rows = Rows();
    // Must run downwards: the key below has to be still the hash of its single row when it is
    // read.
    for (int row = 0; row + 1 < rows; ++row) {
        keys_[row] = keys_[row] * 0x9E3779B97F4A7C15ull ^ keys_[row + 1];
        // One row of the two with more than one colour is enough, but neither may be held whole by
        // the mask.
        usable_[row] = (usable_[row] || usable_[row + 1]) && !mask.WholeRowStays(row) && !mask.WholeRowStays(row + 1);
    }
    // The last row has none below to pair with.
    if (rows > 0) usable_[rows - 1] = 0;
    byKey_.clear();
    for (int row = 0; row < rows; ++row) {
        if (usable_[row]) byKey_.emplace_back(keys_[row], row);
    }
    std::sort(byKey_.begin(), byKey_.end());
    once_.assign(rows, 0);
    shownOnceByKey_.clear();
    for (size_t i = 0; i < byKey_.size(); ++i) {
        // Equal keys are neighbours once sorted, so comparing with the entries on both sides finds
        // any repeat.
        const bool alone = (i == 0 || byKey_[i - 1].first != byKey_[i].first) &&
                           (i + 1 == byKey_.size() || byKey_[i + 1].first != byKey_[i].first);
        once_[byKey_[i].second] = alone;
        // Appended in sorted order, as RowOf's binary search needs.
        if (alone) shownOnceByKey_.push_back(byKey_[i]);
    }
}

std::vector<int> PinnedMoves(const RowKeys& base, const RowKeys& frame) {
    const KeyedRows& onceInBase = base.ShownOnceByKey();
    std::vector<int> pins;  // a move for each row that makes it
    for (int row = 0; row < frame.Rows(); ++row) {
        if (!frame.IsShownOnce(row)) continue;
        const int there = RowOf(onceInBase, frame.Key(row));
        // Base row 120 shown at frame row 40 makes move 80.
        if (there >= 0) pins.push_back(there - row);
    }
    std::sort(pins.begin(), pins.end());
    std::vector<std::pair<int, int>> ranked;  // move, rows that make it
    for (int move : pins) {
        if (ranked.empty() || ranked.back().first != move) ranked.emplace_back(move, 0);
        ++ranked.back().second;
    }
    // Stable, so moves with equally many rows stay in ascending order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.second > b.second; });
    std::vector<int> moves;
    for (const auto& move : ranked) moves.push_back(move.first);
    return moves;
}

KeyVote VoteOnMove(const RowKeys& base, const RowKeys& frame, int move) {
    KeyVote vote;
    // With 600 rows in each, move 100 compares frame rows 0 to 499, move -100 rows 100 to 599.
    const int first = std::max(0, -move), end = std::min(frame.Rows(), base.Rows() - move);
    for (int row = first; row < end; ++row) {
        const int shown = row + move;
        if (!frame.IsShownOnce(row) && !base.IsShownOnce(shown)) continue;
        if (frame.Key(row) == base.Key(shown)) {
            // Rows of one grab are looked up in the other at both places, so the two must be
            // equally high.
            ++vote.agreeing;
        } else if (frame.Key(row) != base.Key(row) && frame.Key(shown) != base.Key(shown)) {
            ++vote.differing;
        }
    }
    return vote;
}

bool ShowsOnlyAlikeRows(const RowKeys& base, const RowKeys& frame) {
    const KeyedRows& inBase = base.ByKey();
    int keys = 0, shared = 0;
    for (int row = 0; row < frame.Rows(); ++row) {
        if (!frame.IsKey(row)) continue;
        ++keys;
        shared += RowOf(inBase, frame.Key(row)) >= 0;
    }
    // Half is enough: 5 of 10 keys pass, 4 do not, and a frame without keys never does.
    return keys > 0 && shared * 2 >= keys;
}
