#pragma once
// A decode loop over the host-made test images that treats the library as
// its callers do.
#include <cstdint>
#include <string>
#include <vector>

#include "libs/qr/QrTypes.h"
#include "tests/support/QrImages.h"

namespace QelixTest {

struct DecodedCode {
    Qr::QrCode code;
    Qr::QrData data;
    Qr::QrError error = Qr::QrError::Success;
    bool flipped = false;
};

// Every located code as sampled, before any decoding.
std::vector<Qr::QrCode> ExtractCodes(const GreyImage& image);

// Every located code, decoded; a data error is retried once on the flipped grid.
std::vector<DecodedCode> DecodeImage(const GreyImage& image);

std::string AsText(const std::vector<uint8_t>& bytes);

}  // namespace QelixTest
