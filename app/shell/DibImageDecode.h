#pragma once
// Image files stb reads (PNG, JPEG, BMP, GIF's first frame, ...) decoded
// straight into a 32-bit top-down DIB section with premultiplied alpha, the
// form the editor keeps its image in: a fraction of the time and memory
// GDI+ takes for a large picture.
#include <windows.h>

#include <cstdint>
#include <string>

// Images whose header asks for more pixels than this are refused before
// decoding; the longest scrolling capture fits well within it.
constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 28;

// The decoded file, or null when it cannot be read, its format is not one
// stb knows, its header asks for more than kMaxDecodedPixels, or the bitmap
// cannot be made.
HBITMAP DecodeImageFileToDib(const std::wstring& path);
