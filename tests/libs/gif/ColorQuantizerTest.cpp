// The palette search stops early along green; it must still find the nearest entry.
#include <gtest/gtest.h>

#include <random>

#include "libs/gif/ColorQuantizer.h"

namespace {

int Distance(const Gif::Rgb& entry, int red, int green, int blue) {
    const int dr = entry.red - red, dg = entry.green - green, db = entry.blue - blue;
    return dr * dr + dg * dg + db * db;
}

TEST(PaletteSearch, FindsTheNearestEntryLikeAFullScan) {
    std::mt19937 random(7);
    for (std::size_t size : {1u, 2u, 17u, 255u, 256u}) {
        std::vector<Gif::Rgb> palette(size);
        for (Gif::Rgb& entry : palette) {
            // Many entries share a green value, to exercise the ties along the sort key.
            entry = Gif::Rgb{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random() % 8 * 32),
                             static_cast<std::uint8_t>(random())};
        }
        const Gif::PaletteSearch search(palette);
        for (int query = 0; query < 2000; ++query) {
            const int red = random() % 256, green = random() % 256, blue = random() % 256;
            int best = Distance(palette[0], red, green, blue);
            for (const Gif::Rgb& entry : palette) best = std::min(best, Distance(entry, red, green, blue));
            const std::uint8_t found = search.Nearest(red, green, blue);
            ASSERT_LT(found, size);
            ASSERT_EQ(Distance(palette[found], red, green, blue), best)
                << "palette of " << size << ", query " << red << "," << green << "," << blue;
        }
    }
}

}  // namespace
