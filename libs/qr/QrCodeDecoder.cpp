/*
 * Turns a grid of modules into payload data. DecodeQrCode takes the version from the side length,
 * reads the error correction level and mask from the format word, and uses these to collect the
 * unmasked codewords, which CorrectBlocks sorts into blocks and repairs before the payload is
 * parsed. Each step depends on the one before, and the first failure ends decoding with its own
 * error. FlipQrCode transposes the grid for a second attempt at a mirrored symbol.
 */
#include "libs/qr/QrCodeDecoder.h"

#include <vector>

#include "libs/qr/QrBch.h"
#include "libs/qr/QrPayload.h"
#include "libs/qr/QrReedSolomon.h"
#include "libs/qr/QrVersionTable.h"

namespace Qr {
namespace {

// Bit i of the 15-bit format word at these (x, y) positions; the second copy
// is split between the bottom-left and top-right corners.
void FormatPositions(int size, int copy, int i, int& x, int& y) {
    if (copy == 0) {
        // The tables step over row 6 and column 6, which hold the timing patterns: y jumps from 5
        // to 7, and x from 7 to 5.
        static const int kFirstX[15] = {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 4, 3, 2, 1, 0};
        static const int kFirstY[15] = {0, 1, 2, 3, 4, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8};
        x = kFirstX[i];
        y = kFirstY[i];
    } else if (i < 8) {
        x = size - 1 - i;
        y = 8;
    } else {
        x = 8;
        // Bits 8 to 14 run down to the last row: for a size of 21, y goes from 14 to 20.
        y = size - 15 + i;
    }
}

uint32_t ReadFormatWord(const QrCode& code, int copy, bool transposed) {
    uint32_t word = 0;
    // Going from bit 14 down while shifting left puts position i at bit i of the word.
    for (int i = 14; i >= 0; --i) {
        int x = 0, y = 0;
        FormatPositions(code.size, copy, i, x, y);
        bool dark = transposed ? code.IsDark(y, x) : code.IsDark(x, y);
        word = (word << 1) | (dark ? 1u : 0u);
    }
    return word;
}

bool ReadFormat(const QrCode& code, bool transposed, int& formatBits) {
    // The second copy is tried only when the first has too many wrong bits to decode.
    for (int copy = 0; copy < 2; ++copy)
        if (DecodeFormatWord(ReadFormatWord(code, copy, transposed), formatBits)) return true;
    return false;
}

// The 18-bit version word, least significant bit first along each block.
uint32_t ReadVersionWord(const QrCode& code, int copy) {
    uint32_t word = 0;
    for (int i = 17; i >= 0; --i) {
        // For i = 17 and a size of 45 this gives across 5 and along 36. Copy 1 is the same block
        // with x and y swapped.
        int across = i / 3;
        int along = code.size - 11 + i % 3;
        bool dark = copy == 0 ? code.IsDark(along, across) : code.IsDark(across, along);
        word = (word << 1) | (dark ? 1u : 0u);
    }
    return word;
}

// Here x is the column and y the row. A true result means the module's colour was inverted. The
// default case serves mask 7, as callers pass three bits.
bool IsMasked(int mask, int x, int y) {
    switch (mask) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (y / 2 + x / 3) % 2 == 0;
    case 5: return (x * y) % 2 + (x * y) % 3 == 0;
    case 6: return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default: return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
    }
}

// Walks the data modules in placement order: two-column strips from the
// right, alternately upwards and downwards, skipping the timing column.
std::vector<uint8_t> ReadCodewords(const QrCode& code, int version, int mask, int count) {
    std::vector<bool> isFunction = FunctionModuleMap(version);
    std::vector<uint8_t> codewords(static_cast<size_t>(count), 0);
    int size = code.size;
    int bit = 0;
    bool upwards = true;
    for (int right = size - 1; right >= 1 && bit < count * 8; right -= 2) {
        // Strips start on even columns because size is odd. Moving from 6 to 5 leaves out the
        // timing column and pairs the rest as 5-4, 3-2 and 1-0.
        if (right == 6) right = 5;
        for (int step = 0; step < size && bit < count * 8; ++step) {
            int y = upwards ? size - 1 - step : step;
            for (int column = 0; column < 2 && bit < count * 8; ++column) {
                int x = right - column;
                if (isFunction[static_cast<size_t>(y) * size + x]) continue;
                bool dark = code.IsDark(x, y) != IsMasked(mask, x, y);
                // Codewords fill from their highest bit: bit 10 of the stream is 0x20 in byte 1.
                if (dark) codewords[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
                ++bit;
            }
        }
        upwards = !upwards;
    }
    return codewords;
}

// Undoes the interleaving, corrects each block and joins their data bytes.
bool CorrectBlocks(const std::vector<uint8_t>& codewords, const QrBlockLayout& layout,
                   std::vector<uint8_t>& dataBytes) {
    int blockCount = layout.BlockCount();
    int longDataLength = layout.shortDataLength + 1;
    std::vector<std::vector<uint8_t>> blocks(static_cast<size_t>(blockCount));
    for (int b = 0; b < blockCount; ++b) {
        int dataLength = b < layout.shortBlockCount ? layout.shortDataLength : longDataLength;
        blocks[b].assign(static_cast<size_t>(dataLength + layout.eccPerBlock), 0);
    }
    size_t next = 0;
    // Data bytes come one per block in turn, short blocks first. With two blocks of 15 data bytes
    // and two of 16, the round i = 15 takes bytes for the last two only; without long blocks it
    // takes none.
    for (int i = 0; i < longDataLength; ++i)
        for (int b = 0; b < blockCount; ++b)
            if (i < static_cast<int>(blocks[b].size()) - layout.eccPerBlock) blocks[b][i] = codewords[next++];
    for (int i = 0; i < layout.eccPerBlock; ++i)
        for (int b = 0; b < blockCount; ++b) blocks[b][blocks[b].size() - layout.eccPerBlock + i] = codewords[next++];

    dataBytes.clear();
    for (auto& block : blocks) {
        // One block beyond repair fails the whole symbol, as its data would leave a gap in the
        // payload.
        if (!CorrectReedSolomonBlock(block.data(), static_cast<int>(block.size()), layout.eccPerBlock)) return false;
        dataBytes.insert(dataBytes.end(), block.begin(), block.end() - layout.eccPerBlock);
    }
    return true;
}

// A side of some version, and cells for all of its modules.
bool HasValidGrid(const QrCode& code) {
    // A side is 17 + 4 * version. Cells are packed eight to a byte, so the 441 modules of a side
    // of 21 need 56 bytes.
    return code.size >= GridSizeForVersion(kMinVersion) && code.size <= kMaxGridSize && (code.size - 17) % 4 == 0 &&
           code.cells.size() * 8 >= static_cast<size_t>(code.size) * code.size;
}

}  // namespace

QrError DecodeQrCode(const QrCode& code, QrData& data) {
    data = QrData{};
    if (!HasValidGrid(code)) return QrError::InvalidGridSize;

    int version = (code.size - 17) / 4;
    if (version >= 7) {
        int decoded = 0;
        // A mirrored symbol still passes here, since transposing merely swaps the two copies.
        if (!DecodeVersionWord(ReadVersionWord(code, 0), decoded) &&
            !DecodeVersionWord(ReadVersionWord(code, 1), decoded))
            return QrError::InvalidVersion;
        if (decoded != version) return QrError::InvalidVersion;
    }
    data.version = version;

    int formatBits = 0;
    if (!ReadFormat(code, false, formatBits)) {
        // A mirrored symbol reads its format bits in reverse order. Report it
        // as unreadable data so that a caller flips the grid and tries again.
        return ReadFormat(code, true, formatBits) ? QrError::DataEcc : QrError::FormatEcc;
    }
    // Format bits 13 (binary 01101) split into level bits 1 and mask 5.
    data.eccLevel = static_cast<QrEccLevel>(formatBits >> 3);
    data.mask = formatBits & 7;

    QrBlockLayout layout = BlockLayout(version, data.eccLevel);
    std::vector<uint8_t> codewords = ReadCodewords(code, version, data.mask, layout.totalCodewords);
    std::vector<uint8_t> dataBytes;
    if (!CorrectBlocks(codewords, layout, dataBytes)) return QrError::DataEcc;
    return DecodeQrPayload(dataBytes, version, data);
}

QrError FlipQrCode(QrCode& code) {
    if (!HasValidGrid(code)) return QrError::InvalidGridSize;
    // The copy is needed because, in place, writing one module of a mirrored pair would destroy
    // the value the other still needs.
    QrCode flipped = code;
    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x) flipped.SetDark(x, y, code.IsDark(y, x));
    // Corners 0 and 2 lie on the diagonal and keep their places.
    flipped.corners[1] = code.corners[3];
    flipped.corners[3] = code.corners[1];
    code = flipped;
    return QrError::Success;
}

}  // namespace Qr
