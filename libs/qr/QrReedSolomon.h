#pragma once
// Reed-Solomon error correction over GF(256) with the QR field polynomial
// x^8 + x^4 + x^3 + x^2 + 1 and generator roots alpha^0 .. alpha^(n-1).
#include <cstdint>

namespace Qr {

// Corrects one block in place: `length` bytes of which the last `eccCount`
// are check bytes. False when the block has more errors than it can correct.
bool CorrectReedSolomonBlock(uint8_t* block, int length, int eccCount);

}  // namespace Qr
