#pragma once
// Frames and an in-memory encoding helper shared by the GIF tests.
#include <cstdint>
#include <vector>

#include "libs/gif/GifEncoder.h"

namespace GifTest {

using Pixels = std::vector<std::uint8_t>;   // RGB, rows top-down

struct TestFrame {
    Pixels rgb;
    std::uint16_t delay = 10;
    std::uint32_t attributeFlags = Gif::kFrameNoDither;
    std::uint32_t generationFlags = Gif::kFrameUseTransparency | Gif::kFrameUseDiffWindow;
};

// A window-like picture in a handful of flat colours, with a cursor block at (cursorX, cursorY).
Pixels UiFrame(int width, int height, int cursorX, int cursorY);

// Lines of text-like strokes in two colours with soft edges on white, from
// line firstLine on: the page one line further down is the same page scrolled.
Pixels TextPage(int width, int height, int firstLine);

// Every pixel one of exactly 256 colours, in random order.
Pixels Noise256(int width, int height, unsigned seed);

// Red along x, green along y: width * height distinct colours for sizes up to 256.
Pixels Gradient(int width, int height);

// The whole file, or empty when any call failed.
std::vector<std::uint8_t> EncodeToMemory(int width, int height, const std::vector<TestFrame>& frames,
                                         std::uint16_t loopCount = 0, int compressionThreads = 0);

}  // namespace GifTest
