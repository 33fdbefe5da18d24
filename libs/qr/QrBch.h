#pragma once
// The two BCH-protected words of a symbol: the 15-bit format word (level and
// mask) and the 18-bit version word. Up to three wrong bits are corrected.
#include <cstdint>

namespace Qr {

uint32_t EncodeFormatWord(int formatBits);   // formatBits: level << 3 | mask
bool DecodeFormatWord(uint32_t word, int& formatBits);

uint32_t EncodeVersionWord(int version);     // 7..40
bool DecodeVersionWord(uint32_t word, int& version);

}  // namespace Qr
