#pragma once
// Where the GIF reader takes a file's bytes from: memory, or the file itself
// read piece by piece, so that a long recording is never copied whole.
#include <cstddef>
#include <cstdint>

namespace Gif {

class GifSource {
public:
    virtual ~GifSource() = default;
    virtual std::uint64_t GetSize() const = 0;
    // Copies `count` bytes from `offset` (which the caller keeps inside the
    // size) to `out`; false when they cannot be read.
    virtual bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) = 0;
};

}  // namespace Gif
