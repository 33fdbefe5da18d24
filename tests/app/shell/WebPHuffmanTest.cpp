// The lossless decoder's Huffman tables: hostile code lengths are refused
// before any table entry is written, and valid codes still decode.
#include <gtest/gtest.h>

#include <webp/decode.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The decoder's table entry and builder, as the library declares them.
extern "C" {
struct HuffmanCode {
    uint8_t bits;
    uint16_t value;
};
int VP8LBuildHuffmanTable(HuffmanCode* root_table, int root_bits, const int code_lengths[], int code_lengths_size);
}

namespace {

constexpr int kRootBits = 8;
constexpr int kGreenTableSize = 630 * 3 + 410 + 654;  // the decoder's room for one group without a colour cache

std::vector<HuffmanCode> SentinelTable() {
    return std::vector<HuffmanCode>(kGreenTableSize, HuffmanCode{0xAB, 0xCDEF});
}

bool IsUntouched(const std::vector<HuffmanCode>& table) {
    for (const HuffmanCode& entry : table) {
        if (entry.bits != 0xAB || entry.value != 0xCDEF) return false;
    }
    return true;
}

// Reads one symbol the way the decoder does, from a bit string whose first
// bit is the lowest.
int ReadSymbol(const HuffmanCode* table, uint32_t bits, int* consumed) {
    const HuffmanCode* entry = table + (bits & ((1u << kRootBits) - 1));
    *consumed = 0;
    if (entry->bits > kRootBits) {
        const int extra = entry->bits - kRootBits;
        *consumed = kRootBits;
        entry += entry->value;
        entry += (bits >> kRootBits) & ((1u << extra) - 1);
    }
    *consumed += entry->bits;
    return entry->value;
}

uint32_t Reverse(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i, code >>= 1) reversed = (reversed << 1) | (code & 1);
    return reversed;
}

TEST(WebPHuffman, HostileCodesAreRefusedBeforeAnyEntryIsWritten) {
    struct Case {
        const char* name;
        std::vector<int> lengths;
    };
    std::vector<int> longIncomplete(280, 15);
    std::vector<int> deepOversubscribed(280, 0);
    for (int i = 0; i < 256; ++i) deepOversubscribed[i] = 8;
    deepOversubscribed[256] = 12;
    const Case cases[] = {
        {"over-subscribed", {1, 1, 1}},
        {"over-subscribed below the root", deepOversubscribed},
        {"incomplete", {1, 2, 0, 0}},
        {"incomplete with long codes", longIncomplete},
        {"length out of range", {1, 16, 2}},
        {"negative length", {1, -1, 1}},
        {"no symbol", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<HuffmanCode> table = SentinelTable();
        const int size = static_cast<int>(c.lengths.size());
        EXPECT_EQ(VP8LBuildHuffmanTable(table.data(), kRootBits, c.lengths.data(), size), 0) << c.name;
        EXPECT_TRUE(IsUntouched(table)) << c.name;
        EXPECT_EQ(VP8LBuildHuffmanTable(nullptr, kRootBits, c.lengths.data(), size), 0) << c.name;
    }
}

TEST(WebPHuffman, CompleteCodesDecodeEverySymbol) {
    // Lengths 1, 2, ..., 14, 15, 15 form a complete code reaching the longest
    // length; spread over a green alphabet between unused symbols.
    std::vector<int> lengths(280, 0);
    for (int i = 0; i < 15; ++i) lengths[i * 17] = i + 1;
    lengths[279] = 15;
    std::vector<HuffmanCode> table = SentinelTable();
    const int size = VP8LBuildHuffmanTable(table.data(), kRootBits, lengths.data(), 280);
    ASSERT_GT(size, 0);
    ASSERT_LE(size, kGreenTableSize);
    EXPECT_GT(VP8LBuildHuffmanTable(nullptr, kRootBits, lengths.data(), 280), 0);

    // Canonical codes: shorter first, and by symbol within one length.
    uint32_t code = 0;
    int previousLength = 0;
    for (int length = 1; length <= 15; ++length) {
        for (int symbol = 0; symbol < 280; ++symbol) {
            if (lengths[symbol] != length) continue;
            code <<= (length - previousLength);
            previousLength = length;
            for (uint32_t tail = 0; tail < 4; ++tail) {  // whatever bits follow the code
                const uint32_t bits = Reverse(code, length) | (tail << length);
                int consumed = 0;
                EXPECT_EQ(ReadSymbol(table.data(), bits, &consumed), symbol);
                EXPECT_EQ(consumed, length) << symbol;
            }
            ++code;
        }
    }
}

TEST(WebPHuffman, ASingleSymbolReadsNoBits) {
    std::vector<int> lengths(40, 0);
    lengths[23] = 3;
    std::vector<HuffmanCode> table = SentinelTable();
    ASSERT_EQ(VP8LBuildHuffmanTable(table.data(), kRootBits, lengths.data(), 40), 1 << kRootBits);
    for (int i = 0; i < (1 << kRootBits); ++i) {
        EXPECT_EQ(table[i].bits, 0);
        EXPECT_EQ(table[i].value, 23);
    }
    EXPECT_EQ(table[1 << kRootBits].bits, 0xAB);
}

// Lossless streams written bit by bit, lowest bit first.
class StreamWriter {
public:
    void Bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++position_) {
            if (position_ % 8 == 0) bytes_.push_back(0);
            bytes_.back() |= static_cast<uint8_t>(((value >> i) & 1) << (position_ % 8));
        }
    }
    // Signature, 1 x 1 pixels with alpha, no transform, then the colour cache
    // and no meta codes.
    void Header(int cacheBits) {
        bytes_.push_back(0x2F);
        position_ = 8;
        Bits(0, 14);
        Bits(0, 14);
        Bits(1, 1);
        Bits(0, 3);
        Bits(0, 1);
        Bits(cacheBits > 0 ? 1 : 0, 1);
        if (cacheBits > 0) Bits(static_cast<uint32_t>(cacheBits), 4);
        Bits(0, 1);
    }
    void SimpleCode(int symbol) {
        Bits(1, 1);
        Bits(0, 1);
        Bits(1, 1);
        Bits(static_cast<uint32_t>(symbol), 8);
    }
    // A code-length code of two one-bit symbols, `zero` = 0 and `one`, then
    // `alphabet` code lengths of which the first `used` are `one`.
    void LengthCodedCode(int one, int alphabet, int used) {
        static const int kOrder[19] = {17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        int last = 0;
        for (int i = 0; i < 19; ++i) {
            if (kOrder[i] == 0 || kOrder[i] == one) last = i;
        }
        Bits(0, 1);
        Bits(static_cast<uint32_t>(last + 1 - 4), 4);
        for (int i = 0; i <= last; ++i) Bits(kOrder[i] == 0 || kOrder[i] == one ? 1 : 0, 3);
        Bits(0, 1);
        for (int symbol = 0; symbol < alphabet; ++symbol) Bits(symbol < used ? 1 : 0, 1);
    }
    std::vector<uint8_t> Riff() const {
        std::vector<uint8_t> file;
        const uint32_t chunk = static_cast<uint32_t>(bytes_.size());
        const uint32_t padded = chunk + (chunk & 1);
        auto text = [&](const char* t) { file.insert(file.end(), t, t + 4); };
        auto number = [&](uint32_t n) {
            for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(n >> (8 * i)));
        };
        text("RIFF");
        number(4 + 8 + padded);
        text("WEBP");
        text("VP8L");
        number(chunk);
        file.insert(file.end(), bytes_.begin(), bytes_.end());
        if (chunk & 1) file.push_back(0);
        return file;
    }

private:
    std::vector<uint8_t> bytes_;
    int position_ = 0;
};

bool Decodes(const std::vector<uint8_t>& file, uint8_t bgra[4]) {
    int width = 0, height = 0;
    uint8_t* pixels = WebPDecodeBGRA(file.data(), file.size(), &width, &height);
    if (!pixels) return false;
    std::memcpy(bgra, pixels, 4);
    WebPFree(pixels);
    return width == 1 && height == 1;
}

TEST(WebPHuffman, CraftedStreamsFailCleanly) {
    // The frame that every case varies: one pixel of simple codes.
    StreamWriter valid;
    valid.Header(0);
    for (int symbol : {0x40, 0x30, 0x20, 0x80, 0}) valid.SimpleCode(symbol);
    uint8_t bgra[4] = {};
    ASSERT_TRUE(Decodes(valid.Riff(), bgra));
    EXPECT_EQ(bgra[0], 0x20);
    EXPECT_EQ(bgra[1], 0x40);
    EXPECT_EQ(bgra[2], 0x30);
    EXPECT_EQ(bgra[3], 0x80);

    // A length-coded green code that is complete: the stream itself is sound.
    StreamWriter complete;
    complete.Header(0);
    complete.LengthCodedCode(1, 280, 2);
    for (int symbol : {0x30, 0x20, 0x80, 0}) complete.SimpleCode(symbol);
    complete.Bits(1, 8);  // the pixel: green symbol 1
    ASSERT_TRUE(Decodes(complete.Riff(), bgra));
    EXPECT_EQ(bgra[1], 1);

    struct Case {
        const char* name;
        int cacheBits;
        int lengthValue;  // code length given to the first `used` green symbols
        int used;
    };
    const Case cases[] = {
        {"over-subscribed green code", 0, 1, 3},
        {"incomplete green code of long codes", 0, 15, 280},
        {"incomplete green code with a colour cache", 11, 15, 2000},
        {"colour cache too large", 12, 1, 2},
    };
    for (const Case& c : cases) {
        StreamWriter stream;
        stream.Header(c.cacheBits);
        const int cache = c.cacheBits > 0 && c.cacheBits <= 11 ? 1 << c.cacheBits : 0;
        stream.LengthCodedCode(c.lengthValue, 280 + cache, c.used);
        for (int symbol : {0x30, 0x20, 0x80, 0}) stream.SimpleCode(symbol);
        stream.Bits(0, 16);
        EXPECT_FALSE(Decodes(stream.Riff(), bgra)) << c.name;
    }
}

}  // namespace
