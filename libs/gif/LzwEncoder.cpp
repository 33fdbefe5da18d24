#include "libs/gif/LzwEncoder.h"

#include <algorithm>
#include <array>

namespace Gif {
namespace {

constexpr int kMaxCodeSize = 12;
constexpr std::uint32_t kLastCode = (1u << kMaxCodeSize) - 1;

// Dictionary of (prefix code, next index) -> code, open addressing. A slot holds
// key << 12 | code; keys are at most 20 bits and codes stay below 4095, so an
// all-ones slot never occurs as an entry.
class CodeTable {
public:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    void Clear() { slots_.fill(kEmpty); }

    // The code of key, or -1.
    int Find(std::uint32_t key) const {
        for (std::uint32_t slot = Hash(key);; slot = (slot + 1) & kMask) {
            const std::uint32_t entry = slots_[slot];
            if (entry == kEmpty) return -1;
            if ((entry >> kMaxCodeSize) == key) return static_cast<int>(entry & kLastCode);
        }
    }

    void Insert(std::uint32_t key, std::uint32_t code) {
        std::uint32_t slot = Hash(key);
        while (slots_[slot] != kEmpty) slot = (slot + 1) & kMask;
        slots_[slot] = key << kMaxCodeSize | code;
    }

private:
    static constexpr int kBits = 13;   // twice the codes a dictionary can hold
    static constexpr std::uint32_t kMask = (1u << kBits) - 1;
    static std::uint32_t Hash(std::uint32_t key) { return (key * 2654435761u) >> (32 - kBits); }

    std::array<std::uint32_t, 1u << kBits> slots_;
};

// Packs codes least significant bit first into sub-blocks of at most 255 bytes.
class SubBlockBitWriter {
public:
    explicit SubBlockBitWriter(std::vector<std::uint8_t>& out) : out_(out) { StartBlock(); }

    void Put(std::uint32_t code, int bits) {
        buffer_ |= static_cast<std::uint64_t>(code) << bitCount_;
        bitCount_ += bits;
        while (bitCount_ >= 8) {
            PutByte(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            bitCount_ -= 8;
        }
    }

    // Flushes the last partial byte and closes the data with an empty block.
    void Finish() {
        if (bitCount_ > 0) PutByte(static_cast<std::uint8_t>(buffer_));
        buffer_ = 0;
        bitCount_ = 0;
        const std::size_t length = out_.size() - blockStart_ - 1;
        if (length == 0) return;   // the open length byte, still 0, is the closing block
        out_[blockStart_] = static_cast<std::uint8_t>(length);
        out_.push_back(0);
    }

private:
    void StartBlock() {
        blockStart_ = out_.size();
        out_.push_back(0);
    }

    void PutByte(std::uint8_t byte) {
        out_.push_back(byte);
        if (out_.size() - blockStart_ - 1 == 255) {
            out_[blockStart_] = 255;
            StartBlock();
        }
    }

    std::vector<std::uint8_t>& out_;
    std::size_t blockStart_ = 0;
    std::uint64_t buffer_ = 0;
    int bitCount_ = 0;
};

}  // namespace

void AppendLzwImageData(const std::uint8_t* indices, std::size_t count, int minCodeSize,
                        std::vector<std::uint8_t>& out) {
    const std::uint32_t clearCode = 1u << minCodeSize;
    const std::uint32_t firstFreeCode = clearCode + 2;
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    SubBlockBitWriter writer(out);

    CodeTable table;
    table.Clear();
    int codeSize = minCodeSize + 1;
    std::uint32_t nextCode = firstFreeCode;
    writer.Put(clearCode, codeSize);

    // The decoder builds its dictionary one code behind the encoder; the code
    // size grows right after the encoder has assigned the code 1 << codeSize,
    // which is exactly when the decoder starts reading wider codes.
    std::uint32_t prefix = indices[0];
    for (std::size_t i = 1; i < count; ++i) {
        const std::uint32_t key = prefix << 8 | indices[i];
        const int found = table.Find(key);
        if (found >= 0) {
            prefix = static_cast<std::uint32_t>(found);
            continue;
        }
        writer.Put(prefix, codeSize);
        if (nextCode == kLastCode) {
            writer.Put(clearCode, codeSize);
            table.Clear();
            codeSize = minCodeSize + 1;
            nextCode = firstFreeCode;
        } else {
            table.Insert(key, nextCode);
            if (nextCode == (1u << codeSize)) ++codeSize;
            ++nextCode;
        }
        prefix = indices[i];
    }
    writer.Put(prefix, codeSize);
    // The decoder adds an entry for the last code too and may widen before the end code.
    if (nextCode == (1u << codeSize) && codeSize < kMaxCodeSize) ++codeSize;
    writer.Put(clearCode + 1, codeSize);
    writer.Finish();
}

}  // namespace Gif
