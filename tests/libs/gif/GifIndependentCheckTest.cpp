// Files the encoder writes, opened by PIL on the host: size, loop count, and
// the picture over time against the input frames: what shows for how long.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/libs/gif/GifTestFrames.h"
#include "tests/support/HostTools.h"

namespace {

using GifTest::Pixels;
using GifTest::TestFrame;

struct CheckCase {
    std::string name;
    int width;
    int height;
    std::vector<TestFrame> frames;
    std::uint16_t loopCount = 0;
    int maxError = 0;             // per channel and pixel
    double maxMeanError = -1;     // per channel; < 0: not checked
    double maxBlockError = -1;    // mean per channel of the 8x8 block averages; < 0: not checked
    std::string exactArea;        // "[left, top, right, bottom]" that must decode exactly, or empty
    std::vector<int> images;      // how long each image of the file lasts, or empty: not checked
};

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void WriteFile(const std::wstring& path, const void* data, std::size_t length) {
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
    ASSERT_TRUE(out.good());
}

// Writes the GIF, the input frames and the checker's description of the case;
// returns the description's host path.
std::string WriteCase(const CheckCase& c) {
    const std::vector<std::uint8_t> gif = GifTest::EncodeToMemory(c.width, c.height, c.frames, c.loopCount);
    EXPECT_FALSE(gif.empty()) << c.name;
    const std::wstring gifPath = QelixTest::OutputPath(Widen(c.name + ".gif"));
    const std::wstring framesPath = QelixTest::OutputPath(Widen(c.name + ".rgb"));
    WriteFile(gifPath, gif.data(), gif.size());
    std::string frames;
    std::string delays;
    for (const TestFrame& frame : c.frames) {
        frames.append(frame.rgb.begin(), frame.rgb.end());
        delays += (delays.empty() ? "" : ",") + std::to_string(frame.delay);
    }
    WriteFile(framesPath, frames.data(), frames.size());

    std::string json = "{\"name\": \"" + c.name + "\", \"gif\": \"" + QelixTest::UnixPath(gifPath) +
                       "\", \"frames\": \"" + QelixTest::UnixPath(framesPath) +
                       "\", \"width\": " + std::to_string(c.width) + ", \"height\": " + std::to_string(c.height) +
                       ", \"delays\": [" + delays + "], \"loop\": " + std::to_string(c.loopCount) +
                       ", \"max_error\": " + std::to_string(c.maxError);
    if (c.maxMeanError >= 0) json += ", \"max_mean_error\": " + std::to_string(c.maxMeanError);
    if (c.maxBlockError >= 0) json += ", \"max_block_error\": " + std::to_string(c.maxBlockError);
    if (!c.exactArea.empty()) json += ", \"exact_area\": " + c.exactArea;
    if (!c.images.empty()) {
        std::string images;
        for (int delay : c.images) images += (images.empty() ? "" : ",") + std::to_string(delay);
        json += ", \"images\": [" + images + "]";
    }
    // With transparency, a pixel that did not change must not change on screen.
    const bool steady = std::all_of(c.frames.begin(), c.frames.end(), [](const TestFrame& frame) {
        return (frame.generationFlags & Gif::kFrameUseTransparency) != 0;
    });
    if (steady) json += ", \"steady\": true";
    json += "}";
    const std::wstring jsonPath = QelixTest::OutputPath(Widen(c.name + ".json"));
    WriteFile(jsonPath, json.data(), json.size());
    return QelixTest::UnixPath(jsonPath);
}

// Runs the checker once over all cases; every case prints an OK or FAIL line.
void ExpectPilAccepts(const std::vector<CheckCase>& cases) {
    std::string command = std::string(QelixTest::kHostPython) + " " +
                          QelixTest::ShellQuote(QelixTest::SourceUnixPath("tests/libs/gif/check_gif.py"));
    for (const CheckCase& c : cases) command += " " + QelixTest::ShellQuote(WriteCase(c));
    const QelixTest::HostResult result = QelixTest::RunHost(command);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TestFrame Frame(Pixels pixels, std::uint16_t delay, std::uint32_t generationFlags) {
    TestFrame frame;
    frame.rgb = std::move(pixels);
    frame.delay = delay;
    frame.generationFlags = generationFlags;
    return frame;
}

// A still first frame, an identical one, a cursor nudged by one pixel, a change
// in two far corners at once, and the same again.
std::vector<TestFrame> ScreenRecording(std::uint32_t generationFlags) {
    const int width = 160, height = 120;
    Pixels corners = GifTest::UiFrame(width, height, 120, 100);
    corners[0] = 0xFF;
    corners[(static_cast<std::size_t>(height) * width - 1) * 3 + 1] = 0x80;
    return {
        Frame(GifTest::UiFrame(width, height, 40, 60), 100, generationFlags),
        Frame(GifTest::UiFrame(width, height, 40, 60), 7, generationFlags),
        Frame(GifTest::UiFrame(width, height, 41, 60), 4, generationFlags),
        Frame(corners, 2, generationFlags),
        Frame(corners, 255, generationFlags),
    };
}

void SetPixel(Pixels& pixels, int width, int x, int y, std::uint32_t color) {
    std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    pixel[0] = static_cast<std::uint8_t>(color >> 16);
    pixel[1] = static_cast<std::uint8_t>(color >> 8);
    pixel[2] = static_cast<std::uint8_t>(color);
}

// Pixels that change between frames: unchanged ones are written transparent or
// in their colour, and the compressor's choice must never show.
std::vector<CheckCase> ChangedContentCases() {
    constexpr std::uint32_t kBoth = Gif::kFrameUseTransparency | Gif::kFrameUseDiffWindow;
    std::vector<CheckCase> cases;

    // A page scrolled by a line twice, then a caret appears.
    Pixels caret = GifTest::TextPage(160, 120, 2);
    for (int y = 50; y < 60; ++y) SetPixel(caret, 160, 100, y, 0x000000);
    std::vector<TestFrame> scrolling;
    for (int line = 0; line < 3; ++line) scrolling.push_back(Frame(GifTest::TextPage(160, 120, line), 10, kBoth));
    scrolling.push_back(Frame(caret, 10, kBoth));
    cases.push_back({"scrolled_text", 160, 120, scrolling});

    // A fifth, then a thirtieth of the pixels change, all over a frame large
    // enough for many dictionary resets.
    const std::uint32_t colors[] = {0xFFFFFF, 0x202020, 0x0563C1, 0xE81123, 0x00B294};
    std::mt19937 random(5);
    Pixels scattered(320 * 200 * 3);
    for (int i = 0; i < 320 * 200; ++i) SetPixel(scattered, 320, i % 320, i / 320, colors[random() % 5]);
    std::vector<TestFrame> frames = {Frame(scattered, 10, kBoth)};
    for (unsigned share : {5u, 30u}) {
        for (int i = 0; i < 320 * 200; ++i) {
            if (random() % share == 0) SetPixel(scattered, 320, i % 320, i / 320, colors[random() % 5]);
        }
        frames.push_back(Frame(scattered, 10, kBoth));
    }
    cases.push_back({"scattered_changes", 320, 200, frames});

    // A wallpaper of more than 256 colours is shown with a reduced palette. When
    // a pointer over it moves away and the page below gets selected, the
    // uncovered wallpaper is drawn exactly, but the rest of it must stay as it
    // was shown, although its exact colours are now in the palette.
    auto wallpaperOverPage = [](bool pointer, bool selected) {
        Pixels pixels = GifTest::TextPage(160, 160, 0);
        for (int i = 0; selected && i < 160 * 160; ++i) {
            if (pixels[i * 3] == 0xFF && pixels[i * 3 + 1] == 0xFF) SetPixel(pixels, 160, i % 160, i / 160, 0xCCE8FF);
        }
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 160; ++x) SetPixel(pixels, 160, x, y, (y * 8u) << 16 | (x / 10 * 16u) << 8 | 0x5A);
        }
        for (int y = 18; pointer && y < 29; ++y) {
            for (int x = 22; x < 28; ++x) SetPixel(pixels, 160, x, y, 0x000000);
        }
        return pixels;
    };
    const std::vector<TestFrame> uncovering = {Frame(wallpaperOverPage(true, false), 10, kBoth),
                                               Frame(wallpaperOverPage(false, true), 10, kBoth)};
    cases.push_back({"uncovered_wallpaper", 160, 160, uncovering, 0, 16});

    // Noise rows that fill the dictionary and repeat, then rows of other
    // noise, for which the full dictionary is cleared near the image's end.
    Pixels repeated = GifTest::Noise256(160, 120, 3);
    for (std::size_t p = 30 * 160 * 3; p < 117 * 160 * 3; ++p) repeated[p] = repeated[p - 30 * 160 * 3];
    cases.push_back({"new_noise_after_repeated_rows", 160, 120, {Frame(repeated, 10, kBoth)}});
    return cases;
}

TEST(GifIndependentCheck, PilReadsWhatWasEncoded) {
    constexpr std::uint32_t kDifferences = Gif::kFrameUseTransparency | Gif::kFrameUseDiffWindow;
    std::vector<CheckCase> cases = {
        // The repeated frames lengthen the images before them, unless every frame is stored whole.
        {"screen_differences", 160, 120, ScreenRecording(kDifferences), 0, 0, -1, -1, "", {107, 4, 257}},
        {"screen_whole_frames", 160, 120, ScreenRecording(0), 0, 0, -1, -1, "", {100, 7, 4, 2, 255}},
        {"screen_window_only_loop_3", 160, 120, ScreenRecording(Gif::kFrameUseDiffWindow), 3, 0, -1, -1, "",
         {107, 4, 257}},
        {"screen_transparency_only", 160, 120, ScreenRecording(Gif::kFrameUseTransparency), 0, 0, -1, -1, "",
         {107, 4, 257}},
        // Exactly 256 colours in every frame: long enough for many dictionary
        // resets, and too many colours to spare one for transparency.
        {"noise_256_colours", 320, 200,
         {Frame(GifTest::Noise256(320, 200, 1), 5, kDifferences), Frame(GifTest::Noise256(320, 200, 2), 5, kDifferences),
          Frame(GifTest::Noise256(320, 200, 2), 5, kDifferences)}},
        // 65536 colours: reduced, within the spacing of a 256-colour palette
        // (a 16 x 16 grid over this red-green plane errs by 4 on average).
        {"gradient_reduced", 256, 256, {Frame(GifTest::Gradient(256, 256), 10, kDifferences)}, 0, 12, 4.5},
    };
    // Dithered, the colours seen from a distance come much closer (without it 3.5).
    TestFrame dithered = Frame(GifTest::Gradient(256, 256), 10, kDifferences);
    dithered.attributeFlags = 0;
    cases.push_back({"gradient_dithered", 256, 256, {dithered}, 0, 32, 6.0, 1.5});
    // These twelve pixels make eleven codes; after the last one the decoder
    // widens to 4 bits, so the end code must be written 4 bits wide or the data
    // ends a bit short.
    const std::uint8_t shades[] = {0, 1, 2, 3, 3, 1, 1, 2, 2, 1, 0, 3};
    Pixels endsAtWidening(sizeof shades * 3);
    for (std::size_t x = 0; x < sizeof shades; ++x) {
        std::fill_n(&endsAtWidening[x * 3], 3, static_cast<std::uint8_t>(shades[x] * 64));
    }
    cases.push_back({"end_code_after_widening", 12, 1, {Frame(endsAtWidening, 3, kDifferences)}});
    // A window over a light wallpaper of far more than 256 colours, some close to
    // the window's own: its flat colours and its text must come through unchanged.
    Pixels overWallpaper = GifTest::Gradient(256, 160);
    for (std::uint8_t& channel : overWallpaper) channel = static_cast<std::uint8_t>(192 + channel / 4);
    const Pixels window = GifTest::UiFrame(160, 120, 40, 60);
    for (int y = 0; y < 120; ++y) {
        std::copy_n(&window[static_cast<std::size_t>(y) * 160 * 3], 160 * 3,
                    &overWallpaper[(static_cast<std::size_t>(y + 20) * 256 + 48) * 3]);
    }
    cases.push_back({"window_over_wallpaper", 256, 160, {Frame(overWallpaper, 10, kDifferences)}, 0, 16, 3.0, -1,
                     "[48, 20, 208, 140]"});
    // A frame that shows nothing new lengthens the image before it.
    const Pixels still = GifTest::UiFrame(160, 120, 40, 60);
    const Pixels moved = GifTest::UiFrame(160, 120, 70, 30);
    cases.push_back({"repeated_frame", 160, 120,
                     {Frame(still, 10, kDifferences), Frame(still, 20, kDifferences), Frame(moved, 30, kDifferences)},
                     0, 0, -1, -1, "", {30, 30}});
    for (CheckCase& c : ChangedContentCases()) cases.push_back(std::move(c));
    ExpectPilAccepts(cases);
}

}  // namespace
