/*
 * Reduces a weighted list of colours to a small palette and finds the palette entry closest to a
 * given colour. ReduceColors merges an overlong list, cuts it into boxes, takes the mean of each
 * box as a palette entry and lets Refine shift those entries. Boxes are index ranges into one
 * shared colour list that is sorted in place, so nothing else may reorder the list while boxes
 * refer to it. PaletteSearch keeps its own sorted copy of a palette and serves both the refinement
 * and the mapping of pixels.
 */
#include "libs/gif/ColorQuantizer.h"

#include <algorithm>
#include <cmath>

namespace Gif {
namespace {

constexpr int kRefinementRounds = 2;
// Above this many colours, neighbours are merged before the cut (see Bucketed).
constexpr std::size_t kMostColorsToCut = 1 << 15;

// Axis 0 is red, 1 green and 2 blue: for 0x102030, axis 1 shifts by 8 and gives 0x20.
int Channel(std::uint32_t color, int axis) { return (color >> (16 - 8 * axis)) & 0xFF; }

// Weighted sums of a set of colours, per channel.
struct Moments {
    // These sums are enough to get a set's mean and error without going through its colours again.
    double weight = 0;
    double sum[3] = {0, 0, 0};
    double sumOfSquares[3] = {0, 0, 0};

    void Add(std::uint32_t color, double count) {
        weight += count;
        for (int axis = 0; axis < 3; ++axis) {
            const double value = Channel(color, axis);
            sum[axis] += count * value;
            sumOfSquares[axis] += count * value * value;
        }
    }
    // The weighted squared distance from the mean, taken from the sums alone: values 10 and 20,
    // once each, give 500 - 30 * 30 / 2 = 50, which is 25 + 25. An empty set has no error, which
    // also avoids dividing by zero.
    double AxisError(int axis) const {
        return weight > 0 ? sumOfSquares[axis] - sum[axis] * sum[axis] / weight : 0;
    }
    double Error() const { return AxisError(0) + AxisError(1) + AxisError(2); }
    // Needs a weight above zero. Refine tests for that; ReduceColors relies on every box holding
    // at least one counted colour.
    Rgb Mean() const {
        auto channel = [&](int axis) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(sum[axis] / weight, 0.0, 255.0)));
        };
        return Rgb{channel(0), channel(1), channel(2)};
    }
};

// A range of the colour list.
struct Box {
    // The end is exclusive. The boxes of one cut cover the list without overlapping, so sorting
    // inside one leaves the contents of the others alone.
    std::size_t begin;
    std::size_t end;
    Moments moments;
};

Moments MomentsOf(const std::vector<ColorCount>& colors, std::size_t begin, std::size_t end) {
    Moments moments;
    for (std::size_t i = begin; i < end; ++i) moments.Add(colors[i].color, colors[i].count);
    return moments;
}

// Sorts the box along its widest-spread channel and cuts it where the two halves'
// squared errors along that channel add up to the least.
std::size_t SplitPoint(std::vector<ColorCount>& colors, const Box& box) {
    // Needs a box of at least two colours. On equal errors the earlier channel is kept.
    int axis = 0;
    for (int candidate = 1; candidate < 3; ++candidate) {
        if (box.moments.AxisError(candidate) > box.moments.AxisError(axis)) axis = candidate;
    }
    // Only the order inside the box changes, so its moments still hold and supply the totals
    // below.
    std::sort(colors.begin() + box.begin, colors.begin() + box.end,
              [axis](const ColorCount& a, const ColorCount& b) {
                  return Channel(a.color, axis) < Channel(b.color, axis);
              });
    const double total = box.moments.weight;
    const double totalSum = box.moments.sum[axis];
    const double totalSquares = box.moments.sumOfSquares[axis];
    // Sums of the left half; the right half is the total minus these, so one pass judges every
    // cut.
    double weight = 0, sum = 0, squares = 0;
    double bestError = -1;
    std::size_t best = box.begin + 1;
    // The last colour never joins the left half, so with counts above zero neither division meets
    // a zero weight. For values 10, 12 and 200, once each, cutting after 10 leaves an error of
    // 17672 and cutting after 12 leaves 2, so the cut falls at begin + 2.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        const double value = Channel(colors[i].color, axis);
        weight += colors[i].count;
        sum += colors[i].count * value;
        squares += colors[i].count * value * value;
        const double rest = total - weight;
        const double error = (squares - sum * sum / weight) +
                             (totalSquares - squares - (totalSum - sum) * (totalSum - sum) / rest);
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best = i + 1;
        }
    }
    return best;
}

// Needs a non-empty list and maxColors of at least 1, both checked by ReduceColors. Fewer boxes
// come back when each is down to a single colour.
std::vector<Box> MedianCut(std::vector<ColorCount>& colors, std::size_t maxColors) {
    std::vector<Box> boxes{Box{0, colors.size(), MomentsOf(colors, 0, colors.size())}};
    while (boxes.size() < maxColors) {
        // The box of several colours with the largest error; a box of one colour
        // cannot be split, whatever rounding makes of its error.
        std::size_t worst = boxes.size();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2) continue;
            if (worst == boxes.size() || boxes[i].moments.Error() > boxes[worst].moments.Error()) worst = i;
        }
        if (worst == boxes.size()) break;
        // A copy, because the element is overwritten next and push_back may move the vector, while
        // box.end is still needed.
        const Box box = boxes[worst];
        const std::size_t cut = SplitPoint(colors, box);
        boxes[worst] = Box{box.begin, cut, MomentsOf(colors, box.begin, cut)};
        boxes.push_back(Box{cut, box.end, MomentsOf(colors, cut, box.end)});
    }
    return boxes;
}

void Refine(const std::vector<ColorCount>& colors, std::vector<Rgb>& palette) {
    for (int round = 0; round < kRefinementRounds; ++round) {
        // Built anew each round because the entries have moved since the last one.
        const PaletteSearch search(palette);
        std::vector<Moments> members(palette.size());
        for (const ColorCount& entry : colors) {
            const std::uint8_t index = search.Nearest(Channel(entry.color, 0), Channel(entry.color, 1),
                                                      Channel(entry.color, 2));
            members[index].Add(entry.color, entry.count);
        }
        for (std::size_t i = 0; i < palette.size(); ++i) {
            // An entry that no colour was nearest to keeps its place; it has no mean.
            if (members[i].weight > 0) palette[i] = members[i].Mean();
        }
    }
}

// Photographic content brings hundreds of thousands of colours, which would make
// the cut and the refinement slow. Colours sharing their top 5 bits per channel
// are merged into their mean, weighted by the total count; 256 palette entries
// cannot resolve finer than that anyway.
std::vector<ColorCount> Bucketed(const std::vector<ColorCount>& colors) {
    struct Sums {
        std::uint64_t count, red, green, blue;
    };
    // One bucket for each 15-bit colour, as many as kMostColorsToCut, so the merged list is within
    // that limit.
    std::vector<Sums> buckets(1 << 15, Sums{0, 0, 0, 0});
    for (const ColorCount& entry : colors) {
        const std::uint32_t c = entry.color;
        // The top five bits of each channel are packed side by side: 0xFF8040 gives 31744 + 512 +
        // 8 = 32264.
        Sums& bucket = buckets[(c >> 9 & 0x7C00) | (c >> 6 & 0x03E0) | (c >> 3 & 0x001F)];
        bucket.count += entry.count;
        bucket.red += static_cast<std::uint64_t>(Channel(c, 0)) * entry.count;
        bucket.green += static_cast<std::uint64_t>(Channel(c, 1)) * entry.count;
        bucket.blue += static_cast<std::uint64_t>(Channel(c, 2)) * entry.count;
    }
    std::vector<ColorCount> merged;
    for (const Sums& bucket : buckets) {
        if (bucket.count == 0) continue;
        // Adding half the count rounds to the nearest value: reds 10, 11 and 11 give (32 + 1) / 3
        // = 11, where plain division would give 10.
        const std::uint64_t half = bucket.count / 2;
        const std::uint32_t color = static_cast<std::uint32_t>((bucket.red + half) / bucket.count << 16 |
                                                               (bucket.green + half) / bucket.count << 8 |
                                                               (bucket.blue + half) / bucket.count);
        // The count is capped because the 64-bit total may not fit the 32-bit field.
        merged.push_back(ColorCount{color, static_cast<std::uint32_t>(std::min<std::uint64_t>(bucket.count, UINT32_MAX))});
    }
    return merged;
}

}  // namespace

std::vector<Rgb> ReduceColors(std::vector<ColorCount> colors, std::size_t maxColors) {
    std::vector<Rgb> palette;
    if (colors.empty() || maxColors == 0) return palette;
    if (colors.size() > kMostColorsToCut) colors = Bucketed(colors);
    for (const Box& box : MedianCut(colors, maxColors)) palette.push_back(box.moments.Mean());
    Refine(colors, palette);
    return palette;
}

PaletteSearch::PaletteSearch(const std::vector<Rgb>& palette) {
    byGreen_.reserve(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The index records the entry's place in the caller's palette, which the sort below would
        // otherwise lose.
        byGreen_.push_back(Entry{palette[i].red, palette[i].green, palette[i].blue, static_cast<std::uint8_t>(i)});
    }
    std::sort(byGreen_.begin(), byGreen_.end(), [](const Entry& a, const Entry& b) { return a.green < b.green; });
}

std::uint8_t PaletteSearch::Nearest(int red, int green, int blue) const {
    const auto start = std::lower_bound(byGreen_.begin(), byGreen_.end(), green,
                                        [](const Entry& entry, int value) { return entry.green < value; });
    // Above the largest distance between two 8-bit colours, 3 * 255 * 255 = 195075, so the first
    // entry considered is taken.
    int bestDistance = 1 << 30;
    std::uint8_t best = 0;
    auto consider = [&](const Entry& entry) {
        const int dr = entry.red - red, dg = entry.green - green, db = entry.blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry.index;
        }
    };
    // Walk outwards from the entries of equal green; the green difference alone
    // bounds every further entry's distance.
    auto up = start;
    auto down = start;
    bool canGoUp = up != byGreen_.end();
    bool canGoDown = down != byGreen_.begin();
    // With greens 10, 100 and 110 and a wanted green of 104, 110 is considered first. If red and
    // blue match everywhere, its distance is 36; 100 then wins with 16, and 10 is ruled out
    // because 94 * 94 is larger.
    while (canGoUp || canGoDown) {
        if (canGoUp) {
            const int dg = up->green - green;
            if (dg * dg >= bestDistance) {
                canGoUp = false;
            } else {
                consider(*up);
                canGoUp = ++up != byGreen_.end();
            }
        }
        if (canGoDown) {
            // The downward position lies one past the entry to look at next, so it may stop at
            // begin without stepping before it.
            const int dg = green - (down - 1)->green;
            if (dg * dg >= bestDistance) {
                canGoDown = false;
            } else {
                consider(*--down);
                canGoDown = down != byGreen_.begin();
            }
        }
    }
    return best;
}

}  // namespace Gif
