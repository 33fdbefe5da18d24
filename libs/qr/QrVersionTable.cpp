/*
 * Derives the layout of a symbol from its version. The alignment centres feed the map of function
 * modules, and BlockLayout counts the modules that map leaves free to get the number of codewords.
 * The table supplies just the check bytes and block counts; the data lengths follow by division.
 * Nothing is cached, so each BlockLayout call for a valid version builds the map again.
 */
#include "libs/qr/QrVersionTable.h"

namespace Qr {
namespace {

struct LevelBlocks {
    unsigned char eccPerBlock;
    unsigned char blockCount;
};

// Per version: check bytes per block and number of blocks for L, M, Q, H.
constexpr LevelBlocks kBlocks[kMaxVersion][4] = {
    {{7, 1}, {10, 1}, {13, 1}, {17, 1}},     {{10, 1}, {16, 1}, {22, 1}, {28, 1}},
    {{15, 1}, {26, 1}, {18, 2}, {22, 2}},    {{20, 1}, {18, 2}, {26, 2}, {16, 4}},
    {{26, 1}, {24, 2}, {18, 4}, {22, 4}},    {{18, 2}, {16, 4}, {24, 4}, {28, 4}},
    {{20, 2}, {18, 4}, {18, 6}, {26, 5}},    {{24, 2}, {22, 4}, {22, 6}, {26, 6}},
    {{30, 2}, {22, 5}, {20, 8}, {24, 8}},    {{18, 4}, {26, 5}, {24, 8}, {28, 8}},
    {{20, 4}, {30, 5}, {28, 8}, {24, 11}},   {{24, 4}, {22, 8}, {26, 10}, {28, 11}},
    {{26, 4}, {22, 9}, {24, 12}, {22, 16}},  {{30, 4}, {24, 9}, {20, 16}, {24, 16}},
    {{22, 6}, {24, 10}, {30, 12}, {24, 18}}, {{24, 6}, {28, 10}, {24, 17}, {30, 16}},
    {{28, 6}, {28, 11}, {28, 16}, {28, 19}}, {{30, 6}, {26, 13}, {28, 18}, {28, 21}},
    {{28, 7}, {26, 14}, {26, 21}, {26, 25}}, {{28, 8}, {26, 16}, {30, 20}, {28, 25}},
    {{28, 8}, {26, 17}, {28, 23}, {30, 25}}, {{28, 9}, {28, 17}, {30, 23}, {24, 34}},
    {{30, 9}, {28, 18}, {30, 25}, {30, 30}}, {{30, 10}, {28, 20}, {30, 27}, {30, 32}},
    {{26, 12}, {28, 21}, {30, 29}, {30, 35}}, {{28, 12}, {28, 23}, {28, 34}, {30, 37}},
    {{30, 12}, {28, 25}, {30, 34}, {30, 40}}, {{30, 13}, {28, 26}, {30, 35}, {30, 42}},
    {{30, 14}, {28, 28}, {30, 38}, {30, 45}}, {{30, 15}, {28, 29}, {30, 40}, {30, 48}},
    {{30, 16}, {28, 31}, {30, 43}, {30, 51}}, {{30, 17}, {28, 33}, {30, 45}, {30, 54}},
    {{30, 18}, {28, 35}, {30, 48}, {30, 57}}, {{30, 19}, {28, 37}, {30, 51}, {30, 60}},
    {{30, 19}, {28, 38}, {30, 53}, {30, 63}}, {{30, 20}, {28, 40}, {30, 56}, {30, 66}},
    {{30, 21}, {28, 43}, {30, 59}, {30, 70}}, {{30, 22}, {28, 45}, {30, 62}, {30, 74}},
    {{30, 24}, {28, 47}, {30, 65}, {30, 77}}, {{30, 25}, {28, 49}, {30, 68}, {30, 81}},
};

// The table columns run L, M, Q, H while the enum values run M, L, H, Q, so a level cannot index
// the table directly. A value outside the enum falls back to the M column.
int LevelColumn(QrEccLevel level) {
    switch (level) {
    case QrEccLevel::L: return 0;
    case QrEccLevel::M: return 1;
    case QrEccLevel::Q: return 2;
    case QrEccLevel::H: return 3;
    }
    return 1;
}

void MarkRect(std::vector<bool>& map, int size, int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (x >= 0 && y >= 0 && x < size && y < size) map[y * size + x] = true;
}

}  // namespace

// Centres are evenly spaced back from the far edge, and the gap after 6 takes up the remainder.
// Version 7 has count 3, last 38 and step 35 / 4 * 2 = 16, which gives 6, 22, 38. The integer
// division comes before the doubling to keep the step even. Version 32 needs its own step, as the
// formula would give 28.
std::vector<int> AlignmentPositions(int version) {
    std::vector<int> positions;
    if (version < 2 || version > kMaxVersion) return positions;
    int count = version / 7 + 2;
    int last = GridSizeForVersion(version) - 7;
    int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (2 * count - 2) * 2;
    positions.resize(count);
    positions[0] = 6;
    for (int i = count - 1, value = last; i >= 1; --i, value -= step) positions[i] = value;
    return positions;
}

std::vector<bool> FunctionModuleMap(int version) {
    int size = GridSizeForVersion(version);
    std::vector<bool> map(static_cast<size_t>(size) * size, false);
    // Finders with their separators and the format areas next to them.
    MarkRect(map, size, 0, 0, 9, 9);
    // Eight columns hold the finder and its separator; the ninth row is the format area.
    MarkRect(map, size, size - 8, 0, 8, 9);
    MarkRect(map, size, 0, size - 8, 9, 8);
    // Timing patterns.
    MarkRect(map, size, 6, 0, 1, size);
    MarkRect(map, size, 0, 6, size, 1);
    // Alignment patterns, except where they would cover a finder.
    std::vector<int> positions = AlignmentPositions(version);
    // Version 1 has no positions, so this is -1 and the loops do not run.
    int last = static_cast<int>(positions.size()) - 1;
    for (int i = 0; i <= last; ++i)
        for (int j = 0; j <= last; ++j) {
            bool nearFinder = (i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0);
            // Two less than the centre is the top-left corner of the 5 x 5 pattern. Version 7 has
            // 9 combinations, of which 3 fall on finders and 6 are marked.
            if (!nearFinder) MarkRect(map, size, positions[j] - 2, positions[i] - 2, 5, 5);
        }
    // Version information blocks.
    if (version >= 7) {
        MarkRect(map, size, size - 11, 0, 3, 6);
        MarkRect(map, size, 0, size - 11, 6, 3);
    }
    return map;
}

// An unsupported version returns a layout of zeros, so callers must check before dividing by its
// counts.
QrBlockLayout BlockLayout(int version, QrEccLevel level) {
    QrBlockLayout layout;
    if (version < kMinVersion || version > kMaxVersion) return layout;
    std::vector<bool> map = FunctionModuleMap(version);
    int dataModules = 0;
    for (bool isFunction : map) dataModules += isFunction ? 0 : 1;
    // Leftover modules that do not fill a byte are dropped: version 2 has 359 free modules, so 44
    // codewords.
    layout.totalCodewords = dataModules / 8;

    const LevelBlocks& blocks = kBlocks[version - 1][LevelColumn(level)];
    int blockCount = blocks.blockCount;
    layout.eccPerBlock = blocks.eccPerBlock;
    // Codewords that do not divide evenly go one each to the long blocks. Version 5 at level Q has
    // 134 codewords in 4 blocks: 2 long and 2 short, with 33 - 18 = 15 data bytes in a short one.
    layout.longBlockCount = layout.totalCodewords % blockCount;
    layout.shortBlockCount = blockCount - layout.longBlockCount;
    layout.shortDataLength = layout.totalCodewords / blockCount - layout.eccPerBlock;
    return layout;
}

}  // namespace Qr
