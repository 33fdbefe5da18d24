#pragma once
// Turns the corrected data codewords of a symbol into its payload bytes.
#include <cstdint>
#include <vector>

#include "libs/qr/QrTypes.h"

namespace Qr {

// Reads the segments (numeric, alphanumeric, byte, kanji, ECI) of `bytes`,
// appending to data.payload and setting data.dataType and data.eci.
QrError DecodeQrPayload(const std::vector<uint8_t>& bytes, int version, QrData& data);

}  // namespace Qr
