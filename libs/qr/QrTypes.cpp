/*
 * Packs the module grid into bits, lowest bit first within a byte; coordinates outside the grid
 * read as light and writes to them are ignored.
 */
#include "libs/qr/QrTypes.h"

namespace Qr {

bool QrCode::IsDark(int x, int y) const {
    if (x < 0 || y < 0 || x >= size || y >= size) return false;
    size_t bit = static_cast<size_t>(y) * size + x;
    return bit / 8 < cells.size() && (cells[bit / 8] >> (bit % 8) & 1) != 0;
}

void QrCode::SetDark(int x, int y, bool dark) {
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    size_t bit = static_cast<size_t>(y) * size + x;
    // Allocates the whole grid at once, rounded up: size 21 has 441 bits and takes 56 bytes.
    if (cells.size() <= bit / 8) cells.resize((static_cast<size_t>(size) * size + 7) / 8, 0);
    uint8_t flag = static_cast<uint8_t>(1u << (bit % 8));
    cells[bit / 8] = dark ? (cells[bit / 8] | flag) : (cells[bit / 8] & ~flag);
}

}  // namespace Qr
