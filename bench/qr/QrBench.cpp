// Decodes one QR code in a 1920x1080 screenshot-like image and times it next
// to the host's zbarimg on the same PNG.
#include <windows.h>

#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libs/qr/QrDecoder.h"
#include "tests/support/HostTools.h"

namespace {

// Used by the timing loops here and by the shell loop around zbarimg, so the averages rest on the
// same number of rounds.
constexpr int kRounds = 20;
const char kPayloadHex[] = "68747470733a2f2f71656c69782e6578616d706c652f62656e63683f69643d31";  // https://qelix.example/bench?id=1

// One byte per pixel, rows from the top without padding. The pixels stay empty when the picture
// could not be loaded.
struct Grey {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Reads the whole file into memory and lets stb_image decode it. The last argument, 1, asks for a
// single grey channel whatever the file contains. The library's buffer is copied into the vector
// and then released with the library's own function.
Grey LoadGrey(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Grey image;
    int channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &image.width, &image.height, &channels, 1);
    if (pixels) {
        image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height);
        stbi_image_free(pixels);
    }
    return image;
}

// Detection and decoding of every code, as the capture overlay does it.
std::string DecodeOnce(const Grey& image) {
    // The decoder is created and sized anew in each call, so that work is part of each timed
    // round.
    Qr::QrDecoder decoder;
    if (!decoder.Resize(image.width, image.height)) return {};
    // The pixels have to be in the buffer from Begin before End is called; the codes are counted
    // and extracted only afterwards.
    std::copy(image.pixels.begin(), image.pixels.end(), decoder.Begin());
    decoder.End();
    std::string text;
    for (int i = 0; i < decoder.Count(); ++i) {
        Qr::QrCode code;
        Qr::QrData data;
        decoder.Extract(i, code);
        Qr::QrError error = Qr::DecodeQrCode(code, data);
        // Only this error leads to a second attempt, with the code flipped. Any other error leaves
        // the code out of the text.
        if (error == Qr::QrError::DataEcc) {
            Qr::FlipQrCode(code);
            error = Qr::DecodeQrCode(code, data);
        }
        // Payloads of several codes are joined without a separator.
        if (error == Qr::QrError::Success) text.append(data.payload.begin(), data.payload.end());
    }
    return text;
}

}  // namespace

int wmain() {
    using namespace QelixTest;
    std::wstring png = OutputPath(L"screenshot_1920x1080.png");
    // The payload travels as hex digits, so it needs no shell quoting. A version 4 code measures
    // 33 modules a side (17 + 4 * 4).
    HostResult made = RunHost(std::string(kHostPython) + " " + ShellQuote(SourceUnixPath("tests/support/make_qr_image.py")) +
                              " " + ShellQuote(UnixPath(png)) + " " + kPayloadHex +
                              " --version 4 --level M --scale 4 --embed 1920x1080");
    Grey image = LoadGrey(png);
    // The width is tested besides the exit code, so a picture that cannot be read also stops the
    // run.
    if (made.exitCode != 0 || image.width != 1920) {
        std::printf("could not make the test image: %s\n", made.output.c_str());
        return 1;
    }

    // This untimed decode supplies the text to print and warms the caches before the timed rounds.
    std::string ours = DecodeOnce(image);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) DecodeOnce(image);
    double oursMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRounds;
    start = std::chrono::steady_clock::now();
    // Loading is inside the loop, so file reading and PNG decoding count in this figure.
    for (int i = 0; i < kRounds; ++i) DecodeOnce(LoadGrey(png));
    double oursWithPngMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRounds;

    // zbarimg also reads the PNG and starts a process each round; its
    // figure is timed on the host so that Wine's process start is left out.
    HostResult zbar = RunHost("p=" + ShellQuote(UnixPath(png)) + "; zbarimg -q --raw \"$p\" 2>/dev/null; "
                              "s=$(date +%s%N); for i in $(seq " + std::to_string(kRounds) +
                              "); do zbarimg -q --raw \"$p\" >/dev/null 2>&1; done; e=$(date +%s%N); "
                              "echo \"@$(( (e - s) / " + std::to_string(kRounds) + " / 1000 ))\"");
    // The shell prints the average in whole microseconds after an '@': 1,000,000,000 ns over 20
    // rounds gives "@50000", shown as 50.00 ms. Searching from the end finds this marker even if
    // the decoded text has an '@' of its own. Without a marker the time is -1.
    size_t marker = zbar.output.rfind('@');
    std::string zbarText = zbar.output.substr(0, zbar.output.find('\n'));
    double zbarMs = marker == std::string::npos ? -1 : std::atof(zbar.output.c_str() + marker + 1) / 1000.0;

    std::printf("image 1920x1080, one version 4 code, %d rounds\n", kRounds);
    std::printf("qelix_qr (in memory):    %8.2f ms  text: %s\n", oursMs, ours.c_str());
    std::printf("qelix_qr (PNG + decode): %8.2f ms\n", oursWithPngMs);
    std::printf("zbarimg (process + PNG): %8.2f ms  text: %s\n", zbarMs, zbarText.c_str());
    // The run fails when our decoder found no text; the times do not affect the exit code.
    return ours.empty() ? 1 : 0;
}
