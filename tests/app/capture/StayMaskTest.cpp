#include "app/capture/StayMask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 50 columns: 48 counted sixteen at a time, the last two one by one.
constexpr int kWidth = 50;
constexpr int kHeight = 40;

TEST(StayMask, StripColumnsAreThoseThatStayDownMostRowsThatDoNotStayWhole) {
    struct Case {
        const char* name;
        PixelBox strip;
        bool isStrip;
    };
    // Row 0 stays whole (a header): the 39 rows below count, 20 of them
    // make most.
    const Case cases[] = {
        {"a strip across the last group of sixteen and the last two", {1, 21, 44, 50}, true},
        {"a strip in the first group of sixteen", {1, 21, 2, 6}, true},
        {"the same strip down fewer than most rows", {1, 20, 2, 6}, false},
    };
    for (const Case& c : cases) {
        StayMask mask;
        mask.Reset(kWidth, kHeight, 0);
        mask.AddChanges({PixelBox{0, 1, 0, kWidth}, c.strip});
        const std::vector<uint8_t> strips = mask.StripColumns();
        for (int column = 0; column < kWidth; ++column) {
            const bool inStrip = column >= c.strip.firstColumn && column < c.strip.endColumn;
            EXPECT_EQ(strips[column], inStrip && c.isStrip ? 1 : 0) << c.name << ", column " << column;
        }
    }
}

}  // namespace
