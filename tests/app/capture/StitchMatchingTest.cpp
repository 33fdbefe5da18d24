#include <gtest/gtest.h>

#include <vector>

#include "app/capture/StitchMatching.h"

namespace {

constexpr int kWidth = 40;

// Grey rows of distinct noise; row r of the result is row `first + r` of one
// long sequence, so two calls with different `first` overlap shifted.
std::vector<uint8_t> NoiseRows(int first, int rows, int add = 0) {
    std::vector<uint8_t> grey(static_cast<size_t>(rows) * kWidth);
    for (int row = 0; row < rows; ++row) {
        uint32_t seed = 0x12345u + 7919u * static_cast<uint32_t>(first + row);
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            grey[static_cast<size_t>(row) * kWidth + x] = static_cast<uint8_t>(((seed >> 16) & 0x7F) + 64 + add);
        }
    }
    return grey;
}

TEST(StitchMatching, BlockSearchFindsTheFirstBestOffset) {
    struct Case {
        const char* name;
        std::vector<uint8_t> x, y;
        int rows, window;
        int offset;
        bool matched;
    };
    std::vector<uint8_t> periodic = NoiseRows(0, 10);
    for (int i = 0; i < 3; ++i) periodic.insert(periodic.end(), periodic.begin(), periodic.begin() + 10 * kWidth);
    const Case cases[] = {
        {"exact", NoiseRows(0, 120), NoiseRows(23, 40), 120, 40, 23, true},
        {"brighter by 3", NoiseRows(0, 120), NoiseRows(23, 40, 3), 120, 40, 23, true},
        {"repeating content: the first", periodic, NoiseRows(0, 10), 40, 10, 0, false},
        {"unrelated", NoiseRows(0, 120), NoiseRows(500, 40), 120, 40, -1, false},
        {"fewer rows than the window", NoiseRows(0, 30), NoiseRows(5, 40), 30, 40, 0, false},
    };
    for (const Case& c : cases) {
        const RowMatch match = FindBestOffset(c.x.data(), c.rows, c.y.data(), c.window, kWidth);
        if (c.offset >= 0) {
            EXPECT_EQ(match.offset, c.offset) << c.name;
        }
        EXPECT_EQ(IsBlockMatch(match), c.matched) << c.name << " score " << match.score;
    }
    const RowMatch brighter = FindBestOffset(NoiseRows(0, 120).data(), 120, NoiseRows(23, 40, 3).data(), 40, kWidth);
    EXPECT_DOUBLE_EQ(brighter.score, 9.0);
}

TEST(StitchMatching, ShiftSearchNeedsAClearlyBetterShift) {
    const int window = 50;
    const std::vector<uint8_t> lower = NoiseRows(0, window);   // content sits 6 rows lower here
    const std::vector<uint8_t> upper = NoiseRows(6, window);
    EXPECT_EQ(FindOffsetFromBottom(lower.data(), upper.data(), kWidth, window).offset, 6);
    EXPECT_EQ(FindOffsetFromTop(lower.data(), upper.data(), kWidth, window).offset, 0);
    EXPECT_EQ(FindOffsetFromTop(upper.data(), lower.data(), kWidth, window).offset, 6);

    // Unchanged content: no shift beats shift 0.
    EXPECT_EQ(FindOffsetFromBottom(lower.data(), lower.data(), kWidth, window).offset, 0);
    // Unrelated content: the best shift stays far too different.
    const std::vector<uint8_t> unrelated = NoiseRows(900, window);
    EXPECT_EQ(FindOffsetFromBottom(lower.data(), unrelated.data(), kWidth, window).offset, 0);
    // Too little to compare.
    EXPECT_EQ(FindOffsetFromBottom(lower.data(), upper.data(), kWidth, 1).offset, 0);
    EXPECT_EQ(FindOffsetFromBottom(lower.data(), upper.data(), 0, window).offset, 0);
}

TEST(StitchMatching, WideRowsDoNotOverflowTheSums) {
    // 100 rows of 1000 even columns that differ by 255 sum to 6.5e9.
    const int width = 2000, rows = 100;
    const std::vector<uint8_t> dark(static_cast<size_t>(width) * rows, 0);
    const std::vector<uint8_t> light(dark.size(), 255);
    EXPECT_DOUBLE_EQ(FindBestOffset(dark.data(), rows, light.data(), rows, width).score, 65025.0);
    EXPECT_DOUBLE_EQ(FindOffsetFromBottom(dark.data(), light.data(), width, rows).score, 65025.0);
}

}  // namespace
