// Encodes 100 frames of a simulated 640x480 screen recording (typing in an
// editor window, a moving mouse pointer, a progress bar, scrolling) with
// libs/gif as the recorder does. For comparison, ImageMagick's convert makes an
// optimised GIF of the same frames written as PNG files, and gifsicle -O2
// optimises both files (it keeps every pixel, delay and the loop count, so on
// our file it shows what a general optimiser still finds). Prints time and size
// of each, the two goals (bytes against the smaller gifsicle -O2 file, time
// against convert), and whether the file shows what was recorded: read back by
// libs/gif against the input frames, and by PIL (tests/libs/gif/check_gif.py,
// strict about the LZW data) against what libs/gif read.
#include <windows.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/BenchTimer.h"
#include "tests/support/BitMix.h"
#include "tests/support/GifTestFiles.h"
#include "libs/gif/GifDecoder.h"
#include "tests/support/HostTools.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 100;
constexpr std::uint16_t kDelay = 7;   // 15 frames per second

class Canvas {
public:
    Canvas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight * 3) {}

    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    void Fill(int left, int top, int right, int bottom, std::uint32_t color) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Blend(x, y, color, 16);
    }

    // Mixes color over the pixel with a coverage of 0..16.
    void Blend(int x, int y, std::uint32_t color, int coverage) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || coverage <= 0) return;
        std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        for (int c = 0; c < 3; ++c) {
            const int value = (color >> (16 - 8 * c)) & 0xFF;
            pixel[c] = static_cast<std::uint8_t>((pixel[c] * (16 - coverage) + value * coverage) / 16);
        }
    }

    // A made-up letter of strokes, 7 x 11 pixels, drawn with 4 x 4 supersampling
    // a third of a pixel off the grid so its edges are anti-aliased like text.
    void Glyph(int left, int top, std::uint32_t letter, std::uint32_t color) {
        const std::uint32_t strokes = QelixTest::MixBits(letter) | 1;
        for (int gy = 0; gy < 11; ++gy) {
            for (int gx = 0; gx < 7; ++gx) {
                int covered = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        covered += Inside(strokes, gx + (sx + 0.5) / 4 - 0.33, gy + (sy + 0.5) / 4);
                Blend(left + gx, top + gy, color, covered);
            }
        }
    }

private:
    static bool Inside(std::uint32_t strokes, double x, double y) {
        const bool stems[] = {x >= 1 && x < 2.3, x >= 4.4 && x < 5.7};
        const bool bars[] = {y >= 1 && y < 2.2, y >= 4.6 && y < 5.8, y >= 8.6 && y < 9.8};
        const bool inHeight = y >= 1 && y < 9.8, inWidth = x >= 1 && x < 5.7;
        return (strokes & 1 && stems[0] && inHeight) || (strokes & 2 && stems[1] && inHeight) ||
               (strokes & 4 && bars[0] && inWidth) || (strokes & 8 && bars[1] && inWidth) ||
               (strokes & 16 && bars[2] && inWidth) ||
               (strokes & 32 && std::fabs(x - 1 - (y - 1) * 0.53) < 0.7 && inHeight);
    }

    std::vector<std::uint8_t> pixels_;
};

void DrawPointer(Canvas& canvas, int left, int top) {
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x <= y * 2 / 3 && x < 11; ++x) {
            const bool edge = x == 0 || x == y * 2 / 3 || y == 16;
            canvas.Fill(left + x, top + y, left + x + 1, top + y + 1, edge ? 0x000000 : 0xFFFFFF);
        }
    }
}

std::vector<std::uint8_t> ScreenFrame(int frame) {
    Canvas canvas;
    // Desktop and window chrome: smooth gradients, far more than 256 colours.
    for (int y = 0; y < kHeight; ++y)
        canvas.Fill(0, y, kWidth, y + 1, 0x1F3F6F + (y * 60 / kHeight << 8) + y * 90 / kHeight);
    for (int x = 20; x < 620; ++x)
        canvas.Fill(x, 20, x + 1, 46, (0x20 + x / 8) << 16 | (0x50 + x / 10) << 8 | 0xC0);
    canvas.Fill(20, 46, 620, 440, 0xFFFFFF);
    canvas.Fill(20, 440, 620, 460, 0xE8E8E8);
    for (int i = 0; i < 24; ++i) canvas.Glyph(30 + i * 8, 27, 1000 + i, 0xFFFFFF);

    // Typing: four letters a frame into lines of 64; the view follows the last line.
    const std::uint32_t colors[] = {0x202020, 0x0033B3, 0x067D17, 0x871094};
    const int typed = 1300 + frame * 4;
    const int lines = typed / 64 + 1;
    const int firstLine = lines > 24 ? lines - 24 : 0;
    for (int line = firstLine; line < lines; ++line) {
        const int row = line - firstLine;
        for (int column = 0; column < 64 && line * 64 + column < typed; ++column) {
            const std::uint32_t letter = QelixTest::MixBits(line * 64 + column);
            if (letter % 7 == 0) continue;   // a space
            canvas.Glyph(30 + column * 9, 52 + row * 16, letter % 40,
                         colors[QelixTest::MixBits(line * 64 + column / 6) % 4]);
        }
    }
    if (frame / 4 % 2 == 0) {
        const int caret = typed % 64;
        canvas.Fill(30 + caret * 9, 52 + (lines - 1 - firstLine) * 16, 31 + caret * 9,
                    65 + (lines - 1 - firstLine) * 16, 0x000000);
    }
    // Progress bar in the status line and a mouse pointer on its way.
    canvas.Fill(30, 445, 30 + frame * 2, 455, 0x06B025);
    DrawPointer(canvas, 100 + frame * 4, 300 + static_cast<int>(40 * std::sin(frame / 10.0)));
    return canvas.Pixels();
}

void AppendToVector(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The whole file as the recorder would write it; empty on failure.
std::vector<std::uint8_t> EncodeWithLibrary(const std::vector<std::vector<std::uint8_t>>& frames) {
    return QelixTest::EncodeGifWithLibrary(kWidth, kHeight, static_cast<int>(frames.size()), kDelay,
                                           [&](int i) { return frames[i].data(); });
}

// Runs a command on the host in the output folder; seconds as measured there, < 0 on failure.
double TimeOnHost(const std::string& command) {
    const std::string folder = QelixTest::UnixPath(QelixTest::OutputDir());
    const std::string timed = "cd " + QelixTest::ShellQuote(folder) + " && t0=$(date +%s%N) && " + command +
                              " >/dev/null 2>&1 && t1=$(date +%s%N) && echo $((t1 - t0))";
    const QelixTest::HostResult result = QelixTest::RunHost(timed, 1800000);
    if (result.exitCode != 0) {
        std::printf("failed (%d): %s\n%s\n", result.exitCode, command.c_str(), result.output.c_str());
        return -1;
    }
    return std::strtoll(result.output.c_str(), nullptr, 10) / 1e9;
}

void Report(const char* name, double seconds, long long bytes, double librarySeconds, long long libraryBytes) {
    std::printf("%-36s %8.3f s %9lld bytes", name, seconds, bytes);
    if (librarySeconds > 0 && libraryBytes > 0)
        std::printf("   libs/gif: %6.1fx faster, %.3fx the size", seconds / librarySeconds,
                    static_cast<double>(libraryBytes) / bytes);
    std::printf("\n");
}

using Frames = std::vector<std::vector<std::uint8_t>>;

// Every frame of the file as libs/gif reads it, RGB; empty when it cannot.
Frames DecodeWithLibrary(std::vector<std::uint8_t> gif, std::vector<int>& delays) {
    Gif::GifDecoder decoder;
    if (decoder.Open(std::move(gif), Gif::GifDecoderLimits()) != Gif::GifReadResult::Ok) return {};
    Frames decoded;
    for (std::size_t i = 0; i < decoder.GetFrameCount(); ++i) {
        if (decoder.ComposeFrame(i) != Gif::GifReadResult::Ok) return {};
        const std::uint8_t* rgba = decoder.GetPixels();
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
        for (std::size_t p = 0; p < rgb.size() / 3; ++p) std::copy_n(rgba + p * 4, 3, &rgb[p * 3]);
        decoded.push_back(std::move(rgb));
        delays.push_back(decoder.GetFrame(i).delay);
    }
    return decoded;
}

// The first frame holds more colours than a GIF image can and is reduced:
// its largest error per channel. After it, a frame is right when every pixel
// it changes shows exactly and every pixel it leaves stays as it was shown.
struct Fidelity {
    int firstFrameError = 0;
    int wrongFrames = 0;
};

Fidelity CompareWithInput(const Frames& decoded, const Frames& input) {
    Fidelity fidelity;
    for (std::size_t c = 0; c < input[0].size(); ++c)
        fidelity.firstFrameError = std::max(fidelity.firstFrameError, std::abs(decoded[0][c] - input[0][c]));
    for (std::size_t i = 1; i < input.size(); ++i) {
        for (std::size_t p = 0; p < input[i].size(); p += 3) {
            const bool exact = std::equal(&input[i][p], &input[i][p] + 3, &decoded[i][p]);
            const bool left = std::equal(&input[i][p], &input[i][p] + 3, &input[i - 1][p]) &&
                              std::equal(&decoded[i][p], &decoded[i][p] + 3, &decoded[i - 1][p]);
            if (!exact && !left) {
                ++fidelity.wrongFrames;
                break;
            }
        }
    }
    return fidelity;
}

// PIL must read the same frames, the delay of each and the endless loop.
bool PilReadsTheSame(const Frames& decoded) {
    std::vector<std::uint8_t> all;
    std::string delays;
    for (const std::vector<std::uint8_t>& frame : decoded) {
        all.insert(all.end(), frame.begin(), frame.end());
        delays += (delays.empty() ? "" : ",") + std::to_string(kDelay);
    }
    const std::wstring framesPath = QelixTest::OutputPath(L"libs_gif_decoded.rgb");
    const std::string json = "{\"name\": \"libs_gif\", \"gif\": \"" +
                             QelixTest::UnixPath(QelixTest::OutputPath(L"libs_gif.gif")) + "\", \"frames\": \"" +
                             QelixTest::UnixPath(framesPath) + "\", \"width\": " + std::to_string(kWidth) +
                             ", \"height\": " + std::to_string(kHeight) + ", \"delays\": [" + delays +
                             "], \"loop\": 0, \"max_error\": 0}";
    const std::wstring jsonPath = QelixTest::OutputPath(L"libs_gif_check.json");
    if (!WriteBytes(framesPath, all) || !WriteBytes(jsonPath, std::vector<std::uint8_t>(json.begin(), json.end())))
        return false;
    const QelixTest::HostResult result = QelixTest::RunHost(
        std::string(QelixTest::kHostPython) + " " +
            QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/libs/gif/check_gif.py")) + " " +
            QelixTest::ShellQuote(QelixTest::UnixPath(jsonPath)),
        600000);
    std::printf("PIL: %s", result.output.c_str());
    return result.exitCode == 0;
}

}  // namespace

int wmain() {
    Frames frames;
    for (int i = 0; i < kFrames; ++i) frames.push_back(ScreenFrame(i));
    for (int i = 0; i < kFrames; ++i) {
        std::vector<std::uint8_t> png;
        stbi_write_png_to_func(AppendToVector, &png, kWidth, kHeight, 3, frames[i].data(), kWidth * 3);
        wchar_t name[32];
        std::swprintf(name, 32, L"frame_%03d.png", i);
        if (png.empty() || !WriteBytes(QelixTest::OutputPath(name), png)) {
            std::printf("cannot write %ls\n", name);
            return 1;
        }
    }
    std::printf("%d frames of %dx%d, delay %u/100 s\n", kFrames, kWidth, kHeight, kDelay);

    constexpr int kRounds = 5;
    std::vector<std::uint8_t> own;
    const double ownSeconds = QelixTest::BestMilliseconds(kRounds, [&] { own = EncodeWithLibrary(frames); }) / 1e3;
    if (own.empty() || !WriteBytes(QelixTest::OutputPath(L"libs_gif.gif"), own)) {
        std::printf("libs/gif failed\n");
        return 1;
    }
    const long long ownBytes = static_cast<long long>(own.size());
    Report("libs/gif (best of 5)", ownSeconds, ownBytes, -1, -1);

    struct Peer {
        const char* name;
        std::string command;
        const wchar_t* output;
        double seconds;
        long long bytes;
    };
    const std::string delay = std::to_string(kDelay);
    Peer peers[] = {
        {"convert -layers Optimize",
         "/usr/bin/convert -delay " + delay + " -loop 0 frame_*.png -layers Optimize convert_optimized.gif",
         L"convert_optimized.gif", 0, 0},
        {"gifsicle -O2 of the convert file", "/usr/bin/gifsicle -O2 convert_optimized.gif -o convert_gifsicle.gif",
         L"convert_gifsicle.gif", 0, 0},
        {"gifsicle -O2 of the libs/gif file", "/usr/bin/gifsicle -O2 libs_gif.gif -o libs_gif_gifsicle.gif",
         L"libs_gif_gifsicle.gif", 0, 0},
    };
    for (Peer& peer : peers) {
        peer.seconds = TimeOnHost(peer.command);
        if (peer.seconds < 0) return 1;
        peer.bytes = FileSize(QelixTest::OutputPath(peer.output));
        Report(peer.name, peer.seconds, peer.bytes, ownSeconds, ownBytes);
    }
    const long long gifsicleBytes = std::min(peers[1].bytes, peers[2].bytes);
    std::printf("goal bytes: libs/gif %lld / smaller gifsicle -O2 file %lld = %.3f (at most 1)\n", ownBytes,
                gifsicleBytes, static_cast<double>(ownBytes) / gifsicleBytes);
    std::printf("goal time: libs/gif %.3f s / convert %.3f s = %.3f (at most 0.1)\n", ownSeconds, peers[0].seconds,
                ownSeconds / peers[0].seconds);

    std::vector<int> delays;
    const Frames decoded = DecodeWithLibrary(own, delays);
    if (decoded.size() != frames.size()) {
        std::printf("libs/gif reads %zu frames of %d\n", decoded.size(), kFrames);
        return 1;
    }
    const Fidelity fidelity = CompareWithInput(decoded, frames);
    const long wrongDelays = std::count_if(delays.begin(), delays.end(), [](int d) { return d != kDelay; });
    std::printf("read back by libs/gif: first frame (reduced) off by up to %d, %d later frames wrong, %ld delays "
                "wrong\n",
                fidelity.firstFrameError, fidelity.wrongFrames, wrongDelays);
    const bool pilAgrees = PilReadsTheSame(decoded);
    return fidelity.wrongFrames == 0 && wrongDelays == 0 && pilAgrees ? 0 : 1;
}
