#pragma once
// Test images made on the host by qrencode (through make_qr_image.py) and a
// decode loop that treats the library as its callers do.
#include <cstdint>
#include <string>
#include <vector>

#include "libs/qr/QrTypes.h"

namespace QelixTest {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int modules = 0;  // symbol size reported by the generator
};

// payload: raw bytes; options: make_qr_image.py options ("--scale 3 --rotate 90").
// The PNG is left in the test's output folder under `name`.
GreyImage MakeQrImage(const std::string& name, const std::string& payload, const std::string& options);
GreyImage LoadGreyPng(const std::wstring& path);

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
