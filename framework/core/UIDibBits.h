#pragma once
// Where the pixels of a packed device-independent bitmap (a header, its
// colour table or masks, then the bits) begin.
#include <windows.h>

#include <cstddef>

namespace Wui {

// Bytes between the header and the bits: the colour table (3-byte entries
// after a core header, 4-byte ones otherwise) and the three colour masks
// that follow a plain info header with BI_BITFIELDS.
size_t GetDibColorTableSize(const BITMAPINFOHEADER& header);

// The offset of the bits in a block of `size` bytes; 0 when the header or
// its table does not fit in the block.
size_t DibBitsOffset(const BITMAPINFOHEADER* header, size_t size);

}  // namespace Wui
