#pragma once
// The orientation a camera or phone records in a JPEG's EXIF block: how the
// stored pixels are to be turned and mirrored to show the picture upright.
// 1 is upright as stored; 2 mirrored left to right; 3 turned half round;
// 4 mirrored top to bottom; 5 mirrored along the main diagonal; 6 turned a
// quarter clockwise; 7 mirrored along the other diagonal; 8 turned a quarter
// anticlockwise.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kUprightOrientation = 1;

// The orientation (1..8) named by the first EXIF block of a JPEG file's
// bytes; 1 when the bytes are no JPEG, hold no EXIF block before the image
// data, or name no orientation in 1..8. Nothing past `count` is read.
int ReadJpegOrientation(const uint8_t* bytes, size_t count);
// The same read from the first bytes of a file: false when they end before
// the orientation is settled (the EXIF block, the image data, or the end of
// the headers), so that more of the file could still name another one.
bool ReadJpegOrientationWithin(const uint8_t* bytes, size_t count, int* orientation);

// True for 5..8, whose upright width is the stored height.
bool OrientationSwapsSides(int orientation);

// The 32-bit pixels (top-down rows of `width`) turned upright as
// `orientation` asks; the rows are `height` wide when the orientation swaps
// the sides. Any orientation outside 2..8 copies the pixels as they are.
std::vector<uint32_t> OrientPixels(const uint32_t* pixels, int width, int height, int orientation);

// `pixels` turned upright into `storage` when the orientation asks for it,
// `width` and `height` then naming the upright sides; the pixels to use.
const uint32_t* TurnUpright(const uint32_t* pixels, int* width, int* height, int orientation,
                            std::vector<uint32_t>& storage);
