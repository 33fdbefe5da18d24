#pragma once
// Colour reduction to a palette of at most 256 entries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libs/gif/ColorHistogram.h"

namespace Gif {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline Rgb UnpackRgb(std::uint32_t color) {
    return Rgb{static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
               static_cast<std::uint8_t>(color)};
}

// At most maxColors (1..256) colours standing for the given ones. Boxes of colour
// space are split where the squared error drops most (a variance-splitting median
// cut), then the palette is refined by a few rounds of moving every entry to the
// mean of the colours nearest to it. Colours that occur often weigh more.
std::vector<Rgb> ReduceColors(std::vector<ColorCount> colors, std::size_t maxColors);

// Nearest palette entry by squared distance in RGB.
class PaletteSearch {
public:
    explicit PaletteSearch(const std::vector<Rgb>& palette);   // 1..256 entries
    std::uint8_t Nearest(int red, int green, int blue) const;

private:
    // Entries ordered by green, so a search can stop once green alone is too far.
    struct Entry {
        int red;
        int green;
        int blue;
        std::uint8_t index;
    };
    std::vector<Entry> byGreen_;
};

}  // namespace Gif
