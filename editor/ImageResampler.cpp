#include "editor/ImageResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// The image pixels one window pixel takes along an axis, with their weights
// (summing to kWeightOne).
struct Taps {
    int first = 0;   // index into the weights
    int count = 0;
    int source = 0;  // the first image pixel
};

struct AxisFilter {
    std::vector<Taps> taps;  // one per window pixel of the area
    std::vector<int> weights;
    int widest = 0;
};

// Window pixels [from, to) of a stage starting at `stageStart`, `stageLength`
// long, over `imageLength` image pixels.
AxisFilter MakeAxisFilter(int from, int to, int stageStart, int stageLength, int imageLength) {
    AxisFilter filter;
    const double scale = static_cast<double>(stageLength) / imageLength;
    std::vector<double> raw;
    for (int pixel = from; pixel < to; ++pixel) {
        raw.clear();
        int source = 0;
        if (stageLength == imageLength) {
            source = pixel - stageStart;
            raw.push_back(1.0);
        } else if (scale < 1.0) {
            // The image span the window pixel covers, each image pixel
            // weighted by how much of it lies inside.
            const double begin = (pixel - stageStart) / scale;
            const double end = std::min<double>((pixel + 1 - stageStart) / scale, imageLength);
            source = static_cast<int>(begin);
            for (int i = source; i < end; ++i) raw.push_back(std::min<double>(i + 1, end) - std::max<double>(i, begin));
        } else {
            const double at = (pixel + 0.5 - stageStart) / scale - 0.5;
            const int below = static_cast<int>(std::floor(at));
            const double fraction = at - below;
            source = std::max(0, std::min(below, imageLength - 2));
            if (imageLength == 1) {
                raw.push_back(1.0);
            } else if (below < 0) {
                raw.push_back(1.0);
                raw.push_back(0.0);
            } else if (below >= imageLength - 1) {
                raw.push_back(0.0);
                raw.push_back(1.0);
            } else {
                raw.push_back(1.0 - fraction);
                raw.push_back(fraction);
            }
        }
        double total = 0;
        for (double weight : raw) total += weight;
        Taps taps{static_cast<int>(filter.weights.size()), static_cast<int>(raw.size()), source};
        int sum = 0;
        size_t largest = 0;
        for (size_t i = 0; i < raw.size(); ++i) {
            const int weight = static_cast<int>(raw[i] / total * kWeightOne + 0.5);
            filter.weights.push_back(weight);
            sum += weight;
            if (raw[i] > raw[largest]) largest = i;
        }
        // Rounding must not brighten or darken: the weights sum to one.
        filter.weights[static_cast<size_t>(taps.first) + largest] += kWeightOne - sum;
        filter.widest = std::max(filter.widest, taps.count);
        filter.taps.push_back(taps);
    }
    return filter;
}

// One image row filtered along x: four 16-bit channels (8 fractional bits)
// per window pixel.
void FilterRow(const uint32_t* row, const AxisFilter& filter, uint16_t* out) {
    for (const Taps& taps : filter.taps) {
        uint32_t sums[4] = {};
        const int* weight = &filter.weights[static_cast<size_t>(taps.first)];
        for (int i = 0; i < taps.count; ++i) {
            const uint32_t pixel = row[taps.source + i];
            const uint32_t w = static_cast<uint32_t>(weight[i]);
            sums[0] += (pixel & 0xFF) * w;
            sums[1] += ((pixel >> 8) & 0xFF) * w;
            sums[2] += ((pixel >> 16) & 0xFF) * w;
            sums[3] += (pixel >> 24) * w;
        }
        for (uint32_t sum : sums) *out++ = static_cast<uint16_t>((sum + 32) >> (kWeightBits - 8));
    }
}

uint32_t Channel(uint32_t sum) {
    return std::min<uint32_t>(255, (sum + (1u << (kWeightBits + 7))) >> (kWeightBits + 8));
}

// One window row: the filtered rows blended along y with their weights.
template <typename RowAt>
void BlendRows(const int* weights, int count, RowAt rowAt, std::vector<uint32_t>& sums, uint32_t* out) {
    const size_t units = sums.size();
    std::fill(sums.begin(), sums.end(), 0u);
    for (int i = 0; i < count; ++i) {
        const uint16_t* row = rowAt(i);
        const uint32_t weight = static_cast<uint32_t>(weights[i]);
        if (weight == 0) continue;
        for (size_t unit = 0; unit < units; ++unit) sums[unit] += row[unit] * weight;
    }
    for (size_t unit = 0; unit < units; unit += 4) {
        *out++ = Channel(sums[unit]) | Channel(sums[unit + 1]) << 8 | Channel(sums[unit + 2]) << 16 |
                 Channel(sums[unit + 3]) << 24;
    }
}

}  // namespace

void DrawImageScaled(const PixelView& image, const RECT& stage, const RECT& area, uint32_t* target,
                     ptrdiff_t targetStride) {
    RECT drawn{};
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || !IntersectRect(&drawn, &stage, &area)) {
        return;
    }
    const int stageWidth = stage.right - stage.left;
    const int stageHeight = stage.bottom - stage.top;
    uint32_t* first = target + static_cast<ptrdiff_t>(drawn.top - area.top) * targetStride + (drawn.left - area.left);
    const int width = drawn.right - drawn.left;
    if (stageWidth == image.width && stageHeight == image.height) {
        for (int y = drawn.top; y < drawn.bottom; ++y) {
            std::memcpy(first + static_cast<ptrdiff_t>(y - drawn.top) * targetStride,
                        image.Row(y - stage.top) + (drawn.left - stage.left), static_cast<size_t>(width) * 4);
        }
        return;
    }

    // Pass 1: the image rows a window row needs, each filtered along x once
    // and kept in a ring as long as later window rows need it.
    // Pass 2: every window row blends its filtered rows along y.
    const AxisFilter columns = MakeAxisFilter(drawn.left, drawn.right, stage.left, stageWidth, image.width);
    const AxisFilter rows = MakeAxisFilter(drawn.top, drawn.bottom, stage.top, stageHeight, image.height);
    const size_t rowUnits = static_cast<size_t>(width) * 4;
    const int ringSize = rows.widest + 1;
    std::vector<uint16_t> ring(rowUnits * static_cast<size_t>(ringSize));
    std::vector<uint32_t> sums(rowUnits);
    int filteredUpTo = -1;  // the last image row filtered
    auto filtered = [&](int imageRow) { return &ring[rowUnits * static_cast<size_t>(imageRow % ringSize)]; };

    for (size_t index = 0; index < rows.taps.size(); ++index) {
        const Taps& taps = rows.taps[index];
        const int last = taps.source + taps.count - 1;
        for (int row = std::max(filteredUpTo + 1, taps.source); row <= last; ++row) {
            FilterRow(image.Row(row), columns, filtered(row));
        }
        filteredUpTo = std::max(filteredUpTo, last);
        BlendRows(&rows.weights[static_cast<size_t>(taps.first)], taps.count,
                  [&](int i) { return filtered(taps.source + i); }, sums,
                  first + static_cast<ptrdiff_t>(index) * targetStride);
    }
}
