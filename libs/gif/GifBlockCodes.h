#pragma once
// The bytes that open a GIF file's blocks, shared by the writer and the reader.
#include <cstdint>

namespace Gif {

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;

}  // namespace Gif
