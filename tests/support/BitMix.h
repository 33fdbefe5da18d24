#pragma once
// A well-spread 32-bit hash, for test pictures that look random and are the
// same at every run.
#include <cstdint>

namespace QelixTest {

inline std::uint32_t MixBits(std::uint32_t value) {
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    return value ^ (value >> 16);
}

}  // namespace QelixTest
