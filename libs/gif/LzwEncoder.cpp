#include "libs/gif/LzwEncoder.h"

#include <algorithm>

namespace Gif {
namespace {

constexpr int kMaxCodeSize = 12;
constexpr std::uint32_t kLastCode = (1u << kMaxCodeSize) - 1;

// The encoder's dictionary over the table LzwEncoder keeps: the code of the
// pair (prefix code, next index) is in slot prefix << minCodeSize | index, or
// 0 there (no code is that low).
class CodeTable {
public:
    CodeTable(std::vector<std::uint16_t>& codes, std::vector<std::uint32_t>& usedSlots, int minCodeSize)
        : codes_(codes), usedSlots_(usedSlots), indexBits_(minCodeSize) {
        codes_.resize(std::size_t{kLastCode + 1} << 8, 0);
        usedSlots_.reserve(kLastCode + 1);
        Clear();
    }

    void Clear() {
        for (const std::uint32_t slot : usedSlots_) codes_[slot] = 0;
        usedSlots_.clear();
    }

    // The code of the pair, or -1.
    int Find(std::uint32_t prefix, std::uint8_t index) const {
        const std::uint16_t code = codes_[Slot(prefix, index)];
        return code != 0 ? code : -1;
    }

    // A string the dictionary holds already keeps its first code, to which
    // its longer strings are attached. (Where the encoder ends a string early,
    // the decoder's next entry may repeat one it has.)
    void Insert(std::uint32_t prefix, std::uint8_t index, std::uint32_t code) {
        const std::uint32_t slot = Slot(prefix, index);
        if (codes_[slot] != 0) return;
        codes_[slot] = static_cast<std::uint16_t>(code);
        usedSlots_.push_back(slot);
    }

private:
    std::uint32_t Slot(std::uint32_t prefix, std::uint8_t index) const { return prefix << indexBits_ | index; }

    std::vector<std::uint16_t>& codes_;
    std::vector<std::uint32_t>& usedSlots_;
    int indexBits_;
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

// A string of the dictionary that the pixels from some position on stand for.
struct Match {
    std::uint32_t code;
    std::size_t length;
    std::uint8_t first;   // its first pixel
};

// The entry the decoder adds once it has read the next code: the string just
// written followed by the first pixel of the next one.
struct PendingEntry {
    int prefix;   // < 0: none
    std::uint32_t code;
};

constexpr PendingEntry kNoPendingEntry{-1, 0};

// Chooses the strings the pixels are written as.
//
// Greedy longest strings are not the shortest output: a string a little
// shorter often lets the next one reach much further. The finder looks one
// string ahead over the last few lengths of a short match and keeps the
// length that reaches furthest (flexible parsing). Long matches are kept as
// they are: there the gain is small and the look-ahead costs the most.
class MatchFinder {
public:
    MatchFinder(const CodeTable& table, const std::uint8_t* indices, std::size_t count, int lookAheadMargin)
        : table_(table), indices_(indices), count_(count), lookAheadMargin_(lookAheadMargin) {}

    Match Next(std::size_t pos, PendingEntry pending) {
        const Match longest = Longest(pos, pending, count_ - pos, true);
        if (longest.length == 1 || longest.length > kMostLookAheadLength || pos + longest.length == count_)
            return longest;
        std::uint32_t codes[kMostLookAheadLength];
        std::copy(bestPath_, bestPath_ + longest.length, codes);
        std::size_t bestLength = longest.length;
        std::size_t bestReach = 0;
        const std::size_t shortest = longest.length > kLookAheadLengths ? longest.length - kLookAheadLengths : 1;
        // Shorter lengths can reach no further than length + kLookAheadReach.
        for (std::size_t length = longest.length; length >= shortest && length + kLookAheadReach > bestReach;
             --length) {
            std::size_t reach = length + Longest(pos + length, kNoPendingEntry, kLookAheadReach, false).length;
            // A shorter string must reach lookAheadMargin pixels further.
            if (length == longest.length) reach += static_cast<std::size_t>(lookAheadMargin_ - 1);
            if (reach > bestReach) {
                bestReach = reach;
                bestLength = length;
            }
        }
        return Match{codes[bestLength - 1], bestLength, longest.first};
    }

private:
    static constexpr std::size_t kLookAheadLengths = 4;        // shorter lengths tried
    static constexpr std::size_t kMostLookAheadLength = 32;    // longer matches are taken whole
    static constexpr std::size_t kLookAheadReach = 16;         // the next string is followed this far
    static constexpr std::size_t kLongestString = kLastCode + 2;

    // The longest string at pos of at most limit pixels; with keepPath, the
    // codes of its beginnings by length in bestPath_.
    Match Longest(std::size_t pos, PendingEntry pending, std::size_t limit, bool keepPath) {
        limit = std::min(limit, count_ - pos);
        Match path{indices_[pos], 1, indices_[pos]};
        if (keepPath) bestPath_[0] = path.code;
        while (path.length < limit) {
            const int child = Child(path, indices_[pos + path.length], pending);
            if (child < 0) break;
            path.code = static_cast<std::uint32_t>(child);
            if (keepPath) bestPath_[path.length] = path.code;
            ++path.length;
        }
        return path;
    }

    int Child(const Match& path, std::uint8_t value, PendingEntry pending) const {
        const int found = table_.Find(path.code, value);
        if (found >= 0) return found;
        const bool isPending = static_cast<int>(path.code) == pending.prefix && value == path.first;
        return isPending ? static_cast<int>(pending.code) : -1;
    }

    const CodeTable& table_;
    const std::uint8_t* indices_;
    std::size_t count_;
    int lookAheadMargin_;
    std::uint32_t bestPath_[kLongestString];
};

// Whether to clear the full dictionary or go on with it as it is.
//
// A full dictionary still holds the strings of the pixels before; a fresh
// one starts with short strings again and pays for them until it has
// learnt. Near the end of an image the rest is often cheaper in the strings
// already known. The forecast takes the epoch that filled the dictionary as
// what a fresh one would cost for the same number of pixels, and the recent
// strings of the full one for what going on costs, and clears once that is
// dearer by the style's factor. Where pixels come that the full dictionary
// knows nothing of (the last few codes a pixel or two each), a fresh one
// writing a code per pixel, narrower while it grows, is already cheaper
// than going on at that rate: it is cleared then too.
class ClearForecast {
public:
    // costs: per code of the epoch, the pixels before it and the bits written with it.
    ClearForecast(std::vector<EpochCost>& costs, double clearingSaving, int minCodeSize)
        : costs_(costs), clearingSaving_(clearingSaving), minCodeSize_(minCodeSize) {
        StartEpoch();
    }

    void StartEpoch() {
        costs_.clear();
        bits_ = 0;
        recentLength_ = 0;
        lastLength_ = 0;
    }

    // A code written while the dictionary grows, pixelsBefore pixels into the epoch.
    void GrowingCode(std::size_t pixelsBefore, int bits) {
        bits_ += static_cast<std::size_t>(bits);
        costs_.push_back(EpochCost{pixelsBefore, bits_});
    }

    // A code of length pixels written with the full dictionary, restPixels
    // still to come; true when the dictionary should be cleared now.
    bool FrozenCode(std::size_t length, std::size_t restPixels) {
        if (recentLength_ == 0) {
            recentLength_ = static_cast<double>(costs_.back().pixels) / costs_.size();
            lastLength_ = recentLength_;
        }
        recentLength_ += (static_cast<double>(length) - recentLength_) * kRecentWeight;
        lastLength_ += (static_cast<double>(length) - lastLength_) * kLastWeight;
        if (LiteralBits(restPixels) < restPixels * kMaxCodeSize / lastLength_) return true;
        const double goingOnBits = restPixels * kMaxCodeSize / recentLength_;
        return FreshBits(restPixels) * clearingSaving_ < goingOnBits;
    }

private:
    static constexpr double kRecentWeight = 1.0 / 256;   // the last few hundred codes count
    static constexpr double kLastWeight = 1.0 / 4;       // the last few codes count

    // What a fresh dictionary costs at most for the next pixels: the clear
    // code, then a code per pixel, as wide as the dictionary has grown.
    double LiteralBits(std::size_t pixels) const {
        double bits = kMaxCodeSize;
        std::size_t codes = pixels;
        std::size_t next = (std::size_t{1} << minCodeSize_) + 2;
        for (int width = minCodeSize_ + 1; width < kMaxCodeSize && codes > 0; ++width) {
            const std::size_t atWidth = std::min(codes, (std::size_t{1} << width) - next);
            bits += static_cast<double>(atWidth) * width;
            codes -= atWidth;
            next += atWidth;
        }
        return bits + static_cast<double>(codes) * kMaxCodeSize;
    }

    // What a fresh dictionary costs for the next pixels, as the last epoch did.
    double FreshBits(std::size_t pixels) const {
        const EpochCost& whole = costs_.back();
        if (pixels >= whole.pixels) return static_cast<double>(whole.bits) * pixels / whole.pixels;
        const auto reached = std::lower_bound(costs_.begin(), costs_.end(), pixels,
                                              [](const EpochCost& cost, std::size_t p) { return cost.pixels < p; });
        return static_cast<double>(reached->bits);
    }

    std::vector<EpochCost>& costs_;
    double clearingSaving_;
    int minCodeSize_;
    std::size_t bits_ = 0;
    double recentLength_ = 0;   // pixels per code, of the last few hundred codes
    double lastLength_ = 0;     // and of the last few
};

}  // namespace

void LzwEncoder::AppendImageData(const std::uint8_t* indices, std::size_t count, int minCodeSize,
                                 std::vector<std::uint8_t>& out, const LzwStyle& style) {
    const std::uint32_t clearCode = 1u << minCodeSize;
    const std::uint32_t firstFreeCode = clearCode + 2;
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    SubBlockBitWriter writer(out);

    CodeTable table(codes_, usedSlots_, minCodeSize);
    MatchFinder finder(table, indices, count, style.lookAheadMargin);
    ClearForecast forecast(epochCosts_, style.clearingSaving, minCodeSize);
    int codeSize = minCodeSize + 1;
    std::uint32_t nextCode = firstFreeCode;
    writer.Put(clearCode, codeSize);

    // The decoder builds its dictionary one code behind the encoder; the code
    // size grows right after the encoder has assigned the code 1 << codeSize,
    // which is exactly when the decoder starts reading wider codes. Once every
    // code is assigned, the decoder adds no more entries.
    std::size_t epochStart = 0;
    Match match = finder.Next(0, kNoPendingEntry);
    for (std::size_t pos = match.length; pos < count; pos += match.length) {
        writer.Put(match.code, codeSize);
        if (nextCode > kLastCode) {
            if (forecast.FrozenCode(match.length, count - pos)) {
                writer.Put(clearCode, codeSize);
                table.Clear();
                forecast.StartEpoch();
                epochStart = pos;
                codeSize = minCodeSize + 1;
                nextCode = firstFreeCode;
            }
            match = finder.Next(pos, kNoPendingEntry);
            continue;
        }
        forecast.GrowingCode(pos - epochStart, codeSize);
        const Match next = finder.Next(pos, PendingEntry{static_cast<int>(match.code), nextCode});
        table.Insert(match.code, next.first, nextCode);
        if (nextCode == (1u << codeSize)) ++codeSize;
        ++nextCode;
        match = next;
    }
    writer.Put(match.code, codeSize);
    // The decoder adds an entry for the last code too and may widen before the end code.
    if (nextCode == (1u << codeSize) && codeSize < kMaxCodeSize) ++codeSize;
    writer.Put(clearCode + 1, codeSize);
    writer.Finish();
}

}  // namespace Gif
