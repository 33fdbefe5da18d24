// Grabs of real pages that scrolled under a selection (tests/app/capture/
// pages: frames/fNNN.png in the order a capture took them, and expected.png,
// every page row they show once and in place), stepped through the
// stitcher with one wheel notch a grab and no scroll position known.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/capture/ScrollStitcher.h"
#include "tests/support/HostTools.h"

namespace {

// 32-bit pixels (blue, green, red, alpha) as the screen gives them.
StitchFrame LoadPng(const std::string& relative) {
    const std::wstring path = QelixTest::SourcePath("tests/app/capture/pages/" + relative);
    std::ifstream in(path.c_str(), std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    StitchFrame frame;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &frame.width,
                                                  &frame.height, &channels, 4);
    if (pixels == nullptr) return StitchFrame();
    frame.pixels.assign(pixels, pixels + static_cast<size_t>(frame.width) * frame.height * 4);
    stbi_image_free(pixels);
    for (size_t i = 0; i < frame.pixels.size(); i += 4) std::swap(frame.pixels[i], frame.pixels[i + 2]);
    return frame;
}

std::vector<StitchFrame> LoadFrames(const std::string& page) {
    std::vector<StitchFrame> frames;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/frames/f%03d.png", i);
        StitchFrame frame = LoadPng(page + name);
        if (frame.pixels.empty()) return frames;
        frames.push_back(std::move(frame));
    }
}

// A stitcher whose screen shows one recorded grab at a time.
class RecordedStitcher : public ScrollStitcher {
public:
    const StitchFrame* shown = nullptr;

protected:
    bool GrabFrame(StitchFrame* frame) override {
        *frame = *shown;
        return true;
    }
};

// Where two images first differ in any byte but alpha: "" when they do not.
std::string FirstDifference(const std::vector<uint8_t>& image, int rows, const StitchFrame& expected) {
    const size_t rowBytes = static_cast<size_t>(expected.width) * 4;
    for (int row = 0; row < std::min(rows, expected.height); ++row) {
        for (size_t byte = 0; byte < rowBytes; ++byte) {
            if (byte % 4 == 3 || image[row * rowBytes + byte] == expected.pixels[row * rowBytes + byte]) continue;
            return "row " + std::to_string(row) + ", column " + std::to_string(byte / 4);
        }
    }
    if (rows == expected.height) return "";
    return std::to_string(rows) + " rows, expected " + std::to_string(expected.height);
}

TEST(RecordedPages, EveryRowTheGrabsShowIsInTheImageOnceAndInPlace) {
    struct Case {
        const char* page;
        int mostMisses;  // torn grabs may each be a told miss
    };
    const Case cases[] = {
        {"button-over-article-424", 0},
        {"sparse-numbered-table-260-96", 0},
        {"console-torn-1626", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::vector<StitchFrame> frames = LoadFrames(c.page);
        const StitchFrame expected = LoadPng(std::string(c.page) + "/expected.png");
        ASSERT_GT(frames.size(), 1u);
        ASSERT_FALSE(expected.pixels.empty());
        RecordedStitcher stitcher;
        stitcher.shown = &frames[0];
        ASSERT_TRUE(stitcher.Start(RECT{0, 0, frames[0].width, frames[0].height}));
        int misses = 0;
        for (size_t i = 1; i < frames.size(); ++i) {
            stitcher.shown = &frames[i];
            ScrollEvidence notch;
            notch.notchesKnown = true;
            notch.notchesDown = 1;
            StitchResult result = stitcher.Step(1, notch);
            notch.notchesDown = 0;
            for (int retries = 0; result.type == StitchResult::kRetry && retries < 2; ++retries) {
                result = stitcher.Step(0, notch);
            }
            EXPECT_TRUE(result.type == StitchResult::kRowsAdded || result.type == StitchResult::kMissed)
                << "grab " << i << ": type " << result.type;
            misses += result.type == StitchResult::kMissed;
        }
        stitcher.Finish();
        EXPECT_LE(misses, c.mostMisses);
        EXPECT_EQ(FirstDifference(stitcher.ImagePixels(), stitcher.ImageHeight(), expected), "");
    }
}

}  // namespace
