#include "libs/gif/PixelRuns.h"

#include <cstring>

namespace Gif {

namespace {

constexpr std::uint32_t kRepeated = 0x80000000u;
// Shorter runs cost more words packed apart than kept among the others.
constexpr std::size_t kShortestRun = 3;

std::uint32_t PixelAt(const std::uint8_t* pixels, std::size_t index) {
    std::uint32_t pixel;
    std::memcpy(&pixel, pixels + index * 4, 4);
    return pixel;
}

// Hands `sink` the pixels in order: Literal(first, count) for pixels kept as
// they are, Run(pixel, count) for a run. A picture holds at most 2^31 - 1
// pixels (the decoder's limits keep far below).
template <typename Sink>
void WalkRuns(const std::uint8_t* pixels, std::size_t count, Sink& sink) {
    std::size_t literalFrom = 0;
    for (std::size_t at = 0; at < count;) {
        const std::uint32_t pixel = PixelAt(pixels, at);
        std::size_t end = at + 1;
        while (end < count && PixelAt(pixels, end) == pixel) ++end;
        if (end - at >= kShortestRun) {
            if (literalFrom < at) sink.Literal(literalFrom, at - literalFrom);
            sink.Run(pixel, end - at);
            literalFrom = end;
        }
        at = end;
    }
    if (literalFrom < count) sink.Literal(literalFrom, count - literalFrom);
}

struct PackedSize {
    std::size_t words = 0;
    void Literal(std::size_t, std::size_t count) { words += 1 + count; }
    void Run(std::uint32_t, std::size_t) { words += 2; }
};

struct Packer {
    const std::uint8_t* pixels;
    std::uint32_t* out;
    void Literal(std::size_t first, std::size_t count) {
        *out++ = static_cast<std::uint32_t>(count);
        std::memcpy(out, pixels + first * 4, count * 4);
        out += count;
    }
    void Run(std::uint32_t pixel, std::size_t count) {
        *out++ = kRepeated | static_cast<std::uint32_t>(count);
        *out++ = pixel;
    }
};

}  // namespace

std::vector<std::uint32_t> PackPixelRuns(const std::uint8_t* pixels, std::size_t count) {
    // Measured first, so that the packed words get memory of their size only.
    PackedSize size;
    WalkRuns(pixels, count, size);
    std::vector<std::uint32_t> runs(size.words);
    Packer packer{pixels, runs.data()};
    WalkRuns(pixels, count, packer);
    return runs;
}

void UnpackPixelRuns(const std::vector<std::uint32_t>& runs, std::uint8_t* pixels) {
    auto* out = pixels;
    for (std::size_t at = 0; at < runs.size();) {
        const std::uint32_t word = runs[at++];
        const std::size_t count = word & ~kRepeated;
        if ((word & kRepeated) != 0) {
            const std::uint32_t pixel = runs[at++];
            for (std::size_t i = 0; i < count; ++i) std::memcpy(out + i * 4, &pixel, 4);
        } else {
            std::memcpy(out, &runs[at], count * 4);
            at += count;
        }
        out += count * 4;
    }
}

}  // namespace Gif
