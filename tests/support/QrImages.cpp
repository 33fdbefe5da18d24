/*
 * Has a Python script on the host write a QR code as a PNG file, then loads that file as one grey
 * byte per pixel. The payload travels as hexadecimal digits, so its bytes need no quoting on the
 * command line.
 */
#include "tests/support/QrImages.h"

#include <stb_image.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/HostTools.h"

namespace QelixTest {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, since a negative char would index outside the digits; byte 0xE9 gives "e9".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

GreyImage LoadGreyPng(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GreyImage image;
    int channels = 0;
    // The last argument asks for one channel whatever the file holds. A file that cannot be read
    // leaves an empty buffer, which does not decode.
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
                                ShellQuote(SourceUnixPath("tests/support/make_qr_image.py")) + " " +
                                ShellQuote(UnixPath(path)) + " " + Hex(payload) + " " + options);
    if (result.exitCode != 0) return GreyImage{};
    GreyImage image = LoadGreyPng(path);
    // Set after loading, because LoadGreyPng returns a new image whose modules is 0. The number is
    // read from the start of the script's output.
    image.modules = std::atoi(result.output.c_str());
    return image;
}

}  // namespace QelixTest
