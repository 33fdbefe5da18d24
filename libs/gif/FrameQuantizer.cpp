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

// How pixels equal to the frame before are written: where the file shows
// them exactly and the palette holds their exact colour, they may be transparent or
// in that colour, and the compressor takes whichever extends its string; the
// other value is the one it tries first.
enum class Unchanged {
    Drawn,                  // like every other pixel
    TransparentOrColor,
    ColorOrTransparent,
};

void MapThroughHistogram(const FrameRegion& region, Unchanged unchanged, const ColorHistogram& histogram,
                         IndexedImage& image) {
    const std::uint8_t transparentIndex = static_cast<std::uint8_t>(image.transparentIndex);
    const bool hasChoice = unchanged != Unchanged::Drawn;
    image.alternatives.resize(hasChoice ? image.indices.size() : 0);
    std::uint8_t* const colorFirst = unchanged == Unchanged::ColorOrTransparent ? image.indices.data()
                                                                                 : image.alternatives.data();
    std::size_t i = 0;
    for (int y = 0; y < region.height; ++y) {
        std::uint32_t lastColor = 0xFFFFFFFFu;
        int lastIndex = 0;
        for (int x = 0; x < region.width; ++x, ++i) {
            const std::uint8_t* pixel = PixelAt(region.rgb, region, x, y);
            const std::uint32_t color = PackRgb(pixel);
            if (hasChoice && IsUnchanged(region, x, y)) {
                image.indices[i] = transparentIndex;
                image.alternatives[i] = transparentIndex;
                if (!ShownExactly(region, x, y)) continue;
                if (color != lastColor) {
                    lastColor = color;
                    lastIndex = histogram.Contains(color) ? histogram.IndexOf(color) : -1;
                }
                // A reduced palette may hold only a colour near it.
                if (lastIndex >= 0 && IsShownAs(image.palette[lastIndex], pixel))
                    colorFirst[i] = static_cast<std::uint8_t>(lastIndex);
                continue;
            }
            if (color != lastColor) {
                lastColor = color;
                lastIndex = histogram.IndexOf(color);
            }
            image.indices[i] = static_cast<std::uint8_t>(lastIndex);
            if (hasChoice) image.alternatives[i] = image.indices[i];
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

// More than an eighth of the rectangle: scrolled or redrawn content rather
// than a pointer, a caret or a few letters.
bool ChangedShareIsLarge(const std::vector<ColorCount>& changedColors, std::size_t pixels) {
    std::size_t changed = 0;
    for (const ColorCount& entry : changedColors) changed += entry.count;
    return changed * 8 > pixels;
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
        image.alternatives.clear();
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
    Unchanged unchanged = Unchanged::Drawn;
    if (transparent) {
        unchanged = exact && ChangedShareIsLarge(colors, image.indices.size()) ? Unchanged::ColorOrTransparent
                                                                               : Unchanged::TransparentOrColor;
    }
    MapThroughHistogram(region, unchanged, *histogram, image);
}

}  // namespace Gif
