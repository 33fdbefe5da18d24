/*
 * Adds check bits to small numbers and recovers the numbers from damaged words. Both decoders
 * re-encode each candidate and keep the one whose word differs in the fewest bits, so encoding and
 * decoding share one definition of a valid word.
 */
#include "libs/qr/QrBch.h"

#include <bitset>

#include "libs/qr/QrTypes.h"

namespace Qr {
namespace {

constexpr uint32_t kFormatGenerator = 0x537;
constexpr uint32_t kFormatXorMask = 0x5412;
constexpr uint32_t kVersionGenerator = 0x1F25;
constexpr int kMaxCorrectableBits = 3;

// Appends the remainder of value * x^checkBits divided by the generator.
uint32_t AppendCheckBits(uint32_t value, int checkBits, uint32_t generator) {
    // Division without carries: each set bit from the top down to checkBits is cancelled by the
    // shifted generator. For version 7, 0x7000 ^ 0x7C94 leaves 0xC94, so the word is 0x7C94.
    uint32_t remainder = value << checkBits;
    for (int bit = 31; bit >= checkBits; --bit)
        if (remainder & (1u << bit)) remainder ^= generator << (bit - checkBits);
    return (value << checkBits) | remainder;
}

int BitDistance(uint32_t a, uint32_t b) { return static_cast<int>(std::bitset<32>(a ^ b).count()); }

}  // namespace

uint32_t EncodeFormatWord(int formatBits) {
    return AppendCheckBits(static_cast<uint32_t>(formatBits & 0x1F), 10, kFormatGenerator) ^ kFormatXorMask;
}

// So few valid words exist that the nearest one is found by trying each.
bool DecodeFormatWord(uint32_t word, int& formatBits) {
    int best = -1;
    // Starting one above the limit rejects words four or more bits from every candidate and leaves
    // formatBits untouched. Valid words differ in at least seven bits, so two can't both be within
    // three.
    int bestDistance = kMaxCorrectableBits + 1;
    for (int candidate = 0; candidate < 32; ++candidate) {
        int distance = BitDistance(word & 0x7FFF, EncodeFormatWord(candidate));
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    if (best < 0) return false;
    formatBits = best;
    return true;
}

uint32_t EncodeVersionWord(int version) {
    return AppendCheckBits(static_cast<uint32_t>(version), 12, kVersionGenerator);
}

bool DecodeVersionWord(uint32_t word, int& version) {
    int best = -1;
    int bestDistance = kMaxCorrectableBits + 1;
    // Versions below 7 carry no version word.
    for (int candidate = 7; candidate <= kMaxVersion; ++candidate) {
        int distance = BitDistance(word & 0x3FFFF, EncodeVersionWord(candidate));
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    if (best < 0) return false;
    version = best;
    return true;
}

}  // namespace Qr
