#include "libs/gif/FrameQuantizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Gif {
namespace {

// Row y of a region, by pointers held apart from the region: the loops store
// bytes, which the compiler must otherwise assume may change the region's fields.
struct RegionRow {
    const std::uint8_t* pixels;     // red, green, blue
    const std::uint8_t* previous;   // the frame before's, or null
    std::uint8_t* shownExactly;

    const std::uint8_t* Pixel(int x) const { return pixels + static_cast<std::size_t>(x) * 3; }
    bool IsUnchanged(int x) const { return std::memcmp(Pixel(x), previous + static_cast<std::size_t>(x) * 3, 3) == 0; }
};

RegionRow RowOf(const FrameRegion& region, int y) {
    const std::size_t start = (static_cast<std::size_t>(region.top) + y) * region.frameWidth + region.left;
    return RegionRow{region.rgb + start * 3, region.previous ? region.previous + start * 3 : nullptr,
                     region.shownExactly + start};
}

// Counts the region's colours; with skipUnchanged only those of changed pixels.
// Stops early, incomplete, once there are more than stopAbove colours.
void CountColors(const FrameRegion& region, bool skipUnchanged, ColorHistogram& histogram,
                 std::size_t stopAbove = SIZE_MAX) {
    histogram.Clear();
    for (int y = 0; y < region.height && histogram.Size() <= stopAbove; ++y) {
        const RegionRow row = RowOf(region, y);
        // Screen content repeats colours along a row: count runs, not pixels.
        std::uint32_t runColor = 0;
        std::uint32_t runLength = 0;
        for (int x = 0; x < region.width; ++x) {
            if (skipUnchanged && row.IsUnchanged(x)) continue;
            const std::uint32_t color = PackRgb(row.Pixel(x));
            if (runLength > 0 && color == runColor) {
                ++runLength;
                continue;
            }
            if (runLength > 0) histogram.Add(runColor, runLength);
            runColor = color;
            runLength = 1;
        }
        if (runLength > 0) histogram.Add(runColor, runLength);
    }
}

bool IsShownAs(const Rgb& entry, const std::uint8_t* pixel) {
    return entry.red == pixel[0] && entry.green == pixel[1] && entry.blue == pixel[2];
}

// Gaps of unchanged pixels up to this long between changed ones in a row are
// drawn in their colours.
constexpr int kLongestDrawnGap = 64;

// The palette index that shows an unchanged pixel exactly, or -1 where there
// is none: the file does not show it exactly, or the palette (reduced) holds
// only a colour near it.
int ExactIndexOfUnchanged(const RegionRow& row, int x, const ColorHistogram& histogram, const IndexedImage& image) {
    if (!row.shownExactly[x]) return -1;
    const std::uint8_t* pixel = row.Pixel(x);
    const int index = histogram.Find(PackRgb(pixel));
    return index >= 0 && IsShownAs(image.palette[index], pixel) ? index : -1;
}

// Draws the unchanged pixels from..to of a row in their colours when every
// one of them can be shown exactly; otherwise they stay transparent.
void DrawGapIfExact(const RegionRow& row, std::uint8_t* out, int from, int to, const ColorHistogram& histogram,
                    const IndexedImage& image) {
    for (int x = from; x < to; ++x) {
        const int index = ExactIndexOfUnchanged(row, x, histogram, image);
        if (index < 0) {
            std::fill(out + from, out + x, static_cast<std::uint8_t>(image.transparentIndex));
            return;
        }
        out[x] = static_cast<std::uint8_t>(index);
    }
}

// The palette index of each colour, and whether that entry shows the colour
// exactly; rows repeat colours, so the last colour's answer is kept.
class ColorLookup {
public:
    ColorLookup(const ColorHistogram& histogram, const IndexedImage& image) : histogram_(histogram), image_(image) {}

    void Find(const std::uint8_t* pixel) {
        const std::uint32_t color = PackRgb(pixel);
        if (color == color_) return;
        color_ = color;
        index_ = histogram_.IndexOf(color);
        exact_ = IsShownAs(image_.palette[index_], pixel);
    }
    std::uint8_t Index() const { return index_; }
    bool IsExact() const { return exact_; }

private:
    const ColorHistogram& histogram_;
    const IndexedImage& image_;
    std::uint32_t color_ = 0xFFFFFFFFu;   // no colour: PackRgb leaves the top byte 0
    std::uint8_t index_ = 0;
    bool exact_ = false;
};

// Pixels equal to the frame before are transparent, except in short gaps
// between changed pixels of a row (the spaces within a scrolled line of text),
// which are drawn in their colours where all of them can be: a gap drawn
// continues the strings of the changed pixels around it, while transparent
// gaps would cut them into pieces. Long runs stay transparent, whose strings
// grow fastest.
void MapRowWithTransparency(const FrameRegion& region, int y, const ColorHistogram& histogram,
                            IndexedImage& image) {
    const RegionRow row = RowOf(region, y);
    std::uint8_t* const out = &image.indices[static_cast<std::size_t>(y) * region.width];
    const std::uint8_t transparentIndex = static_cast<std::uint8_t>(image.transparentIndex);
    ColorLookup lookup(histogram, image);
    int gapStart = -1;   // after a changed pixel: where the unchanged ones since began
    for (int x = 0; x < region.width; ++x) {
        if (row.IsUnchanged(x)) {
            out[x] = transparentIndex;
            continue;
        }
        lookup.Find(row.Pixel(x));
        out[x] = lookup.Index();
        row.shownExactly[x] = lookup.IsExact();
        if (gapStart >= 0 && x - gapStart <= kLongestDrawnGap) DrawGapIfExact(row, out, gapStart, x, histogram, image);
        gapStart = x + 1;
    }
}

void MapThroughHistogram(const FrameRegion& region, bool transparent, const ColorHistogram& histogram,
                         IndexedImage& image) {
    for (int y = 0; y < region.height; ++y) {
        if (transparent) {
            MapRowWithTransparency(region, y, histogram, image);
            continue;
        }
        const RegionRow row = RowOf(region, y);
        std::uint8_t* const out = &image.indices[static_cast<std::size_t>(y) * region.width];
        ColorLookup lookup(histogram, image);
        for (int x = 0; x < region.width; ++x) {
            lookup.Find(row.Pixel(x));
            out[x] = lookup.Index();
            row.shownExactly[x] = lookup.IsExact();
        }
    }
}

// Floyd-Steinberg error diffusion, serpentine. Transparent pixels show the frame
// before, so they neither take nor pass on error. The error a pixel passes on is
// capped: where the palette has nothing close, an uncapped error piles up and
// throws single pixels far off.
constexpr int kMaxCarriedError = 32;

void MapDithered(const FrameRegion& region, bool transparent, IndexedImage& image) {
    const PaletteSearch search(image.palette);
    const int width = region.width;
    // Errors in sixteenths, one pixel of margin on both sides.
    std::vector<int> current(static_cast<std::size_t>(width + 2) * 3, 0);
    std::vector<int> next(current.size(), 0);
    for (int y = 0; y < region.height; ++y) {
        const bool leftToRight = y % 2 == 0;
        const int step = leftToRight ? 1 : -1;
        std::fill(next.begin(), next.end(), 0);
        const RegionRow row = RowOf(region, y);
        for (int i = 0; i < width; ++i) {
            const int x = leftToRight ? i : width - 1 - i;
            std::uint8_t& out = image.indices[static_cast<std::size_t>(y) * width + x];
            if (transparent && row.IsUnchanged(x)) {
                out = static_cast<std::uint8_t>(image.transparentIndex);
                continue;
            }
            const std::uint8_t* pixel = row.Pixel(x);
            int* error = &current[static_cast<std::size_t>(x + 1) * 3];
            int wanted[3];
            for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(pixel[c] + error[c] / 16, 0, 255);
            out = search.Nearest(wanted[0], wanted[1], wanted[2]);
            const Rgb& got = image.palette[out];
            row.shownExactly[x] = IsShownAs(got, pixel);
            const int got3[3] = {got.red, got.green, got.blue};
            for (int c = 0; c < 3; ++c) {
                const int residual = std::clamp(wanted[c] - got3[c], -kMaxCarriedError, kMaxCarriedError);
                current[static_cast<std::size_t>(x + 1 + step) * 3 + c] += residual * 7;
                next[static_cast<std::size_t>(x + 1 - step) * 3 + c] += residual * 3;
                next[static_cast<std::size_t>(x + 1) * 3 + c] += residual * 5;
                next[static_cast<std::size_t>(x + 1 + step) * 3 + c] += residual;
            }
        }
        current.swap(next);
    }
}

}  // namespace

void FrameQuantizer::Quantize(const FrameRegion& region, bool dither, IndexedImage& image) {
    bool transparent = region.previous != nullptr;
    CountColors(region, transparent, changed_);
    ColorHistogram* histogram = &changed_;
    if (transparent && changed_.Size() > 255) {
        CountColors(region, false, all_, 256);
        if (all_.Size() <= 256) {
            transparent = false;
            histogram = &all_;
        }
    }
    const std::size_t limit = transparent ? 255 : 256;
    const bool exact = histogram->Size() <= limit;
    const std::vector<ColorCount> colors = histogram->Colors();

    image.palette.clear();
    if (exact) {
        for (const ColorCount& entry : colors) {
            histogram->SetIndex(entry.color, static_cast<std::uint8_t>(image.palette.size()));
            image.palette.push_back(UnpackRgb(entry.color));
        }
    } else {
        image.palette = ReduceColors(colors, limit);
    }
    image.transparentIndex = transparent ? static_cast<int>(image.palette.size()) : -1;
    image.indices.resize(static_cast<std::size_t>(region.width) * region.height);

    if (!exact && dither) {
        MapDithered(region, transparent, image);
        return;
    }
    if (!exact) {
        const PaletteSearch search(image.palette);
        for (const ColorCount& entry : colors) {
            const Rgb color = UnpackRgb(entry.color);
            histogram->SetIndex(entry.color, search.Nearest(color.red, color.green, color.blue));
        }
    }
    MapThroughHistogram(region, transparent, *histogram, image);
}

}  // namespace Gif
