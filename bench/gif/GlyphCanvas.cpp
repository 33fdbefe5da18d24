/*
 * Draws flat rectangles and stroke-built letters into a row-by-row buffer of three bytes a pixel.
 * Fill and Glyph both write through Blend, which clips and mixes, so shapes may hang over the
 * edges. Glyph's coverage is the number of a pixel's 16 sample points inside the strokes.
 */
#include "bench/gif/GlyphCanvas.h"

#include <cmath>
#include <cstddef>

#include "tests/support/BitMix.h"

namespace {

bool InsideStrokes(std::uint32_t strokes, double x, double y) {
    const bool stems[] = {x >= 1 && x < 2.3, x >= 4.4 && x < 5.7};
    const bool bars[] = {y >= 1 && y < 2.2, y >= 4.6 && y < 5.8, y >= 8.6 && y < 9.8};
    const bool inHeight = y >= 1 && y < 9.8, inWidth = x >= 1 && x < 5.7;
    // Bits 0 to 4 switch on the stems and bars, bit 5 a diagonal centred on x = 3.12 at y = 5.
    return (strokes & 1 && stems[0] && inHeight) || (strokes & 2 && stems[1] && inHeight) ||
           (strokes & 4 && bars[0] && inWidth) || (strokes & 8 && bars[1] && inWidth) ||
           (strokes & 16 && bars[2] && inWidth) ||
           (strokes & 32 && std::fabs(x - 1 - (y - 1) * 0.53) < 0.7 && inHeight);
}

}  // namespace

GlyphCanvas::GlyphCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {}

void GlyphCanvas::Fill(int left, int top, int right, int bottom, std::uint32_t color) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) Blend(x, y, color, 16);
}

void GlyphCanvas::Blend(int x, int y, std::uint32_t color, int coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
    for (int c = 0; c < 3; ++c) {
        const int value = (color >> (16 - 8 * c)) & 0xFF;
        // Weights sum to 16: 200 over 100 at coverage 4 gives (1200 + 800) / 16 = 125.
        pixel[c] = static_cast<std::uint8_t>((pixel[c] * (16 - coverage) + value * coverage) / 16);
    }
}

void GlyphCanvas::Glyph(int left, int top, std::uint32_t letter, std::uint32_t color) {
    // Bit 0 forces the left stem, so no letter is blank.
    const std::uint32_t strokes = QelixTest::MixBits(letter) | 1;
    for (int gy = 0; gy < 11; ++gy) {
        for (int gx = 0; gx < 7; ++gx) {
            int covered = 0;
            // At gx = 1, x samples are 0.795, 1.045, 1.295 and 1.545; three hit the left stem.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    covered += InsideStrokes(strokes, gx + (sx + 0.5) / 4 - 0.33, gy + (sy + 0.5) / 4);
            Blend(left + gx, top + gy, color, covered);
        }
    }
}
