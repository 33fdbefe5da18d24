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

// How the encoder chooses its strings and when it clears a full dictionary.
// The best choice depends on the picture: over a gradient or scrolled text a
// wider look-ahead margin and a dictionary kept longer often win.
struct LzwStyle {
    // Pixels are cut into the dictionary's strings looking one string ahead:
    // a string shorter than the longest is taken where it and the next one
    // reach at least this many pixels further than the longest and the next
    // one. The longest string also makes the longest new entry, which the
    // margin weighs.
    int lookAheadMargin = 2;
    // A full dictionary is cleared once going on with it is forecast to cost
    // this many times what a fresh one would.
    double clearingSaving = 1.0;
};

class LzwEncoder {
public:
    // Appends the image data of one frame to out: the minimum code size byte,
    // the codes packed into sub-blocks of at most 255 bytes, and the empty
    // closing block. Every index must be below 1 << minCodeSize; minCodeSize
    // is 2..8; count >= 1.
    void AppendImageData(const std::uint8_t* indices, std::size_t count, int minCodeSize,
                         std::vector<std::uint8_t>& out, const LzwStyle& style = LzwStyle());

private:
    // The dictionary, (prefix code, next index) -> code, as a table with a
    // slot for every pair (2 MB, allocated on first use and kept for the next
    // image), and the slots in use, which is all a reset has to clear.
    std::vector<std::uint16_t> codes_;
    std::vector<std::uint32_t> usedSlots_;
    std::vector<EpochCost> epochCosts_;   // of the epoch that filled the dictionary
};

}  // namespace Gif
