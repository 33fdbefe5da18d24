#include "app/capture/RowKeys.h"

#include <algorithm>
#include <unordered_map>

namespace {

// On how many rows of a grab each of its keys lies.
std::unordered_map<uint64_t, int> RowsOfKeys(const RowKeys& keys) {
    std::unordered_map<uint64_t, int> rows;
    rows.reserve(keys.Rows());
    for (int row = 0; row < keys.Rows(); ++row) {
        if (keys.IsKey(row)) ++rows[keys.Key(row)];
    }
    return rows;
}

// Runs of the columns a set of keys hashes.
struct ColumnRun {
    int first = 0;
    int end = 0;
};

std::vector<ColumnRun> RunsOf(const std::vector<uint8_t>& used, int first, int end) {
    std::vector<ColumnRun> runs;
    for (int column = first; column < end; ++column) {
        if (used[column] == 0) continue;
        if (runs.empty() || runs.back().end != column) runs.push_back(ColumnRun{column, column});
        runs.back().end = column + 1;
    }
    return runs;
}

uint32_t ColourAt(const uint8_t* pixels, int column) {
    const uint8_t* pixel = pixels + static_cast<size_t>(column) * 4;
    return pixel[0] | pixel[1] << 8 | static_cast<uint32_t>(pixel[2]) << 16;
}

// A row's pixels in some of its columns, hashed in four lanes that do not
// wait on each other.
struct RowHash {
    static constexpr uint64_t kPrime = 0x100000001B3ull;
    uint64_t lanes[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0xE484222325CBF29Cull, 0x2325CBF29CE48422ull};
    bool seen = false;
    uint32_t firstColour = 0;
    uint32_t differs = 0;

    RowHash(const uint8_t* pixels, const std::vector<ColumnRun>& runs) {
        if (runs.empty()) return;
        seen = true;
        firstColour = ColourAt(pixels, runs.front().first);
        for (const ColumnRun& run : runs) {
            for (int column = run.first; column < run.end; ++column) {
                const uint32_t colour = ColourAt(pixels, column);
                uint64_t& lane = lanes[column & 3];
                lane = (lane ^ colour) * kPrime;
                differs |= colour ^ firstColour;
            }
        }
    }
    uint64_t Hash() const { return ((lanes[0] * kPrime ^ lanes[1]) * kPrime ^ lanes[2]) * kPrime ^ lanes[3]; }
    bool Usable() const { return seen && differs != 0; }
};

}  // namespace

void RowKeys::Compute(const StitchFrame& frame, const StayMask& mask, const std::vector<uint8_t>& used, int split,
                      RowKeys (&sets)[kSets]) {
    for (RowKeys& set : sets) {
        set.keys_.assign(frame.height, 0);
        set.usable_.assign(frame.height, 0);
    }
    const std::vector<ColumnRun> runs[2] = {RunsOf(used, 0, split), RunsOf(used, split, frame.width)};
    for (int row = 0; row < frame.height; ++row) {
        if (mask.WholeRowStays(row)) continue;
        const RowHash halves[2] = {RowHash(frame.Row(row), runs[0]), RowHash(frame.Row(row), runs[1])};
        const bool oneColour = !halves[0].Usable() && !halves[1].Usable() &&
                               (!halves[0].seen || !halves[1].seen || halves[0].firstColour == halves[1].firstColour);
        sets[0].keys_[row] = halves[0].Hash() * 0x9E3779B97F4A7C15ull ^ halves[1].Hash();
        sets[0].usable_[row] = (halves[0].seen || halves[1].seen) && !oneColour;
        for (int half = 0; half < 2; ++half) {
            sets[1 + half].keys_[row] = halves[half].Hash();
            sets[1 + half].usable_[row] = halves[half].Usable();
        }
    }
    for (RowKeys& set : sets) set.Pair(mask);
}

// Each key covers its row and the one below: a card's edge or a blank line
// repeats down a page, the two rows around it far less.
void RowKeys::Pair(const StayMask& mask) {
    const int rows = Rows();
    for (int row = 0; row + 1 < rows; ++row) {
        keys_[row] = keys_[row] * 0x9E3779B97F4A7C15ull ^ keys_[row + 1];
        usable_[row] = (usable_[row] || usable_[row + 1]) && !mask.WholeRowStays(row) && !mask.WholeRowStays(row + 1);
    }
    if (rows > 0) usable_[rows - 1] = 0;
    const std::unordered_map<uint64_t, int> shown = RowsOfKeys(*this);
    once_.assign(rows, 0);
    for (int row = 0; row < rows; ++row) once_[row] = usable_[row] && shown.at(keys_[row]) == 1;
}

std::vector<int> PinnedMoves(const RowKeys& base, const RowKeys& frame) {
    std::unordered_map<uint64_t, int> onceInBase;  // key -> its row
    for (int row = 0; row < base.Rows(); ++row) {
        if (base.IsShownOnce(row)) onceInBase[base.Key(row)] = row;
    }
    std::unordered_map<int, int> pins;  // move -> rows that make it
    for (int row = 0; row < frame.Rows(); ++row) {
        if (!frame.IsShownOnce(row)) continue;
        const auto there = onceInBase.find(frame.Key(row));
        if (there != onceInBase.end()) ++pins[there->second - row];
    }
    std::vector<std::pair<int, int>> ranked(pins.begin(), pins.end());
    std::sort(ranked.begin(), ranked.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::vector<int> moves;
    for (const auto& move : ranked) moves.push_back(move.first);
    return moves;
}

KeyVote VoteOnMove(const RowKeys& base, const RowKeys& frame, int move) {
    KeyVote vote;
    const int first = std::max(0, -move), end = std::min(frame.Rows(), base.Rows() - move);
    for (int row = first; row < end; ++row) {
        const int shown = row + move;
        if (!frame.IsShownOnce(row) && !base.IsShownOnce(shown)) continue;
        if (frame.Key(row) == base.Key(shown)) {
            ++vote.agreeing;
        } else if (frame.Key(row) != base.Key(row) && frame.Key(shown) != base.Key(shown)) {
            ++vote.differing;
        }
    }
    return vote;
}

bool ShowsOnlyAlikeRows(const RowKeys& base, const RowKeys& frame) {
    const std::unordered_map<uint64_t, int> inBase = RowsOfKeys(base);
    int keys = 0, shared = 0;
    for (int row = 0; row < frame.Rows(); ++row) {
        if (!frame.IsKey(row)) continue;
        ++keys;
        shared += inBase.count(frame.Key(row)) > 0;
    }
    return keys > 0 && shared * 2 >= keys;
}

