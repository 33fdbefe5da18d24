// Drawing the image stretched over the stage: exact at its own size,
// averaging when shrunk, blending neighbours when enlarged, and only the
// part asked for.
#include <gtest/gtest.h>

#include <cstdint>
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
