#pragma once
// GIF's variable-length LZW: codes grow from minCodeSize + 1 to 12 bits. A full
// dictionary is used on as it is while that is forecast to cost less than
// restarting it with a clear code.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gif {

// What the codes of a dictionary epoch cost so far: pixels before a code, bits up to and with it.
struct EpochCost {
    std::size_t pixels;
    std::size_t bits;
};

// How the pixels are cut into the dictionary's strings: each time the
// longest string, or looking one string ahead for a shorter one that lets
// the next reach further. Looking ahead mostly wins; over gradients, whose
// strings are short and many, the longest strings can win.
enum class LzwParsing { LookAhead, Longest };

class LzwEncoder {
public:
    // Appends the image data of one frame to out: the minimum code size byte,
    // the codes packed into sub-blocks of at most 255 bytes, and the empty
    // closing block. Every index must be below 1 << minCodeSize; minCodeSize
    // is 2..8; count >= 1.
    void AppendImageData(const std::uint8_t* indices, std::size_t count, int minCodeSize,
                         std::vector<std::uint8_t>& out, LzwParsing parsing = LzwParsing::LookAhead);

private:
    // The dictionary, (prefix code, next index) -> code, as a table with a
    // slot for every pair (2 MB, allocated on first use and kept for the next
    // image), and the slots in use, which is all a reset has to clear.
    std::vector<std::uint16_t> codes_;
    std::vector<std::uint32_t> usedSlots_;
    std::vector<EpochCost> epochCosts_;   // of the epoch that filled the dictionary
};

}  // namespace Gif
