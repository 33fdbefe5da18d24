/*
 * Checks the computed shadow as plain pixel arithmetic, without any window. Each shadow test
 * describes the owner as one column span per row, builds a shape, and hands RenderComputedShadow a
 * buffer that the test itself allocates, sized by ShadowBitmapSize where the full bitmap is
 * needed. The results are then compared with hand-computed pixels or with sentinel values that
 * must survive. The last test covers the step before that, turning a region's rectangles into row
 * spans.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/UIShadowRaster.h"

namespace {

using Wui::UIRowSpan;
using Wui::UIShadowShape;

// Spans are half-open, so {0, width} covers columns 0 to width - 1.
std::vector<UIRowSpan> Rectangle(int width, int height) { return std::vector<UIRowSpan>(height, {0, width}); }

UIShadowShape Shape(int size, int sharpness, int darkness, int x = 0, int y = 0, DWORD color = 0x00FF0000) {
    UIShadowShape shape;
    shape.size = size;
    shape.sharpness = sharpness;
    shape.darkness = darkness;
    shape.offsetX = x;
    shape.offsetY = y;
    shape.color = color;
    return shape;
}

TEST(ShadowRaster, BlurredRimAroundAWindowAndNothingUnderIt) {
    const UIShadowShape shape = Shape(12, 10, 15);
    // The shadow adds its size on both sides: 800 + 2 * 12 = 824 and 560 + 2 * 12 = 584.
    const SIZE size = Wui::ShadowBitmapSize(800, 560, shape);
    ASSERT_EQ(size.cx, 824);
    ASSERT_EQ(size.cy, 584);
    // The buffer starts out as garbage, so the zeros expected below show that the renderer also
    // writes the pixels it leaves clear.
    std::vector<uint32_t> pixels(static_cast<size_t>(size.cx) * size.cy, 0xDEADBEEF);
    ASSERT_TRUE(Wui::RenderComputedShadow(Rectangle(800, 560), 800, 560, shape, pixels.data()));
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * size.cx + x]; };
    struct Case {
        int x, y;
        uint32_t expected;
    };
    // Kernel radius 12 with a solid core of radius 2 around each edge pixel:
    // alpha 15 up to distance 1, falling to trunc((1 - (t - 2) / 11) * 15).
    const Case cases[] = {
        {11, 292, 0x0F0F0000},   // next to the left edge: solid, premultiplied red
        {5, 292, 0x08080000},    // distance 7
        {0, 292, 0x01010000},    // distance 12
        {812, 292, 0x0F0F0000},  // right edge
        {823, 292, 0x01010000},
        {412, 11, 0x0F0F0000},   // above the top edge
        {412, 292, 0},           // under the window
        {12, 12, 0},
        {0, 0, 0},               // beyond the kernel at the corner
    };
    // Column 5 is 7 from the window's first column, 12: (1 - 5 / 11) * 15 = 8.18 gives alpha 8,
    // and full red premultiplied by it is 8 too, hence 0x08080000. Pixel (0, 0) is about 17 away
    // from the corner, beyond the radius of 12.
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(ShadowRaster, OffsetMovesTheCutOutUnderTheWindow) {
    const int width = 60, height = 40;
    for (int offset : {0, 1}) {
        const UIShadowShape shape = Shape(12, 10, 15, offset, offset);
        const SIZE size = Wui::ShadowBitmapSize(width, height, shape);
        std::vector<uint32_t> pixels(static_cast<size_t>(size.cx) * size.cy);
        ASSERT_TRUE(Wui::RenderComputedShadow(Rectangle(width, height), width, height, shape, pixels.data()));
        // The window covers [12 - offset, 72 - offset) of the bitmap, so the
        // last column of the unshifted window shows shadow once it moved.
        const uint32_t lastColumn = pixels[static_cast<size_t>(30) * size.cx + 71];
        // Column 71 is the window's last column at offset 0 and the first one past it at offset 1.
        // Row 30 is far from the top and bottom edges, so only the sideways shift decides the
        // value.
        EXPECT_EQ(lastColumn, offset == 0 ? 0u : 0x0F0F0000u) << "offset " << offset;
    }
}

TEST(ShadowRaster, SizeZeroOrNoAreaDrawsNothing) {
    // One pixel stands in for the whole bitmap, so the calls must refuse before writing. Size -5
    // takes 5 from each side of a 10 by 10 owner and leaves no area.
    uint32_t pixel = 7;
    EXPECT_FALSE(Wui::RenderComputedShadow(Rectangle(10, 10), 10, 10, Shape(0, 5, 100), &pixel));
    EXPECT_FALSE(Wui::RenderComputedShadow(Rectangle(10, 10), 10, 10, Shape(-5, 5, 100), &pixel));
    EXPECT_EQ(pixel, 7u);
}

TEST(ShadowRaster, EveryAllowedShapeStaysInsideTheBitmap) {
    const uint32_t canary = 0xDEADBEEF;
    const int guard = 4096;
    // With size -35 the 71 by 71 owner shrinks to a single pixel, the smallest bitmap that still
    // has area; the other owners shrink to nothing.
    const SIZE owners[] = {{1, 1}, {3, 80}, {80, 3}, {71, 71}};
    const int sizes[] = {-35, -4, 1, 7, 35};
    const int sharpnesses[] = {0, 6, 35};
    const int offsets[] = {-35, 0, 35};
    for (const SIZE& owner : owners) {
        // A round-ish region: rows get narrower towards the bottom, and one is empty.
        std::vector<UIRowSpan> spans(owner.cy);
        // The left edge moves in one column every two rows and wraps at the owner's width: at
        // width 3, row 5 starts at 2 and row 6 at 0 again. Every fifth row starts at its own right
        // end and is empty.
        for (int y = 0; y < owner.cy; ++y) spans[y] = {y % 5 == 4 ? owner.cx : y / 2 % owner.cx, owner.cx};
        for (int size : sizes) {
            for (int sharpness : sharpnesses) {
                for (int x : offsets) {
                    for (int y : offsets) {
                        const UIShadowShape shape = Shape(size, sharpness, 255, x, y);
                        const SIZE bitmap = Wui::ShadowBitmapSize(owner.cx, owner.cy, shape);
                        // Both sides are tested because two negative ones would multiply to a
                        // positive area. With no area the guards touch, and any write at all
                        // breaks one.
                        const size_t area = bitmap.cx > 0 && bitmap.cy > 0 ? size_t(bitmap.cx) * bitmap.cy : 0;
                        std::vector<uint32_t> buffer(area + 2 * guard, canary);
                        Wui::RenderComputedShadow(spans, owner.cx, owner.cy, shape, buffer.data() + guard);
                        bool intact = true;
                        for (int i = 0; i < guard; ++i) {
                            intact = intact && buffer[i] == canary && buffer[guard + area + i] == canary;
                        }
                        ASSERT_TRUE(intact) << owner.cx << "x" << owner.cy << " size " << size << " sharpness "
                                            << sharpness << " offset " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(ShadowRaster, RowSpansKeepTheOutermostColumnsOfEachRow) {
    const std::vector<RECT> rects = {{2, 0, 5, 2}, {0, 1, 3, 3}, {8, 1, 20, 2}};
    // Row 1 meets all three rectangles and becomes {0, 10}: the gap between columns 5 and 8 is
    // swallowed, and 20 is cut to the width of 10. Row 3 meets none and keeps left 10, right 0,
    // which marks it as empty.
    const auto spans = Wui::RowSpansFromRects(rects, 10, 4);
    ASSERT_EQ(spans.size(), 4u);
    const UIRowSpan expected[] = {{2, 5}, {0, 10}, {0, 3}, {10, 0}};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(spans[y].left, expected[y].left) << y;
        EXPECT_EQ(spans[y].right, expected[y].right) << y;
    }
}

}  // namespace
