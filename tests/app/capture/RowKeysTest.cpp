#include "app/capture/RowKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// 23 columns, keyed but for columns 7 and 8 (a strip): the quarters' runs
// hashed are 0..4, 5..6, 9..10, 11..16 and 17..22, so that every column lies
// in a group of four or among a run's last few.
constexpr int kWidth = 23;

std::vector<uint8_t> UsedColumns() {
    std::vector<uint8_t> used(kWidth, 1);
    used[7] = used[8] = 0;
    return used;
}

using Row = std::vector<uint32_t>;

Row Varied() {
    Row row(kWidth);
    for (int column = 0; column < kWidth; ++column) row[column] = 0x203040u + 0x010305u * column;
    return row;
}

Row WithColumnChanged(Row row, int column) {
    row[column] ^= 0x000100u;
    return row;
}

StitchFrame FrameOf(const std::vector<Row>& rows) {
    StitchFrame frame;
    frame.width = kWidth;
    frame.height = static_cast<int>(rows.size());
    for (const Row& row : rows) {
        for (uint32_t colour : row) {
            const uint32_t pixel = colour | 0xFF000000u;
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&pixel);
            frame.pixels.insert(frame.pixels.end(), bytes, bytes + 4);
        }
    }
    return frame;
}

void KeysOf(const std::vector<Row>& rows, RowKeys (&sets)[RowKeys::kSets]) {
    StayMask mask;
    mask.Reset(kWidth, static_cast<int>(rows.size()), 0);
    RowKeys::Compute(FrameOf(rows), mask, UsedColumns(), sets);
}

// Which key sets hash the column: all of the row's, its half's, its
// quarter's.
bool SetHashes(int set, int column) {
    if (UsedColumns()[column] == 0) return false;
    const int quarterStarts[] = {0, 5, 11, 17};
    int quarter = 0;
    while (quarter < 3 && column >= quarterStarts[quarter + 1]) ++quarter;
    return set == 0 || set == 1 + quarter / 2 || set == 3 + quarter;
}

// Each key covers its row and the next: rows 0 and 2 are keyed as a row,
// then `other` below it, and the same row changed in one column, then
// `other`.
TEST(RowKeys, APixelChangedInAnyColumnHashedGivesItsRowAnotherKey) {
    const Row other(kWidth, 0x808080u);
    for (int column = 0; column < kWidth; ++column) {
        RowKeys sets[RowKeys::kSets];
        KeysOf({Varied(), other, WithColumnChanged(Varied(), column), other}, sets);
        for (int set = 0; set < RowKeys::kSets; ++set) {
            EXPECT_EQ(sets[set].Key(0) != sets[set].Key(2), SetHashes(set, column))
                << "column " << column << ", set " << set;
        }
    }
}

TEST(RowKeys, ARowOfOneColourIsAKeyOnceAnyColumnHashedDiffers) {
    const Row flat(kWidth, 0xF0F0F0u);
    for (int column = 0; column < kWidth; ++column) {
        RowKeys sets[RowKeys::kSets];
        KeysOf({flat, flat, WithColumnChanged(flat, column), flat, flat}, sets);
        for (int set = 0; set < RowKeys::kSets; ++set) {
            EXPECT_FALSE(sets[set].IsKey(0)) << "set " << set;
            EXPECT_EQ(sets[set].IsKey(2), SetHashes(set, column))
                << "column " << column << ", set " << set;
        }
    }
}

}  // namespace
