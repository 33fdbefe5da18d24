/*
 * Writes GIF files whose pixels are stored as literal LZW codes. The constructor lays down the
 * header and the optional global table, Add appends one image with its extension and local table,
 * Raw puts in bytes as given, and Finish adds the trailer to a copy, so building can go on
 * afterwards. Pixel indexes pass through LiteralImageData, PackLzwCodes and SubBlocks in turn.
 * Index counts and palette ranges are not checked against the image.
 */
#include "tests/support/GifFileBuilder.h"

#include <algorithm>

namespace QelixTest {
namespace {

void Append16(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

Bytes PackLzwCodes(const std::vector<int>& codes, int minCodeSize) {
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;
    bool afterClear = true;
    Bytes out;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (int code : codes) {
        // At most 7 bits are left over from earlier codes and a code takes at most 12 here, so the
        // 32 bits do not overflow.
        bits |= static_cast<std::uint32_t>(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
        if (code == clearCode) {
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
            afterClear = true;
        } else if (code == endCode) {
        } else if (afterClear) {
            afterClear = false;   // the first code after a clear defines nothing
        } else if (nextCode < 4096) {
            // A decoder adds an entry for each code but the first after a clear. With minCodeSize
            // 2 the next free code starts at 6 and codes are 3 bits wide; the third literal after
            // a clear brings it to 8, so the code after that takes 4 bits.
            ++nextCode;
            if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
    }
    if (bitCount > 0) out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    return out;
}

Bytes SubBlocks(const Bytes& data) {
    Bytes out;
    // 600 bytes become blocks of 255, 255 and 90, each behind its length byte. Empty input leaves
    // just the closing zero.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t length = std::min<size_t>(255, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);
    return out;
}

Bytes LiteralImageData(const Bytes& indices, int minCodeSize) {
    const int clearCode = 1 << minCodeSize;
    // With minCodeSize 2 a run is 2 literals: the next free code reaches 7, one short of 8, so the
    // clear code that follows is still 3 bits wide.
    const size_t run = static_cast<size_t>(clearCode - 2);   // literals before the code size would grow
    std::vector<int> codes;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % run == 0) codes.push_back(clearCode);
        codes.push_back(indices[i]);
    }
    codes.push_back(clearCode + 1);
    Bytes out{static_cast<std::uint8_t>(minCodeSize)};
    const Bytes blocks = SubBlocks(PackLzwCodes(codes, minCodeSize));
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

// The format stores only the exponent of the table's size, so the table is padded with black to a
// power of two: 3 colours give a size field of 1 and 4 entries, or 12 bytes.
Bytes ColorTable(const std::vector<std::uint32_t>& palette, int* sizeField) {
    int bits = 1;
    while ((size_t{1} << bits) < palette.size()) ++bits;
    *sizeField = bits - 1;
    Bytes table;
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
        const std::uint32_t color = i < palette.size() ? palette[i] : 0;
        table.insert(table.end(), {static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
                                   static_cast<std::uint8_t>(color)});
    }
    return table;
}

GifFileBuilder::GifFileBuilder(int width, int height, const std::vector<std::uint32_t>& globalPalette,
                               const char* signature)
    : bytes_(signature, signature + 6) {
    Append16(bytes_, width);
    Append16(bytes_, height);
    int sizeField = 0;
    const Bytes table = globalPalette.empty() ? Bytes() : ColorTable(globalPalette, &sizeField);
    // 0x80 says that a global table follows, and the low three bits hold its size field.
    bytes_.push_back(static_cast<std::uint8_t>(globalPalette.empty() ? 0 : 0x80 | sizeField));
    bytes_.push_back(0);
    bytes_.push_back(0);
    bytes_.insert(bytes_.end(), table.begin(), table.end());
}

GifFileBuilder& GifFileBuilder::Add(const GifImage& image) {
    if (image.delay >= 0) {
        bytes_.insert(bytes_.end(), {0x21, 0xF9, 4});
        // The disposal method sits in bits 2 to 4 and the transparency flag in bit 0: method 2
        // with a transparent index gives 9.
        bytes_.push_back(static_cast<std::uint8_t>((image.disposal & 7) << 2 | (image.transparent >= 0 ? 1 : 0)));
        Append16(bytes_, image.delay);
        bytes_.push_back(static_cast<std::uint8_t>(std::max(0, image.transparent)));
        bytes_.push_back(0);
    }
    bytes_.push_back(0x2C);
    Append16(bytes_, image.left);
    Append16(bytes_, image.top);
    Append16(bytes_, image.width);
    Append16(bytes_, image.height);
    int sizeField = 0;
    const Bytes table = image.palette.empty() ? Bytes() : ColorTable(image.palette, &sizeField);
    bytes_.push_back(static_cast<std::uint8_t>((image.palette.empty() ? 0 : 0x80 | sizeField) |
                                               (image.interlaced ? 0x40 : 0)));
    bytes_.insert(bytes_.end(), table.begin(), table.end());
    const int maxIndex = image.indices.empty() ? 0 : *std::max_element(image.indices.begin(), image.indices.end());
    // GIF's minimum code size starts at 2, even for two colours. It follows the highest index, not
    // the palette, so an index beyond the table still has a literal code: 3 fits in 2 bits, 4
    // needs 3.
    int minCodeSize = 2;
    while ((1 << minCodeSize) <= maxIndex) ++minCodeSize;
    const Bytes data = LiteralImageData(image.indices, minCodeSize);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
}

GifFileBuilder& GifFileBuilder::Raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes GifFileBuilder::Finish() const {
    Bytes file = bytes_;
    file.push_back(0x3B);
    return file;
}

}  // namespace QelixTest
