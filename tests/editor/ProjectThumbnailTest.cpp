/*
 * Checks how thumbnails are sized and how pixels are averaged down to that size. ThumbnailSize is
 * tested alone with a table of sizes, ShrinkPixels with a tiny image whose block means can be
 * worked out by hand, and then both together on an image tall enough to strain 32-bit arithmetic.
 */
#include <gtest/gtest.h>

#include "editor/ProjectImage.h"

namespace {

using ProjectFile::PixelBuffer;

TEST(ProjectThumbnail, LongerSideBecomes320) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // Images already within 320 keep their size, and a side never drops to zero: 17000 x 10 gives
    // 10 * 320 / 17000 = 0.19, raised to 1. In the 20000000 case the products with 320 exceed a
    // signed 32-bit int.
    const Case cases[] = {
        {400, 100, 320, 80},  {100, 400, 80, 320},   {1000, 1, 320, 1},     {1, 1000, 1, 320},
        {320, 200, 320, 200}, {320, 320, 320, 320},  {321, 321, 320, 320},  {1, 1, 1, 1},
        {17000, 10, 320, 1},  {1919, 1080, 320, 180}, {1920, 300000, 2, 320}, {10000000, 20000000, 160, 320},
        // Half a pixel rounds up: 299 * 320 / 640 = 149.5, 301 * 320 / 640 = 150.5.
        {640, 299, 320, 150}, {640, 301, 320, 151},
    };
    for (const Case& c : cases) {
        const SIZE size = ProjectFile::ThumbnailSize(c.width, c.height);
        EXPECT_EQ(size.cx, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.cy, c.expectedHeight) << c.width << "x" << c.height;
    }
}

TEST(ProjectThumbnail, EveryPixelIsTheTruncatedMeanOfItsBlock) {
    // 5 x 3 into 2 x 2: columns {0,1} and {2,3,4}, rows {0} and {1,2}.
    PixelBuffer source;
    source.width = 5;
    source.height = 3;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Red encodes the position and blue is set in the last column only, so a block with
            // wrong bounds changes the mean.
            source.rgba.insert(source.rgba.end(), {static_cast<uint8_t>(10 * x + y), static_cast<uint8_t>(200 + y),
                                                   static_cast<uint8_t>(x == 4 ? 255 : 0), 255});
        }
    }
    const PixelBuffer shrunk = ProjectFile::ShrinkPixels(source, 2, 2);
    ASSERT_EQ(shrunk.width, 2);
    ASSERT_EQ(shrunk.height, 2);
    const std::vector<uint8_t> expected = {
        5,  200, 0,  255,  // (0+10)/2, 200, 0
        30, 200, 85, 255,  // (20+30+40)/3, 200, 255/3
        6,  201, 0,  255,  // (1+11+2+12)/4 = 6.5, (201*2+202*2)/4 = 201.5
        31, 201, 85, 255,  // (21+31+41+22+32+42)/6 = 31.5
    };
    EXPECT_EQ(shrunk.rgba, expected);
}

TEST(ProjectThumbnail, RowsOfAVeryTallImageAreFoundWithoutOverflow) {
    // Row i of the target starts at i * h / 320, beyond 32 bits here.
    PixelBuffer source;
    source.width = 1;
    source.height = 10000000;
    source.rgba.resize(size_t{4} * source.height);
    for (int y = 0; y < source.height; ++y) {
        // Each target row covers 10000000 / 320 = 31250 source rows sharing one red value, so the
        // mean is exactly the row index, modulo 256: row 300 holds 44. A signed 32-bit i * h would
        // overflow from i = 215.
        source.rgba[size_t{4} * y] = static_cast<uint8_t>(y * 320LL / source.height);
        source.rgba[size_t{4} * y + 3] = 255;
    }
    const SIZE size = ProjectFile::ThumbnailSize(source.width, source.height);
    ASSERT_EQ(size.cx, 1);
    ASSERT_EQ(size.cy, 320);
    const PixelBuffer shrunk = ProjectFile::ShrinkPixels(source, size.cx, size.cy);
    // Must hold before the loop, which indexes up to row 319.
    ASSERT_EQ(shrunk.rgba.size(), 320u * 4);
    for (int i = 0; i < 320; ++i) EXPECT_EQ(shrunk.rgba[i * 4], static_cast<uint8_t>(i)) << i;
}

}  // namespace
