#pragma once
// Decoding of a sampled module grid: format and version information,
// unmasking, codeword de-interleaving, error correction and the payload.
#include "libs/qr/QrTypes.h"

namespace Qr {

// Fills `data` from the grid of `code`. On any error `data` holds what was
// known at that point (e.g. the version) and no payload is to be trusted.
QrError DecodeQrCode(const QrCode& code, QrData& data);

// Transposes the grid: a mirrored symbol reads correctly afterwards. A grid
// DecodeQrCode refuses (a side that is no version's, too few cells) is left
// as it is and refused the same way.
QrError FlipQrCode(QrCode& code);

}  // namespace Qr
