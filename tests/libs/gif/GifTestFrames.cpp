/*
 * Draws repeatable RGB test pictures and encodes lists of frames to GIF bytes in memory. Each
 * picture is allocated at width * height * 3 bytes and returned by value; the page-like ones are
 * painted back to front through one clipping rectangle helper. Randomness comes only from seeds
 * derived from the arguments, so equal arguments give equal pixels. Encoding collects output
 * through a write callback whose context is a local byte vector, and the vector is handed back
 * only after every frame was accepted and the encoder closed without error.
 */
#include "tests/libs/gif/GifTestFrames.h"

#include <algorithm>
#include <random>

namespace GifTest {
namespace {

// The right and bottom edges are exclusive and the rectangle is clipped to the picture, so callers
// may pass shapes that hang over an edge or lie outside. The colour is 0xRRGGBB: 0x2B579A is
// stored as the bytes 2B, 57, 9A.
void FillRect(Pixels& pixels, int width, int height, int left, int top, int right, int bottom,
              std::uint32_t color) {
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            // Widening before the multiplication keeps the offset from overflowing int in large
            // pictures.
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            pixel[0] = static_cast<std::uint8_t>(color >> 16);
            pixel[1] = static_cast<std::uint8_t>(color >> 8);
            pixel[2] = static_cast<std::uint8_t>(color);
        }
    }
}

// The context must be the byte vector set as writeContext. Each call appends, so the chunks have
// to arrive in file order.
int AppendBytes(void* context, const std::uint8_t* data, std::size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), data, data + length);
    return 0;
}

}  // namespace

Pixels UiFrame(int width, int height, int cursorX, int cursorY) {
    Pixels pixels(static_cast<std::size_t>(width) * height * 3);
    FillRect(pixels, width, height, 0, 0, width, height, 0xF0F0F0);
    FillRect(pixels, width, height, 0, 0, width, 14, 0x2B579A);
    FillRect(pixels, width, height, 6, 20, width - 6, height - 6, 0xFFFFFF);
    // Stops while a stroke still fits the white panel: at height 60 the lines start at 26, 36 and
    // 46, and the last ends at 52, above the panel's edge at 54.
    for (int line = 0; line * 10 + 26 < height - 12; ++line) {
        for (int word = 0; word < 6; ++word) {
            // Lines are indented by 0, 4 or 8 pixels in turn. Words are 14 to 18 wide at a pitch
            // of 22, so a gap of at least 4 remains.
            const int left = 10 + word * 22 + line % 3 * 4;
            FillRect(pixels, width, height, left, 26 + line * 10, left + 14 + word % 3 * 2, 32 + line * 10,
                     word == 2 ? 0x0563C1 : 0x202020);
        }
    }
    // Painted last so that the cursor covers whatever lies under it.
    FillRect(pixels, width, height, cursorX, cursorY, cursorX + 3, cursorY + 5, 0x000000);
    return pixels;
}

Pixels TextPage(int width, int height, int firstLine) {
    constexpr int kLineHeight = 12;
    constexpr std::uint32_t kInk[] = {0x202020, 0x0563C1};
    constexpr std::uint32_t kSoftInk[] = {0xA0A0A0, 0x9CC0EE};
    Pixels pixels(static_cast<std::size_t>(width) * height * 3);
    FillRect(pixels, width, height, 0, 0, width, height, 0xFFFFFF);
    for (int row = 0; row * kLineHeight < height; ++row) {
        const int line = firstLine + row;
        std::mt19937 random(static_cast<unsigned>(line) * 7919u + 17u);
        const int top = row * kLineHeight + 2;
        // Needs a width of at least 2, or the modulo would divide by zero. At width 200 the line
        // ends between 97 and 196.
        const int lineEnd = width - 4 - static_cast<int>(random() % static_cast<unsigned>(width / 2));
        for (int x = 4; x + 5 < lineEnd;) {
            const int ink = random() % 4 == 0 ? 1 : 0;
            for (int letter = 2 + random() % 6; letter > 0 && x + 5 < lineEnd; --letter, x += 6) {
                // The low five bits choose the strokes: 1 left stem, 2 right stem, 4 shortens the
                // right stem, 8 crossbar, 16 base. Shape 11 draws both stems and the bar, much
                // like an H.
                const unsigned shape = random();
                if (shape & 1) FillRect(pixels, width, height, x, top, x + 1, top + 8, kInk[ink]);
                const int stemTop = top + (shape & 4 ? 3 : 0);
                if (shape & 2) FillRect(pixels, width, height, x + 3, stemTop, x + 4, top + 8, kInk[ink]);
                if (shape & 8) FillRect(pixels, width, height, x, top + 3, x + 4, top + 4, kInk[ink]);
                if (shape & 16) FillRect(pixels, width, height, x, top + 7, x + 4, top + 8, kInk[ink]);
                FillRect(pixels, width, height, x + 4, top + 7, x + 5, top + 8, kSoftInk[ink]);
            }
            x += 6;
        }
    }
    return pixels;
}

Pixels Noise256(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Pixels pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        const std::uint32_t value = random() % 256;
        pixels[i] = static_cast<std::uint8_t>(value);
        pixels[i + 1] = static_cast<std::uint8_t>(value * 7);
        pixels[i + 2] = static_cast<std::uint8_t>(255 - value);
    }
    // Every one of the 256 colours at least once.
    for (std::uint32_t value = 0; value < 256 && value * 3 < pixels.size(); ++value) {
        // Random draws may miss some values, so the first 256 pixels are overwritten with one of
        // each, in order. A picture with fewer pixels gets only as many as it has room for.
        pixels[value * 3] = static_cast<std::uint8_t>(value);
        pixels[value * 3 + 1] = static_cast<std::uint8_t>(value * 7);
        pixels[value * 3 + 2] = static_cast<std::uint8_t>(255 - value);
    }
    return pixels;
}

Pixels Gradient(int width, int height) {
    Pixels pixels(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            // The divisor is kept at 1 or more so that a one-pixel side doesn't divide by zero.
            // Width 3 gives 0, 127, 255; width 256 gives x itself.
            pixel[0] = static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1));
            pixel[1] = static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1));
            pixel[2] = 96;
        }
    }
    return pixels;
}

std::vector<std::uint8_t> EncodeToMemory(int width, int height, const std::vector<TestFrame>& frames,
                                         std::uint16_t loopCount, int compressionThreads) {
    std::vector<std::uint8_t> bytes;
    Gif::GifFileOptions options;
    options.write = AppendBytes;
    options.writeContext = &bytes;
    options.width = static_cast<std::uint16_t>(width);
    options.height = static_cast<std::uint16_t>(height);
    options.loopCount = loopCount;
    options.compressionThreads = compressionThreads;
    std::unique_ptr<Gif::GifEncoder> encoder = Gif::GifEncoder::Create(options);
    if (!encoder) return {};
    for (const TestFrame& frame : frames) {
        Gif::GifFrame gifFrame;
        // Only a pointer is handed over; the pixels stay owned by the caller's frames, which
        // outlive the encoder here.
        gifFrame.rgb = frame.rgb.data();
        gifFrame.delay = frame.delay;
        gifFrame.attributeFlags = frame.attributeFlags;
        gifFrame.generationFlags = frame.generationFlags;
        if (encoder->AddFrame(gifFrame) != Gif::GifResult::Ok) return {};
    }
    if (encoder->Close() != Gif::GifResult::Ok) return {};
    return bytes;
}

}  // namespace GifTest
