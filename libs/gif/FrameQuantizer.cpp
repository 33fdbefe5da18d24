#include "libs/gif/FrameQuantizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Gif {
namespace {

const std::uint8_t* PixelAt(const std::uint8_t* frame, const FrameRegion& region, int x, int y) {
    return frame + ((static_cast<std::size_t>(region.top) + y) * region.frameWidth + region.left + x) * 3;
}

bool IsUnchanged(const FrameRegion& region, int x, int y) {
    return std::memcmp(PixelAt(region.rgb, region, x, y), PixelAt(region.previous, region, x, y), 3) == 0;
}

// Counts the region's colours; with skipUnchanged only those of changed pixels.
// Stops early, incomplete, once there are more than stopAbove colours.
void CountColors(const FrameRegion& region, bool skipUnchanged, ColorHistogram& histogram,
                 std::size_t stopAbove = SIZE_MAX) {
    histogram.Clear();
    for (int y = 0; y < region.height && histogram.Size() <= stopAbove; ++y) {
        // Screen content repeats colours along a row: count runs, not pixels.
        std::uint32_t runColor = 0;
        std::uint32_t runLength = 0;
        for (int x = 0; x < region.width; ++x) {
            if (skipUnchanged && IsUnchanged(region, x, y)) continue;
            const std::uint32_t color = PackRgb(PixelAt(region.rgb, region, x, y));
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

std::uint8_t& ShownExactly(const FrameRegion& region, int x, int y) {
    return region.shownExactly[(static_cast<std::size_t>(region.top) + y) * region.frameWidth + region.left + x];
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
int ExactIndexOfUnchanged(const FrameRegion& region, int x, int y, const ColorHistogram& histogram,
                          const IndexedImage& image) {
    if (!ShownExactly(region, x, y)) return -1;
    const std::uint8_t* pixel = PixelAt(region.rgb, region, x, y);
    const std::uint32_t color = PackRgb(pixel);
    if (!histogram.Contains(color)) return -1;
    const int index = histogram.IndexOf(color);
    return IsShownAs(image.palette[index], pixel) ? index : -1;
}

// Pixels equal to the frame before are transparent, except in short gaps
// between changed pixels of a row (the spaces within a scrolled line of text),
// which are drawn in their colours where all of them can be: a gap drawn
// continues the strings of the changed pixels around it, while transparent
// gaps would cut them into pieces. Long runs stay transparent, whose strings
// grow fastest.
void MapRowWithTransparency(const FrameRegion& region, int y, const ColorHistogram& histogram,
                            IndexedImage& image) {
    std::uint8_t* const row = &image.indices[static_cast<std::size_t>(y) * region.width];
    const std::uint8_t transparentIndex = static_cast<std::uint8_t>(image.transparentIndex);
    int gapStart = -1;   // after a changed pixel: where the unchanged ones since began
    for (int x = 0; x < region.width; ++x) {
        if (IsUnchanged(region, x, y)) {
            row[x] = transparentIndex;
            continue;
        }
        const std::uint8_t* pixel = PixelAt(region.rgb, region, x, y);
        row[x] = histogram.IndexOf(PackRgb(pixel));
        ShownExactly(region, x, y) = IsShownAs(image.palette[row[x]], pixel);
        if (gapStart >= 0 && x - gapStart <= kLongestDrawnGap) {
            int gapX = gapStart;
            while (gapX < x && ExactIndexOfUnchanged(region, gapX, y, histogram, image) >= 0) ++gapX;
            for (int fill = gapStart; gapX == x && fill < x; ++fill)
                row[fill] = static_cast<std::uint8_t>(ExactIndexOfUnchanged(region, fill, y, histogram, image));
        }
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
        std::uint8_t* const row = &image.indices[static_cast<std::size_t>(y) * region.width];
        std::uint32_t lastColor = 0xFFFFFFFFu;
        int lastIndex = 0;
        for (int x = 0; x < region.width; ++x) {
            const std::uint8_t* pixel = PixelAt(region.rgb, region, x, y);
            const std::uint32_t color = PackRgb(pixel);
            if (color != lastColor) {
                lastColor = color;
                lastIndex = histogram.IndexOf(color);
            }
            row[x] = static_cast<std::uint8_t>(lastIndex);
            ShownExactly(region, x, y) = IsShownAs(image.palette[lastIndex], pixel);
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
        for (int i = 0; i < width; ++i) {
            const int x = leftToRight ? i : width - 1 - i;
            std::uint8_t& out = image.indices[static_cast<std::size_t>(y) * width + x];
            if (transparent && IsUnchanged(region, x, y)) {
                out = static_cast<std::uint8_t>(image.transparentIndex);
                continue;
            }
            const std::uint8_t* pixel = PixelAt(region.rgb, region, x, y);
            int* error = &current[static_cast<std::size_t>(x + 1) * 3];
            int wanted[3];
            for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(pixel[c] + error[c] / 16, 0, 255);
            out = search.Nearest(wanted[0], wanted[1], wanted[2]);
            const Rgb& got = image.palette[out];
            ShownExactly(region, x, y) = IsShownAs(got, pixel);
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
