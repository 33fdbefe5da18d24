#pragma once
// GIF files written block by block, for what the project's encoder never
// writes: interlaced images, disposal methods, global colour tables, colour
// indexes beyond a table, and broken files.
#include <cstdint>
#include <string>
#include <vector>

namespace QelixTest {

using Bytes = std::vector<std::uint8_t>;

// Packs LZW codes LSB first, each as wide as a decoder expects it at that
// point (a clear code starts over; a full dictionary stops growing).
Bytes PackLzwCodes(const std::vector<int>& codes, int minCodeSize);

// Image data of a frame: the minimum code size, the indexes as literal codes
// (a clear code often enough that the dictionary never grows) and the end
// code, in sub-blocks.
Bytes LiteralImageData(const Bytes& indices, int minCodeSize);

// Splits bytes into sub-blocks of at most 255 and adds the closing empty block.
Bytes SubBlocks(const Bytes& data);

struct GifImage {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    Bytes indices;                  // width * height, in the order they are stored
    std::vector<std::uint32_t> palette;   // 0xRRGGBB; empty: the global table
    bool interlaced = false;
    int delay = -1;                 // hundredths; < 0: no graphic control extension
    int disposal = 0;
    int transparent = -1;
};

class GifFileBuilder {
public:
    GifFileBuilder(int width, int height, const std::vector<std::uint32_t>& globalPalette,
                   const char* signature = "GIF89a");

    GifFileBuilder& Add(const GifImage& image);
    GifFileBuilder& Raw(const Bytes& bytes);
    // The file so far, with the trailer.
    Bytes Finish() const;

private:
    Bytes bytes_;
};

// The entries of a palette as a colour table of 2^n entries (at least 2).
Bytes ColorTable(const std::vector<std::uint32_t>& palette, int* sizeField);

}  // namespace QelixTest
