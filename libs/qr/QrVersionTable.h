#pragma once
// Symbol layout by version: which modules carry function patterns, where the
// alignment patterns sit, and how the codewords split into blocks.
#include <vector>

#include "libs/qr/QrTypes.h"

namespace Qr {

struct QrBlockLayout {
    int eccPerBlock = 0;
    int shortBlockCount = 0;    // blocks of shortDataLength data bytes
    int longBlockCount = 0;     // blocks of shortDataLength + 1 data bytes
    int shortDataLength = 0;
    int totalCodewords = 0;

    int BlockCount() const { return shortBlockCount + longBlockCount; }
    int DataCodewords() const { return totalCodewords - BlockCount() * eccPerBlock; }
};

// Centre coordinates of the alignment patterns along one axis (empty for version 1).
std::vector<int> AlignmentPositions(int version);

// size x size flags, row-major: true for finder, separator, timing, alignment,
// format and version modules (everything that holds no data).
std::vector<bool> FunctionModuleMap(int version);

// The block split of a version (1..40) at an error-correction level.
QrBlockLayout BlockLayout(int version, QrEccLevel level);

}  // namespace Qr
