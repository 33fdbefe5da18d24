// Drawing the image stretched over the stage: exact at its own size,
// averaging when shrunk, blending neighbours when enlarged, and only the
// part asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "editor/ImageResampler.h"

namespace {

constexpr uint32_t kUntouched = 0x12345678;

struct Image {
    int width;
    int height;
    std::vector<uint32_t> pixels;
    PixelView View() const { return PixelView{pixels.data(), width, height, width}; }
};

// Blue, green and red of each pixel from its position, alpha 255.
Image Gradient(int width, int height) {
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.push_back(0xFF000000u | static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
                                   static_cast<uint32_t>((y * 53) & 0xFF) << 8 | static_cast<uint32_t>((x * 29) & 0xFF));
        }
    }
    return image;
}

std::vector<uint32_t> Draw(const Image& image, const RECT& stage, const RECT& area) {
    const int width = area.right - area.left;
    std::vector<uint32_t> target(static_cast<size_t>(width) * (area.bottom - area.top), kUntouched);
    DrawImageScaled(image.View(), stage, area, target.data(), width);
    return target;
}

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// The image pixels a window pixel takes along one axis, with their weights,
// from the definition: the span it covers when shrunk, the nearest two
// (clamped at the edges) when enlarged.
std::vector<std::pair<int, double>> ReferenceTaps(int pixel, int stageStart, int stageLength, int imageLength) {
    const double scale = static_cast<double>(stageLength) / imageLength;
    if (stageLength == imageLength) return {{pixel - stageStart, 1.0}};
    if (scale < 1.0) {
        const double begin = (pixel - stageStart) / scale;
        const double end = std::min<double>((pixel + 1 - stageStart) / scale, imageLength);
        std::vector<std::pair<int, double>> taps;
        for (int i = static_cast<int>(begin); i < end; ++i) {
            taps.emplace_back(i, std::min<double>(i + 1, end) - std::max<double>(i, begin));
        }
        return taps;
    }
    const double at = std::max(0.0, std::min<double>((pixel + 0.5 - stageStart) / scale - 0.5, imageLength - 1));
    const int below = std::min(static_cast<int>(at), imageLength - 1);
    if (below + 1 >= imageLength) return {{below, 1.0}};
    return {{below, 1.0 - (at - below)}, {below + 1, at - below}};
}

uint32_t ReferencePixel(const Image& image, const RECT& stage, int x, int y) {
    const auto columns = ReferenceTaps(x, stage.left, stage.right - stage.left, image.width);
    const auto rows = ReferenceTaps(y, stage.top, stage.bottom - stage.top, image.height);
    double sums[4] = {}, total = 0;
    for (const auto& row : rows) {
        for (const auto& column : columns) {
            const double weight = row.second * column.second;
            const uint32_t pixel = image.pixels[static_cast<size_t>(row.first) * image.width + column.first];
            for (int channel = 0; channel < 4; ++channel) sums[channel] += weight * Channel(pixel, channel * 8);
            total += weight;
        }
    }
    uint32_t result = 0;
    for (int channel = 0; channel < 4; ++channel) {
        result |= static_cast<uint32_t>(std::lround(sums[channel] / total)) << (channel * 8);
    }
    return result;
}

TEST(ImageResampler, AtItsOwnSizeTheImageIsCopiedPixelForPixel) {
    const Image image = Gradient(37, 23);
    const std::vector<uint32_t> drawn = Draw(image, RECT{5, 7, 42, 30}, RECT{5, 7, 42, 30});
    EXPECT_EQ(drawn, image.pixels);
}

TEST(ImageResampler, ShrinkingAveragesTheCoveredPixels) {
    Image image{4, 2, {0xFF000000, 0xFF0000FF, 0xFF000010, 0xFF000030,  //
                       0xFF0000FF, 0xFF000000, 0xFF000020, 0xFF000040}};
    const std::vector<uint32_t> drawn = Draw(image, RECT{0, 0, 2, 1}, RECT{0, 0, 2, 1});
    EXPECT_EQ(Channel(drawn[0], 0), 128u);  // (0 + 255 + 255 + 0) / 4, rounded
    EXPECT_EQ(Channel(drawn[1], 0), 40u);   // (16 + 48 + 32 + 64) / 4
    EXPECT_EQ(drawn[0] >> 24, 255u);
}

TEST(ImageResampler, EnlargingBlendsNeighboursAndKeepsTheEdges) {
    Image image{2, 1, {0xFF000000, 0xFFFFFFFF}};
    const std::vector<uint32_t> drawn = Draw(image, RECT{0, 0, 4, 2}, RECT{0, 0, 4, 2});
    const uint32_t expected[4] = {0, 64, 191, 255};
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Channel(drawn[row * 4 + x], 8), expected[x]) << x;
    }
}

// Odd and even widths and tap counts, many taps, one axis shrunk while the
// other is enlarged: every channel within one level of the exact average.
TEST(ImageResampler, EveryPixelMatchesTheExactFilterWithinOneLevel) {
    Image image = Gradient(301, 157);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] ^= static_cast<uint32_t>(i * 2654435761u) & 0x3F000000u;
    const RECT stages[] = {
        {0, 0, 211, 109},    // shrunk a little: one or two taps
        {3, 1, 100, 53},     // a third: three or four taps
        {0, 0, 7, 5},        // to a few pixels: forty and more taps
        {-5, 2, 904, 471},   // enlarged three times
        {0, 0, 150, 400},    // shrunk along x, enlarged along y
        {0, 0, 301, 80},     // the image's width, shrunk along y
    };
    for (const RECT& stage : stages) {
        const std::vector<uint32_t> drawn = Draw(image, stage, stage);
        const int width = stage.right - stage.left;
        for (int y = stage.top; y < stage.bottom; ++y) {
            for (int x = stage.left; x < stage.right; ++x) {
                const uint32_t shown = drawn[static_cast<size_t>(y - stage.top) * width + (x - stage.left)];
                const uint32_t expected = ReferencePixel(image, stage, x, y);
                for (int shift = 0; shift < 32; shift += 8) {
                    ASSERT_LE(std::abs(static_cast<int>(Channel(shown, shift)) - static_cast<int>(Channel(expected, shift))),
                              1)
                        << "stage " << width << " wide, pixel " << x << "," << y << ", channel " << shift / 8;
                }
            }
        }
    }
}

TEST(ImageResampler, APartOfTheStageIsTheSameAsThatPartOfTheWhole) {
    const Image image = Gradient(300, 200);
    struct Case {
        RECT stage;
        RECT area;
    };
    const Case cases[] = {
        {{-40, -30, 171, 111}, {0, 0, 120, 80}},     // shrunk, overhanging the area's top left
        {{-300, -250, 900, 550}, {20, 10, 220, 90}},  // enlarged four times, only its middle shown
        {{10, 10, 310, 210}, {0, 0, 400, 300}},     // the area larger than the stage
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> whole = Draw(image, c.stage, c.stage);
        const std::vector<uint32_t> part = Draw(image, c.stage, c.area);
        const int stageWidth = c.stage.right - c.stage.left;
        const int areaWidth = c.area.right - c.area.left;
        for (int y = c.area.top; y < c.area.bottom; ++y) {
            for (int x = c.area.left; x < c.area.right; ++x) {
                const uint32_t shown = part[static_cast<size_t>(y - c.area.top) * areaWidth + (x - c.area.left)];
                const bool onStage = x >= c.stage.left && x < c.stage.right && y >= c.stage.top && y < c.stage.bottom;
                const uint32_t expected =
                    onStage ? whole[static_cast<size_t>(y - c.stage.top) * stageWidth + (x - c.stage.left)] : kUntouched;
                ASSERT_EQ(shown, expected) << x << "," << y;
            }
        }
    }
}

TEST(ImageResampler, AUniformImageStaysUniformAtAnyScale) {
    Image image{53, 17, std::vector<uint32_t>(53 * 17, 0xFF3A7BC4)};
    for (const RECT& stage : {RECT{0, 0, 3, 1}, RECT{0, 0, 212, 68}, RECT{0, 0, 40, 90}}) {
        for (uint32_t pixel : Draw(image, stage, stage)) ASSERT_EQ(pixel, 0xFF3A7BC4u);
    }
}

}  // namespace
