#pragma once
// QR test images made on the host by qrencode (through make_qr_image.py),
// transformed the ways screenshots show codes.
#include <cstdint>
#include <string>
#include <vector>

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

// The payload's bytes as hexadecimal digits, as the script's options take them.
std::string Hex(const std::string& bytes);

}  // namespace QelixTest
