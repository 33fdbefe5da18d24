#include "tests/libs/qr/QrTestImage.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "libs/qr/QrDecoder.h"
#include "tests/support/HostTools.h"

namespace QelixTest {
namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

}  // namespace

GreyImage LoadGreyPng(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GreyImage image;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &image.width,
                                                  &image.height, &channels, 1);
    if (!pixels) return GreyImage{};
    image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height);
    stbi_image_free(pixels);
    return image;
}

GreyImage MakeQrImage(const std::string& name, const std::string& payload, const std::string& options) {
    std::wstring path = OutputPath(std::wstring(name.begin(), name.end()) + L".png");
    HostResult result = RunHost(std::string(kHostPython) + " " +
                                ShellQuote(SourceUnixPath("tests/libs/qr/make_qr_image.py")) + " " +
                                ShellQuote(UnixPath(path)) + " " + Hex(payload) + " " + options);
    if (result.exitCode != 0) return GreyImage{};
    GreyImage image = LoadGreyPng(path);
    image.modules = std::atoi(result.output.c_str());
    return image;
}

std::vector<Qr::QrCode> ExtractCodes(const GreyImage& image) {
    std::vector<Qr::QrCode> codes;
    Qr::QrDecoder decoder;
    if (!decoder.Resize(image.width, image.height)) return codes;
    std::copy(image.pixels.begin(), image.pixels.end(), decoder.Begin());
    decoder.End();
    codes.resize(static_cast<size_t>(decoder.Count()));
    for (int i = 0; i < decoder.Count(); ++i) decoder.Extract(i, codes[i]);
    return codes;
}

std::vector<DecodedCode> DecodeImage(const GreyImage& image) {
    std::vector<DecodedCode> decoded;
    for (Qr::QrCode& code : ExtractCodes(image)) {
        DecodedCode entry;
        entry.code = code;
        entry.error = Qr::DecodeQrCode(entry.code, entry.data);
        if (entry.error == Qr::QrError::DataEcc) {
            Qr::FlipQrCode(entry.code);
            entry.flipped = true;
            entry.error = Qr::DecodeQrCode(entry.code, entry.data);
        }
        decoded.push_back(entry);
    }
    return decoded;
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace QelixTest
