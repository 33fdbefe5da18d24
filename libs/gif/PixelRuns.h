#pragma once
// Pictures kept as runs of equal pixels. A screen recording's pictures are
// mostly flat areas, so a kept picture takes a fraction of its size, and so
// a fraction of the fresh memory whose first touch the system makes slow.
//
// The packed words: a count word, then either the one pixel it repeats (the
// count's top bit set) or that many pixels as they are.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gif {

// `count` pixels of four bytes each; throws std::bad_alloc without memory.
std::vector<std::uint32_t> PackPixelRuns(const std::uint8_t* pixels, std::size_t count);

// Writes the pixels `runs` packs to `pixels`, which holds the packed count.
void UnpackPixelRuns(const std::vector<std::uint32_t>& runs, std::uint8_t* pixels);

}  // namespace Gif
