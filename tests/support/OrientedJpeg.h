#pragma once
// Photos as a camera held sideways stores them, made on the host with PIL
// (make_oriented_jpeg.py): the stored pixels turned, and the EXIF
// orientation saying how to show them upright.
#include <cstdint>
#include <string>

namespace QelixTest {

// The upright picture's quadrants (0xRRGGBB).
constexpr uint32_t kUprightTopLeft = 0xFF0000;
constexpr uint32_t kUprightTopRight = 0x00FF00;
constexpr uint32_t kUprightBottomLeft = 0x0000FF;
constexpr uint32_t kUprightBottomRight = 0xFFFF00;

// The JPEG in the test's output folder, upright `width` × `height` once
// turned as `orientation` (1..8) says; empty when the host could not make it.
// With `exifBehindFrame` the EXIF block follows the frame header, behind
// 128 KiB of other application data.
std::wstring MakeOrientedJpeg(const std::wstring& fileName, int width, int height, int orientation,
                              bool exifBehindFrame = false);

// Whether two colours (0xRRGGBB) differ by at most `tolerance` in every channel.
bool NearColor(uint32_t a, uint32_t b, int tolerance = 48);

}  // namespace QelixTest
