#include "framework/core/UIDibBits.h"

namespace Wui {

namespace {

size_t PaletteEntries(unsigned bitCount, DWORD used) {
    if (used != 0) return used;
    return bitCount >= 1 && bitCount <= 8 ? size_t{1} << bitCount : 0;
}

}  // namespace

size_t GetDibColorTableSize(const BITMAPINFOHEADER& header) {
    if (header.biSize == sizeof(BITMAPCOREHEADER)) {
        const auto& core = reinterpret_cast<const BITMAPCOREHEADER&>(header);
        return PaletteEntries(core.bcBitCount, 0) * sizeof(RGBTRIPLE);
    }
    // Later header versions hold the masks inside the header.
    const bool masksFollow = header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER);
    return (masksFollow ? 3 * sizeof(DWORD) : 0) + PaletteEntries(header.biBitCount, header.biClrUsed) * sizeof(RGBQUAD);
}

size_t DibBitsOffset(const BITMAPINFOHEADER* header, size_t size) {
    if (header == nullptr || size < sizeof(BITMAPCOREHEADER) || header->biSize > size ||
        header->biSize < sizeof(BITMAPCOREHEADER)) {
        return 0;
    }
    if (header->biSize != sizeof(BITMAPCOREHEADER) && header->biSize < sizeof(BITMAPINFOHEADER)) return 0;
    // A colour count beyond what the block holds is refused before it is multiplied.
    if (header->biSize != sizeof(BITMAPCOREHEADER) && header->biClrUsed > size) return 0;
    const size_t offset = header->biSize + GetDibColorTableSize(*header);
    return offset < size ? offset : 0;
}

}  // namespace Wui
