#pragma once
// An RGB picture drawn pixel by pixel: flat fills and made-up letters whose
// edges are anti-aliased like text, the same on every machine.
#include <cstdint>
#include <vector>

class GlyphCanvas {
public:
    GlyphCanvas(int width, int height);

    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    void Fill(int left, int top, int right, int bottom, std::uint32_t color);

    // Mixes color over the pixel with a coverage of 0..16.
    void Blend(int x, int y, std::uint32_t color, int coverage);

    // A made-up letter of strokes, 7 x 11 pixels, drawn with 4 x 4 supersampling
    // a third of a pixel off the grid.
    void Glyph(int left, int top, std::uint32_t letter, std::uint32_t color);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};
