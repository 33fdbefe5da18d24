#pragma once
// The pixel size of an image read from the first bytes of its file: PNG,
// GIF, BMP, WebP (VP8X, VP8L and VP8 headers) and JPEG (the first frame
// header, its sides swapped when the EXIF orientation turns the photo a
// quarter; nothing when the bytes end before the orientation is settled).
// Nothing is decoded.
#include <cstddef>
#include <cstdint>
#include <string>

// True when the header names a width and a height of 1..INT_MAX each; on
// false both are 0. A BMP's signed sizes count without their sign; sizes
// that do not fit an int count as unreadable.
bool ReadImageSizeFromHeader(const uint8_t* bytes, size_t count, int* width, int* height);

// The same, read from the first bytes of the file at `path`.
bool ReadImageFileSize(const std::wstring& path, int* width, int* height);
