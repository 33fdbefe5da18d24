#include "editor/ImageResampler.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The two passes work on four channels at once with SSE2, which every
// x86-64 processor has: pairs of neighbouring image pixels (along x) or
// of filtered rows (along y) are multiplied by a pair of weights and summed
// in one step (_mm_madd_epi16).
namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// Rows filtered along x keep 7 fractional bits per channel: 255 << 7 still
// fits the signed 16-bit lanes the y pass multiplies.
constexpr int kFilteredBits = 7;

// The image pixels one window pixel takes along an axis, with their weights
// (summing to kWeightOne).
struct Taps {
    int first = 0;   // index into the weights, always even
    int count = 0;
    int source = 0;  // the first image pixel
};

struct AxisFilter {
    std::vector<Taps> taps;  // one per window pixel of the area
    // Each window pixel's weights, padded with a zero to an even count so
    // that they are read in pairs.
    std::vector<int16_t> weights;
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
            filter.weights.push_back(static_cast<int16_t>(weight));
            sum += weight;
            if (raw[i] > raw[largest]) largest = i;
        }
        // Rounding must not brighten or darken: the weights sum to one.
        filter.weights[static_cast<size_t>(taps.first) + largest] += static_cast<int16_t>(kWeightOne - sum);
        if (raw.size() % 2 != 0) filter.weights.push_back(0);
        filter.widest = std::max(filter.widest, taps.count);
        filter.taps.push_back(taps);
    }
    return filter;
}

// Two weights as the 16-bit pairs _mm_madd_epi16 multiplies by.
__m128i WeightPair(const int16_t* weights) {
    int32_t pair = 0;
    std::memcpy(&pair, weights, sizeof pair);
    return _mm_set1_epi32(pair);
}

// The channels of two pixels side by side, as 16-bit pairs: b0 b1 g0 g1
// r0 r1 a0 a1.
__m128i PairChannels(__m128i twoPixels) {
    const __m128i wide = _mm_unpacklo_epi8(twoPixels, _mm_setzero_si128());
    return _mm_unpacklo_epi16(wide, _mm_srli_si128(wide, 8));
}

// One image row filtered along x: four channels with kFilteredBits
// fractional bits per window pixel.
void FilterRow(const uint32_t* row, const AxisFilter& filter, int16_t* out) {
    const __m128i half = _mm_set1_epi32(1 << (kWeightBits - kFilteredBits - 1));
    for (const Taps& taps : filter.taps) {
        const uint32_t* pixels = row + taps.source;
        const int16_t* weights = &filter.weights[static_cast<size_t>(taps.first)];
        __m128i sums = half;
        int i = 0;
        for (; i + 1 < taps.count; i += 2) {
            const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + i));
            sums = _mm_add_epi32(sums, _mm_madd_epi16(PairChannels(two), WeightPair(weights + i)));
        }
        if (i < taps.count) {  // the last of an odd count, its pair's weight zero
            const __m128i one = _mm_cvtsi32_si128(static_cast<int>(pixels[i]));
            sums = _mm_add_epi32(sums, _mm_madd_epi16(PairChannels(one), WeightPair(weights + i)));
        }
        const __m128i channels = _mm_srai_epi32(sums, kWeightBits - kFilteredBits);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(channels, channels));
        out += 4;
    }
}

// One window row of `width` pixels: the filtered rows blended along y with
// their weights, two pixels at a time (the rows hold an even number).
void BlendRows(const int16_t* weights, int count, const int16_t* const* rows, int width, uint32_t* out) {
    const __m128i half = _mm_set1_epi32(1 << (kWeightBits + kFilteredBits - 1));
    for (int x = 0; x < width; x += 2) {
        const size_t unit = static_cast<size_t>(x) * 4;
        __m128i low = half;
        __m128i high = half;
        for (int i = 0; i < count; i += 2) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[i] + unit));
            const __m128i second = i + 1 < count ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[i + 1] + unit))
                                                 : _mm_setzero_si128();
            const __m128i pair = WeightPair(weights + i);
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(first, second), pair));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(first, second), pair));
        }
        const __m128i channels = _mm_packs_epi32(_mm_srai_epi32(low, kWeightBits + kFilteredBits),
                                                 _mm_srai_epi32(high, kWeightBits + kFilteredBits));
        const __m128i pixels = _mm_packus_epi16(channels, channels);
        if (x + 1 < width) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), pixels);
        } else {
            out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(pixels));
        }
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
    const size_t rowUnits = static_cast<size_t>(width + width % 2) * 4;
    const int ringSize = rows.widest + 1;
    std::vector<int16_t> ring(rowUnits * static_cast<size_t>(ringSize));
    std::vector<const int16_t*> blended(static_cast<size_t>(rows.widest));
    int filteredUpTo = -1;  // the last image row filtered
    auto filtered = [&](int imageRow) { return &ring[rowUnits * static_cast<size_t>(imageRow % ringSize)]; };

    for (size_t index = 0; index < rows.taps.size(); ++index) {
        const Taps& taps = rows.taps[index];
        const int last = taps.source + taps.count - 1;
        for (int row = std::max(filteredUpTo + 1, taps.source); row <= last; ++row) {
            FilterRow(image.Row(row), columns, filtered(row));
        }
        filteredUpTo = std::max(filteredUpTo, last);
        for (int i = 0; i < taps.count; ++i) blended[static_cast<size_t>(i)] = filtered(taps.source + i);
        BlendRows(&rows.weights[static_cast<size_t>(taps.first)], taps.count, blended.data(), width,
                  first + static_cast<ptrdiff_t>(index) * targetStride);
    }
}
