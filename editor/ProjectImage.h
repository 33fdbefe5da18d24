#pragma once
// The images of a project file: the base bitmap's pixels, the preview
// thumbnail, and decoding a stored image back into a bitmap.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/UIGdiHolders.h"

namespace ProjectFile {

// R, G, B, A bytes, rows top to bottom without gaps.
struct PixelBuffer {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
};

constexpr int kThumbnailSide = 320;

// The bitmap's pixels: with `premultipliedAlpha`, its alpha kept (as
// straight alpha); otherwise opaque (alpha 255).
bool ReadBitmapPixels(HBITMAP bitmap, PixelBuffer& pixels, std::string& error, bool premultipliedAlpha = false);

// The size of a picture of width x height shrunk so that its longer side is
// at most 320 (kept as it is when it is already that small).
SIZE ThumbnailSize(int width, int height);

// Box filter: every target pixel is the truncated mean of the source pixels
// it covers.
PixelBuffer ShrinkPixels(const PixelBuffer& source, int width, int height);

// The preview as lossy WebP, or nothing when it cannot be made.
std::vector<uint8_t> MakeThumbnail(const PixelBuffer& pixels);

// The bitmap as PNG through GDI+'s own encoder (opaque).
bool EncodePng(HBITMAP bitmap, std::vector<uint8_t>& png, std::string& error);

// A bitmap from stored image bytes: WebP or, by media type or signature,
// anything GDI+ reads. Images of more than maxPixelBytes (width x height x 4)
// are refused before they are decoded. `topDownDib` (when given) tells
// whether the bitmap is a 32-bit top-down DIB section with premultiplied
// alpha, as WebP is decoded.
bool DecodeImage(const std::vector<uint8_t>& bytes, const std::string& mediaType, uint64_t maxPixelBytes,
                 Wui::UIBitmapHandle& bitmap, std::string& error, bool* topDownDib = nullptr);

}  // namespace ProjectFile
