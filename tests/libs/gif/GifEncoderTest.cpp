// The encoder's contract with its caller: argument checks, failures that must
// not pass for success, and the size savings of frame differencing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>

#include "libs/gif/GifDecoder.h"
#include "libs/gif/GifEncoder.h"
#include "libs/gif/LzwEncoder.h"
#include "tests/libs/gif/GifTestFrames.h"

namespace {

using Gif::GifEncoder;
using Gif::GifResult;
using GifTest::TestFrame;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Accepts writes until the failing one (counted from 0), then refuses everything.
struct FailingSink {
    int failingWrite = -1;
    int writes = 0;
    int attemptsAfterFailure = 0;

    static int Write(void* context, const std::uint8_t*, std::size_t) {
        auto* sink = static_cast<FailingSink*>(context);
        const int index = sink->writes++;
        if (sink->failingWrite < 0 || index < sink->failingWrite) return 0;
        if (index > sink->failingWrite) ++sink->attemptsAfterFailure;
        return -1;
    }
};

Gif::GifFileOptions OptionsFor(FailingSink& sink) {
    Gif::GifFileOptions options;
    options.write = FailingSink::Write;
    options.writeContext = &sink;
    options.width = kWidth;
    options.height = kHeight;
    return options;
}

Gif::GifFrame FrameOf(const GifTest::Pixels& pixels) {
    Gif::GifFrame frame;
    frame.rgb = pixels.data();
    frame.delay = 10;
    frame.attributeFlags = Gif::kFrameNoDither;
    frame.generationFlags = Gif::kFrameUseTransparency | Gif::kFrameUseDiffWindow;
    return frame;
}

TEST(GifEncoder, CreateRefusesUnusableOptions) {
    FailingSink sink;
    struct Case {
        const char* name;
        Gif::GifWriteCallback write;
        std::uint16_t width;
        std::uint16_t height;
    };
    const Case cases[] = {
        {"no callback", nullptr, kWidth, kHeight},
        {"zero width", FailingSink::Write, 0, kHeight},
        {"zero height", FailingSink::Write, kWidth, 0},
    };
    for (const Case& c : cases) {
        Gif::GifFileOptions options = OptionsFor(sink);
        options.write = c.write;
        options.width = c.width;
        options.height = c.height;
        EXPECT_EQ(GifEncoder::Create(options), nullptr) << c.name;
    }
    EXPECT_EQ(sink.writes, 0);
}

// A frame is written once the next one is known, as a next one that changes
// nothing only lengthens its delay: the header with frame 1 when frame 2 comes,
// frame 2 when frame 3 comes, frame 3 and the trailer in Close, one write
// each. Whichever fails, the file is never reported complete, and nothing
// more is written after the failure.
TEST(GifEncoder, AFailedWriteIsNeverReportedAsSuccess) {
    const GifTest::Pixels first = GifTest::UiFrame(kWidth, kHeight, 40, 60);
    const GifTest::Pixels second = GifTest::UiFrame(kWidth, kHeight, 90, 70);
    const GifTest::Pixels* const frames[] = {&first, &second, &first};
    struct Case {
        int failingWrite;
        GifResult results[3];   // of adding each frame
    };
    const Case cases[] = {
        {0, {GifResult::Ok, GifResult::WriteFailed, GifResult::WriteFailed}},
        {1, {GifResult::Ok, GifResult::Ok, GifResult::WriteFailed}},
        {2, {GifResult::Ok, GifResult::Ok, GifResult::Ok}},
        {3, {GifResult::Ok, GifResult::Ok, GifResult::Ok}},
    };
    for (const Case& c : cases) {
        FailingSink sink;
        sink.failingWrite = c.failingWrite;
        std::unique_ptr<GifEncoder> encoder = GifEncoder::Create(OptionsFor(sink));
        ASSERT_NE(encoder, nullptr);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(encoder->AddFrame(FrameOf(*frames[i])), c.results[i]) << c.failingWrite;
        EXPECT_EQ(encoder->Close(), GifResult::WriteFailed) << c.failingWrite;
        EXPECT_EQ(sink.attemptsAfterFailure, 0) << c.failingWrite;
    }

    FailingSink headerFails;
    headerFails.failingWrite = 0;
    std::unique_ptr<GifEncoder> noFrames = GifEncoder::Create(OptionsFor(headerFails));
    ASSERT_NE(noFrames, nullptr);
    EXPECT_EQ(noFrames->Close(), GifResult::WriteFailed) << "a file without frames still needs its header";
    EXPECT_EQ(headerFails.writes, 1);
}

// Compressed on threads of its own, frames are written after the caller has
// gone on: a failure may come to light at a later frame, but always by Close
// at the latest, and once a call has reported it every later one does.
TEST(GifEncoder, AFailedWriteFromACompressionThreadIsNeverReportedAsSuccess) {
    std::vector<GifTest::Pixels> frames;
    for (int i = 0; i < 8; ++i) frames.push_back(GifTest::TextPage(kWidth, kHeight, i));
    for (int failingWrite = 0; failingWrite <= static_cast<int>(frames.size()); ++failingWrite) {
        FailingSink sink;
        sink.failingWrite = failingWrite;
        Gif::GifFileOptions options = OptionsFor(sink);
        options.compressionThreads = 3;
        std::unique_ptr<GifEncoder> encoder = GifEncoder::Create(options);
        ASSERT_NE(encoder, nullptr);
        bool reported = false;
        for (const GifTest::Pixels& pixels : frames) {
            const GifResult result = encoder->AddFrame(FrameOf(pixels));
            EXPECT_TRUE(result == GifResult::Ok || result == GifResult::WriteFailed) << failingWrite;
            EXPECT_FALSE(reported && result == GifResult::Ok) << failingWrite;
            reported = reported || result != GifResult::Ok;
        }
        EXPECT_EQ(encoder->Close(), GifResult::WriteFailed) << failingWrite;
        EXPECT_EQ(sink.attemptsAfterFailure, 0) << failingWrite;
    }
}

TEST(GifEncoder, MissingPixelsAreRefusedWithoutSpoilingTheFile) {
    FailingSink sink;
    std::unique_ptr<GifEncoder> encoder = GifEncoder::Create(OptionsFor(sink));
    ASSERT_NE(encoder, nullptr);
    Gif::GifFrame missing;
    EXPECT_EQ(encoder->AddFrame(missing), GifResult::InvalidArgument);
    const GifTest::Pixels pixels = GifTest::UiFrame(kWidth, kHeight, 10, 10);
    EXPECT_EQ(encoder->AddFrame(FrameOf(pixels)), GifResult::Ok);
    EXPECT_EQ(encoder->Close(), GifResult::Ok);
    EXPECT_EQ(encoder->AddFrame(FrameOf(pixels)), GifResult::Closed);
    EXPECT_EQ(encoder->Close(), GifResult::Closed);
}

// A recording of a still screen must not grow by a full frame per frame.
TEST(GifEncoder, FramesStoreOnlyWhatChanged) {
    const GifTest::Pixels still = GifTest::UiFrame(kWidth, kHeight, 40, 60);
    const GifTest::Pixels cursorMoved = GifTest::UiFrame(kWidth, kHeight, 44, 60);
    const std::size_t oneFrame = GifTest::EncodeToMemory(kWidth, kHeight, {TestFrame{still}}).size();
    const std::size_t unchanged = GifTest::EncodeToMemory(kWidth, kHeight, {TestFrame{still}, TestFrame{still}}).size();
    const std::size_t moved = GifTest::EncodeToMemory(kWidth, kHeight, {TestFrame{still}, TestFrame{cursorMoved}}).size();
    ASSERT_GT(oneFrame, 200u);
    EXPECT_LT(unchanged - oneFrame, 40u);
    EXPECT_LT(moved - oneFrame, 80u);

    TestFrame whole{still};
    whole.generationFlags = 0;
    const std::size_t twoWhole = GifTest::EncodeToMemory(kWidth, kHeight, {whole, whole}).size();
    EXPECT_GT(twoWhole - oneFrame, oneFrame / 2) << "without the flags every frame is stored whole";
}

// When content scrolls, most of the changed rectangle is new, and what did not
// change is scattered between the new strokes. Written transparent, those
// pixels break the picture into pieces that compress worse than the picture.
TEST(GifEncoder, ScrolledContentCostsNoMoreThanThePictureAlone) {
    const GifTest::Pixels page = GifTest::TextPage(kWidth, kHeight, 0);
    const GifTest::Pixels scrolled = GifTest::TextPage(kWidth, kHeight, 1);
    const std::size_t first = GifTest::EncodeToMemory(kWidth, kHeight, {TestFrame{page}}).size();
    const std::size_t alone = GifTest::EncodeToMemory(kWidth, kHeight, {TestFrame{scrolled}}).size();
    const std::size_t both = GifTest::EncodeToMemory(kWidth, kHeight, {TestFrame{page}, TestFrame{scrolled}}).size();
    ASSERT_GT(first, 0u);
    EXPECT_LE(both - first, alone);
}

// Lines of text 48 rows apart, moved up by `shift` rows.
GifTest::Pixels SparseLines(int shift) {
    const GifTest::Pixels page = GifTest::TextPage(kWidth, kHeight * 2, 0);
    const std::size_t rowBytes = static_cast<std::size_t>(kWidth) * 3;
    GifTest::Pixels view(rowBytes * kHeight, 0xFF);
    for (int y = 0; y < kHeight; ++y) {
        const int row = y + shift;
        if (row % 48 < 12) std::copy_n(page.begin() + row * rowBytes, rowBytes, view.begin() + y * rowBytes);
    }
    return view;
}

// Sparse lines scrolled: a tenth of the rectangle changes, and most of what
// stays is the white around and between the strokes.
std::vector<GifTest::Pixels> SparseLinesScrolled() { return {SparseLines(0), SparseLines(12), SparseLines(24)}; }

// A window whose flat colours are shown exactly, then every other pixel of a
// block in it in one of 800 colours that include those of the window: that
// frame's palette is reduced and holds them only approximately, so the
// window's pixels left between may not be drawn with it.
std::vector<GifTest::Pixels> ReducedBlockOverExactWindow() {
    const GifTest::Pixels window = GifTest::UiFrame(kWidth, kHeight, 40, 60);
    GifTest::Pixels block = window;
    std::mt19937 random(3);
    for (int y = 30; y < 90; ++y) {
        for (int x = 40; x < 120; x += 2) {
            std::uint8_t* pixel = &block[(static_cast<std::size_t>(y) * kWidth + x + y % 2) * 3];
            const std::uint32_t color = y == 30 && x < 44 ? (x == 40 ? 0xFFFFFF : 0x202020) : random();
            pixel[0] = static_cast<std::uint8_t>(color >> 16);
            pixel[1] = static_cast<std::uint8_t>(color >> 8);
            pixel[2] = static_cast<std::uint8_t>(color);
        }
    }
    return {window, block, window};
}

// After the reduced block, the two neighbours of one of its pixels take that
// pixel's exact colour: the pixel between them, unchanged, still shows its
// reduced colour and must keep showing it.
std::vector<GifTest::Pixels> ReducedPixelBetweenItsColour() {
    std::vector<GifTest::Pixels> frames = ReducedBlockOverExactWindow();
    GifTest::Pixels next = frames[1];
    const std::size_t pixel = (static_cast<std::size_t>(50) * kWidth + 60) * 3;
    std::copy_n(&next[pixel], 3, &next[pixel - 3]);
    std::copy_n(&next[pixel], 3, &next[pixel + 3]);
    frames[2] = next;
    return frames;
}

void SetPixel(GifTest::Pixels& pixels, int x, int y, const std::uint8_t (&color)[3]) {
    std::copy_n(color, 3, &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 3]);
}

// A window, then a block in a colour the first frame did not have: that frame
// cannot be written with the first frame's colours alone.
std::vector<GifTest::Pixels> ColourNewAfterTheFirstFrame() {
    const GifTest::Pixels window = GifTest::UiFrame(kWidth, kHeight, 40, 60);
    GifTest::Pixels marked = window;
    for (int y = 50; y < 58; ++y) {
        for (int x = 70; x < 90; ++x) SetPixel(marked, x, y, {224, 48, 48});
    }
    return {window, marked};
}

// Stripes in exactly four colours, then two blocks of them shifted by a
// stripe, far apart: the second frame draws all four colours and leaves
// transparent pixels between, and a table of those four has no entry free.
std::vector<GifTest::Pixels> FourColoursThenTransparentGaps() {
    const std::uint8_t colours[4][3] = {{250, 250, 250}, {30, 30, 30}, {40, 90, 160}, {200, 60, 60}};
    GifTest::Pixels first(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) SetPixel(first, x, y, colours[x / 8 % 4]);
    }
    GifTest::Pixels second = first;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 32; ++x) {
            SetPixel(second, x, 40 + y, colours[(x / 8 + 1) % 4]);
            SetPixel(second, 100 + x, 70 + y, colours[((100 + x) / 8 + 1) % 4]);
        }
    }
    return {first, second};
}

// A black block moved on white. The second frame changes only white
// and black, the first two entries of the global table, which its codes are
// narrowed to; in the corners of its rectangle it leaves two dots of rare
// colours, whose entries lie beyond what those codes reach.
std::vector<GifTest::Pixels> BlockMovedBetweenRareDots() {
    const std::uint8_t white[3] = {255, 255, 255};
    const std::uint8_t black[3] = {0, 0, 0};
    const std::uint8_t rare[6][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200},
                                     {200, 200, 30}, {30, 200, 200}, {200, 30, 200}};
    GifTest::Pixels first(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) SetPixel(first, x, y, white);
    }
    // Four rare colours of a few pixels each far off, two single dots by the block.
    for (int i = 0; i < 4; ++i) {
        for (int x = 0; x < 4 - i; ++x) SetPixel(first, 100 + x, 10 + i * 4, rare[i]);
    }
    SetPixel(first, 67, 60, rare[4]);
    SetPixel(first, 40, 77, rare[5]);
    GifTest::Pixels second = first;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            SetPixel(first, 40 + x, 60 + y, black);
            SetPixel(second, 60 + x, 70 + y, black);
        }
    }
    return {first, second};
}

// Noise fills the dictionary within its first rows; the rows after repeat
// them, so the full dictionary goes on serving them rather than being cleared.
std::vector<GifTest::Pixels> NoiseRowsRepeated() {
    GifTest::Pixels frame = GifTest::Noise256(kWidth, kHeight, 5);
    const std::size_t rowBytes = static_cast<std::size_t>(kWidth) * 3;
    for (int y = 30; y < kHeight; ++y)
        std::copy_n(&frame[(y % 30) * rowBytes], rowBytes, &frame[static_cast<std::size_t>(y) * rowBytes]);
    return {frame};
}

// The repeated noise rows, then in the last three rows new noise, which the
// full dictionary serves no better than a fresh one.
std::vector<GifTest::Pixels> NewNoiseAfterRepeatedRows() {
    GifTest::Pixels frame = NoiseRowsRepeated()[0];
    const GifTest::Pixels other = GifTest::Noise256(kWidth, kHeight, 6);
    const std::size_t tail = static_cast<std::size_t>(kHeight - 3) * kWidth * 3;
    std::copy(other.begin() + static_cast<std::ptrdiff_t>(tail), other.end(),
              frame.begin() + static_cast<std::ptrdiff_t>(tail));
    return {frame};
}

// Diagonal bands three pixels wide in 93 colours, a gradient as a screen's
// background shows it, then the bands of a window in it moved on by a band:
// compressed looking ahead with a wider margin, either takes a third less.
std::vector<GifTest::Pixels> DiagonalBands() {
    GifTest::Pixels first(static_cast<std::size_t>(kWidth) * kHeight * 3);
    GifTest::Pixels moved = first;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inWindow = x >= 20 && x < 140 && y >= 10 && y < 110;
            const int band = (x + y) / 3;
            const int movedBand = inWindow ? (x + y + 3) / 3 % 93 : band;
            SetPixel(first, x, y, {static_cast<std::uint8_t>(band), static_cast<std::uint8_t>(2 * band),
                                   static_cast<std::uint8_t>(255 - band)});
            SetPixel(moved, x, y, {static_cast<std::uint8_t>(movedBand), static_cast<std::uint8_t>(2 * movedBand),
                                   static_cast<std::uint8_t>(255 - movedBand)});
        }
    }
    return {first, moved};
}

// A scrolling page with frames that stay, a frame of more than 256 colours
// and one the first frame's table can show: long enough for several frames
// to be compressed at once.
std::vector<GifTest::Pixels> LongRecording() {
    std::vector<GifTest::Pixels> frames;
    for (int i = 0; i < 12; ++i) frames.push_back(GifTest::TextPage(kWidth, kHeight, i / 2));
    const std::vector<GifTest::Pixels> reduced = ReducedBlockOverExactWindow();
    frames.insert(frames.end(), reduced.begin(), reduced.end());
    frames.push_back(GifTest::Noise256(kWidth, kHeight, 5));
    frames.push_back(GifTest::TextPage(kWidth, kHeight, 0));
    return frames;
}

// Compressing frames on threads while the next ones are prepared changes
// nothing in the file, whichever thread finishes first.
TEST(GifEncoder, CompressingOnThreadsWritesTheSameFile) {
    const std::vector<GifTest::Pixels> recordings[] = {LongRecording(), SparseLinesScrolled(),
                                                       ReducedPixelBetweenItsColour(), FourColoursThenTransparentGaps(),
                                                       BlockMovedBetweenRareDots()};
    for (std::size_t r = 0; r < std::size(recordings); ++r) {
        std::vector<TestFrame> frames;
        for (const GifTest::Pixels& pixels : recordings[r]) frames.push_back(TestFrame{pixels});
        const std::vector<std::uint8_t> inOrder = GifTest::EncodeToMemory(kWidth, kHeight, frames);
        ASSERT_FALSE(inOrder.empty()) << r;
        for (int threads : {1, 3}) {
            EXPECT_EQ(GifTest::EncodeToMemory(kWidth, kHeight, frames, 0, threads), inOrder)
                << "recording " << r << ", " << threads << " threads";
        }
    }
}

GifTest::Pixels Decoded(const Gif::GifDecoder& decoder) {
    GifTest::Pixels rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (std::size_t p = 0; p < rgb.size() / 3; ++p) std::copy_n(decoder.GetPixels() + p * 4, 3, &rgb[p * 3]);
    return rgb;
}

// Read back, every pixel a frame changes shows exactly what was recorded
// (or, in a frame of more than 256 colours, its reduced colour) and every
// pixel it leaves shows what it showed before, whether the encoder wrote the
// unchanged ones transparent or in their colour.
TEST(GifEncoder, EveryFrameShowsWhatWasRecorded) {
    struct Case {
        const char* name;
        std::vector<GifTest::Pixels> frames;
        int maxError;   // of a changed pixel, per channel
    };
    const Case cases[] = {
        {"sparse lines scrolled", SparseLinesScrolled(), 0},
        // The last frame brings back the first, which differs from the one before it everywhere it changed.
        {"a pointer moved there and back",
         {GifTest::UiFrame(kWidth, kHeight, 40, 60), GifTest::UiFrame(kWidth, kHeight, 44, 62),
          GifTest::UiFrame(kWidth, kHeight, 40, 60)},
         0},
        {"a reduced block over an exact window", ReducedBlockOverExactWindow(), 48},
        {"a reduced pixel between its exact colour", ReducedPixelBetweenItsColour(), 48},
        {"a colour new after the first frame", ColourNewAfterTheFirstFrame(), 0},
        {"four colours, then transparent gaps", FourColoursThenTransparentGaps(), 0},
        {"noise rows repeated after the dictionary is full", NoiseRowsRepeated(), 0},
        {"new noise after the repeated rows", NewNoiseAfterRepeatedRows(), 0},
        {"a block moved between rare dots", BlockMovedBetweenRareDots(), 0},
        {"diagonal bands", DiagonalBands(), 0},
    };
    for (const Case& c : cases) {
        std::vector<TestFrame> frames;
        for (const GifTest::Pixels& pixels : c.frames) frames.push_back(TestFrame{pixels});
        Gif::GifDecoder decoder;
        ASSERT_EQ(decoder.Open(GifTest::EncodeToMemory(kWidth, kHeight, frames), Gif::GifDecoderLimits()),
                  Gif::GifReadResult::Ok)
            << c.name;
        ASSERT_EQ(decoder.GetFrameCount(), c.frames.size()) << c.name;
        GifTest::Pixels before;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            ASSERT_EQ(decoder.ComposeFrame(i), Gif::GifReadResult::Ok) << c.name;
            const GifTest::Pixels shown = Decoded(decoder);
            const GifTest::Pixels& recorded = c.frames[i];
            int wrong = 0;
            for (std::size_t p = 0; p < shown.size(); p += 3) {
                const bool left = i > 0 && std::equal(&recorded[p], &recorded[p] + 3, &c.frames[i - 1][p]);
                for (int k = 0; k < 3; ++k) {
                    const bool right = left ? shown[p + k] == before[p + k]
                                            : std::abs(shown[p + k] - recorded[p + k]) <= c.maxError;
                    wrong += right ? 0 : 1;
                }
            }
            EXPECT_EQ(wrong, 0) << c.name << ", frame " << i;
            before = shown;
        }
    }
}

// A frame that shows nothing new is no image of its own: its delay lengthens
// the image before it, as far as the delay field reaches and where viewers
// play both delays as written (they play 0 and 1 as a longer pause). Frames
// asked to be stored whole are all kept.
TEST(GifEncoder, AnUnchangedFrameLengthensTheImageBefore) {
    const GifTest::Pixels a = GifTest::UiFrame(kWidth, kHeight, 40, 60);
    const GifTest::Pixels b = GifTest::UiFrame(kWidth, kHeight, 44, 62);
    auto frame = [](const GifTest::Pixels& pixels, std::uint16_t delay, std::uint32_t generationFlags =
                                                                            Gif::kFrameUseTransparency |
                                                                            Gif::kFrameUseDiffWindow) {
        TestFrame made{pixels};
        made.delay = delay;
        made.generationFlags = generationFlags;
        return made;
    };
    struct Shown {
        const GifTest::Pixels* picture;
        int delay;
    };
    struct Case {
        const char* name;
        std::vector<TestFrame> frames;
        std::vector<Shown> images;
    };
    const Case cases[] = {
        {"a repeated frame", {frame(a, 10), frame(a, 20), frame(b, 30)}, {{&a, 30}, {&b, 30}}},
        {"repeats at the end", {frame(a, 10), frame(b, 20), frame(b, 30), frame(b, 5)}, {{&a, 10}, {&b, 55}}},
        {"past the longest delay", {frame(a, 65000), frame(a, 600), frame(a, 100), frame(b, 7)},
         {{&a, 65000}, {&a, 700}, {&b, 7}}},
        {"delays played longer", {frame(a, 1), frame(a, 1), frame(a, 10), frame(b, 0), frame(b, 10)},
         {{&a, 1}, {&a, 1}, {&a, 10}, {&b, 0}, {&b, 10}}},
        {"changed rectangles only", {frame(a, 10), frame(a, 20, Gif::kFrameUseDiffWindow)}, {{&a, 30}}},
        {"transparency only", {frame(a, 10), frame(a, 20, Gif::kFrameUseTransparency)}, {{&a, 30}}},
        {"whole frames", {frame(a, 10, 0), frame(a, 20, 0)}, {{&a, 10}, {&a, 20}}},
    };
    for (const Case& c : cases) {
        for (int threads : {0, 2}) {
            Gif::GifDecoder decoder;
            ASSERT_EQ(decoder.Open(GifTest::EncodeToMemory(kWidth, kHeight, c.frames, 0, threads),
                                   Gif::GifDecoderLimits()),
                      Gif::GifReadResult::Ok)
                << c.name;
            ASSERT_EQ(decoder.GetFrameCount(), c.images.size()) << c.name << ", " << threads << " threads";
            for (std::size_t i = 0; i < c.images.size(); ++i) {
                ASSERT_EQ(decoder.ComposeFrame(i), Gif::GifReadResult::Ok) << c.name;
                EXPECT_TRUE(Decoded(decoder) == *c.images[i].picture) << c.name << ", image " << i;
                EXPECT_EQ(decoder.GetFrame(i).delay, c.images[i].delay) << c.name << ", image " << i;
            }
        }
    }
}

// A frame drawn only in colours of the first frame needs no colour table of
// its own: it uses the file's global one.
TEST(GifEncoder, LaterFramesInTheFirstFramesColoursShareItsTable) {
    const std::vector<TestFrame> frames = {TestFrame{GifTest::UiFrame(kWidth, kHeight, 40, 60)},
                                           TestFrame{GifTest::UiFrame(kWidth, kHeight, 44, 62)}};
    Gif::GifDecoder decoder;
    ASSERT_EQ(decoder.Open(GifTest::EncodeToMemory(kWidth, kHeight, frames), Gif::GifDecoderLimits()),
              Gif::GifReadResult::Ok);
    ASSERT_EQ(decoder.GetFrameCount(), 2u);
    EXPECT_EQ(decoder.GetFrame(1).paletteOffset, decoder.GetFrame(0).paletteOffset);
}

// The codes of image data: its sub-blocks after the minimum code size, joined.
std::vector<std::uint8_t> JoinedCodes(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> codes;
    for (std::size_t at = 1; at < data.size() && data[at] != 0; at += data[at] + 1u) {
        codes.insert(codes.end(), data.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                     data.begin() + static_cast<std::ptrdiff_t>(at) + 1 + data[at]);
    }
    return codes;
}

// Pixels a full dictionary holds no strings of cost a code each at the
// widest: where they come, a fresh dictionary costs less, and they cost about
// what they would alone. Twenty rows of runs in random colours fill the
// dictionary and repeat, so it serves them well; then come a few hundred
// pixels of noise in other colours.
TEST(GifLzwEncoder, PixelsNewToAFullDictionaryCostWhatTheyCostAlone) {
    constexpr std::size_t kRow = 160, kRows = 200, kNew = 300;
    std::mt19937 random(9);
    std::vector<std::uint8_t> rows;
    while (rows.size() < 20 * kRow) {
        rows.insert(rows.end(), 1 + random() % 12, static_cast<std::uint8_t>(random() % 128));
    }
    rows.resize(kRow * kRows);
    for (std::size_t p = 20 * kRow; p < rows.size(); ++p) rows[p] = rows[p - 20 * kRow];
    std::vector<std::uint8_t> fresh(kNew);
    for (std::uint8_t& index : fresh) index = static_cast<std::uint8_t>(128 + random() % 128);
    std::vector<std::uint8_t> both = rows;
    both.insert(both.end(), fresh.begin(), fresh.end());

    Gif::LzwEncoder encoder;
    auto compressed = [&](const std::vector<std::uint8_t>& indices) {
        std::vector<std::uint8_t> data;
        encoder.AppendImageData(indices.data(), indices.size(), 8, data);
        return data;
    };
    const std::vector<std::uint8_t> data = compressed(both);
    const std::vector<std::uint8_t> codes = JoinedCodes(data);
    std::vector<std::uint8_t> decoded(both.size());
    ASSERT_EQ(Gif::DecompressLzw(codes.data(), codes.size(), 8, decoded), Gif::GifReadResult::Ok);
    EXPECT_EQ(decoded, both);
    EXPECT_LE(data.size(), compressed(rows).size() + compressed(fresh).size() + 16);
}

}  // namespace
