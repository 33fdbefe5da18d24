// The encoder's contract with its caller: argument checks, failures that must
// not pass for success, and the size savings of frame differencing.
#include <gtest/gtest.h>

#include "libs/gif/GifEncoder.h"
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

// Header, frame 1, frame 2 and trailer are one write each; whichever fails, the
// file is never reported complete, and nothing more is written after the failure.
TEST(GifEncoder, AFailedWriteIsNeverReportedAsSuccess) {
    const GifTest::Pixels first = GifTest::UiFrame(kWidth, kHeight, 40, 60);
    const GifTest::Pixels second = GifTest::UiFrame(kWidth, kHeight, 90, 70);
    struct Case {
        int failingWrite;
        GifResult firstFrame;
        GifResult secondFrame;
    };
    const Case cases[] = {
        {1, GifResult::WriteFailed, GifResult::WriteFailed},
        {2, GifResult::Ok, GifResult::WriteFailed},
        {3, GifResult::Ok, GifResult::Ok},
    };
    for (const Case& c : cases) {
        FailingSink sink;
        sink.failingWrite = c.failingWrite;
        std::unique_ptr<GifEncoder> encoder = GifEncoder::Create(OptionsFor(sink));
        ASSERT_NE(encoder, nullptr);
        EXPECT_EQ(encoder->AddFrame(FrameOf(first)), c.firstFrame) << c.failingWrite;
        EXPECT_EQ(encoder->AddFrame(FrameOf(second)), c.secondFrame) << c.failingWrite;
        EXPECT_EQ(encoder->Close(), GifResult::WriteFailed) << c.failingWrite;
        EXPECT_EQ(sink.attemptsAfterFailure, 0) << c.failingWrite;
    }

    FailingSink headerFails;
    headerFails.failingWrite = 0;
    EXPECT_EQ(GifEncoder::Create(OptionsFor(headerFails)), nullptr);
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

}  // namespace
