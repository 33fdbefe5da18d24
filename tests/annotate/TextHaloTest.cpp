// The halo of outlined text: coverage from two backgrounds, the square
// dilation, the premultiplied pen colour and the kept bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "annotate/TextHalo.h"
#include "framework/core/UIGdiHolders.h"

namespace {

using namespace WuiText;

TEST(TextHalo, CoverageIsWhereBothDrawingsAgree) {
    struct Case {
        uint32_t overBlack;
        uint32_t overWhite;
        uint8_t coverage;
    };
    const Case cases[] = {
        {0x00000000, 0x00FFFFFF, 0},    // nothing drawn
        {0x00123456, 0x00123456, 255},  // fully covered, whatever the colour
        {0x00808080, 0x00FFFFFF, 128},  // half covered white text
        {0x00000000, 0x00808080, 127},  // half covered black text
        {0x00FF0000, 0x00FFFFFF, 85},   // one channel of three agrees
    };
    std::vector<uint32_t> black, white;
    for (const Case& c : cases) {
        black.push_back(c.overBlack);
        white.push_back(c.overWhite);
    }
    const std::vector<uint8_t> coverage = CoverageFromBackgrounds(black.data(), white.data(), black.size());
    for (size_t i = 0; i < coverage.size(); ++i) EXPECT_EQ(coverage[i], cases[i].coverage) << i;
}

// The largest value within the square around each pixel, the slow way.
std::vector<uint8_t> DilatedByHand(const std::vector<uint8_t>& plane, int width, int height, int radius) {
    std::vector<uint8_t> out(plane.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t best = 0;
            for (int v = std::max(0, y - radius); v <= std::min(height - 1, y + radius); ++v) {
                for (int u = std::max(0, x - radius); u <= std::min(width - 1, x + radius); ++u) {
                    best = std::max(best, plane[static_cast<size_t>(v) * width + u]);
                }
            }
            out[static_cast<size_t>(y) * width + x] = best;
        }
    }
    return out;
}

TEST(TextHalo, DilationTakesTheLargestValueOfASquare) {
    constexpr int kWidth = 23, kHeight = 17;
    std::vector<uint8_t> plane(kWidth * kHeight, 0);
    plane[0] = 40;                           // a corner: cut at the edges
    plane[8 * kWidth + 11] = 255;            // the middle
    plane[8 * kWidth + 13] = 90;             // a weaker neighbour
    plane[16 * kWidth + 22] = 200;           // the far corner
    for (int radius : {0, 1, 2, 4}) {
        std::vector<uint8_t> dilated = plane;
        DilateSquare(dilated, kWidth, kHeight, radius);
        EXPECT_EQ(dilated, DilatedByHand(plane, kWidth, kHeight, radius)) << "radius " << radius;
    }
}

TEST(TextHalo, TheHaloIsThePremultipliedPenColourKeptUntilItsKeyChanges) {
    Wui::UIWindowDc screen;
    OutlineHalo halo;
    int drawings = 0;
    // A 2 x 2 block of white "text" at (5, 4).
    const auto draw = [&drawings](HDC dc) {
        ++drawings;
        const RECT block{5, 4, 7, 6};
        FillRect(dc, &block, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    };
    HaloKey key;
    key.text = L"x";
    key.fontPixelSize = 12;
    key.penColor = 0x80FF8000;  // the alpha of the pen is not used
    key.width = 12;
    key.height = 10;
    ASSERT_NE(halo.Get(screen.Get(), key, 1, draw), nullptr);
    EXPECT_EQ(drawings, 2) << "once on black, once on white";
    const uint32_t* pixels = halo.GetPixels();
    const auto at = [&](int x, int y) { return pixels[y * 12 + x]; };
    EXPECT_EQ(at(4, 3), 0xFFFF8000u) << "within the radius of the block";
    EXPECT_EQ(at(7, 6), 0xFFFF8000u);
    EXPECT_EQ(at(3, 4), 0u) << "two pixels away";
    EXPECT_EQ(at(8, 4), 0u);

    HBITMAP kept = halo.GetBitmap();
    EXPECT_EQ(halo.Get(screen.Get(), key, 1, draw), kept);
    EXPECT_EQ(drawings, 2) << "the same key draws nothing";
    key.penColor = 0xFF0000FF;
    ASSERT_NE(halo.Get(screen.Get(), key, 1, draw), nullptr);
    EXPECT_EQ(drawings, 4);
    EXPECT_EQ(halo.GetPixels()[4 * 12 + 5], 0xFF0000FFu);
    halo.Drop();
    EXPECT_TRUE(halo.IsEmpty());
}

}  // namespace
