#pragma once
// GIF's variable-length LZW: codes grow from minCodeSize + 1 to 12 bits and a
// clear code restarts the dictionary whenever it is full.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gif {

class LzwEncoder {
public:
    // Appends the image data of one frame to out: the minimum code size byte,
    // the codes packed into sub-blocks of at most 255 bytes, and the empty
    // closing block. Every index must be below 1 << minCodeSize; minCodeSize
    // is 2..8; count >= 1.
    void AppendImageData(const std::uint8_t* indices, std::size_t count, int minCodeSize,
                         std::vector<std::uint8_t>& out);

private:
    // The dictionary, (prefix code, next index) -> code, as a table with a
    // slot for every pair (2 MB, allocated on first use and kept for the next
    // image), and the slots in use, which is all a reset has to clear.
    std::vector<std::uint16_t> codes_;
    std::vector<std::uint32_t> usedSlots_;
};

}  // namespace Gif
