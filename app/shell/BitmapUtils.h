#pragma once
// Bitmap operations shared by the capture overlay, the annotation tools and
// the image editor: the grab of the virtual screen and its dim layer,
// cropping, conversion to GDI+, the two mosaic sources and saving by file
// extension. A returned bitmap belongs to the caller, who deletes it; the
// bitmaps passed in must not be selected into a device context.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/SaveFailure.h"

// The whole virtual screen, layered windows included.
HBITMAP CaptureVirtualScreen();
// A bitmap of the virtual screen's size filled with translucent black
// (0xAF000000): the layer laid over the screen outside the selection.
HBITMAP CreateDimMaskBitmap();
// Lays the dim mask over `picture` into `dimmed`, a 32-bit top-down DIB
// section of the picture's size: the same pixels as the renderer's blend of
// the mask over it, made without a blend. False, and `dimmed` unchanged,
// when either cannot be read or written.
bool DimBitmapInto(HBITMAP picture, HBITMAP dimmed);
// A new bitmap holding `rect` of the source; null for an empty rectangle.
HBITMAP CropBitmap(HBITMAP bitmap, const RECT& rect);
// A new bitmap, compatible with the screen, holding the whole source; null
// for a null or empty bitmap.
HBITMAP CopyBitmapHandle(HBITMAP bitmap);
// The pixels as top-down rows of 32-bit blue, green, red, alpha (as
// stored); false (and no pixels) for a null or empty bitmap, one too large
// to hold, or pixels that cannot be read.
bool ReadBitmapPixels(HBITMAP bitmap, std::vector<uint8_t>* pixels, int* width, int* height);
// A 32-bit top-down DIB section holding the bitmap's pixels (its rows can
// be read in order, which a bitmap from elsewhere does not tell); null as
// for ReadBitmapPixels.
HBITMAP CopyToTopDownDib(HBITMAP bitmap);
// The same copy of a picture with premultiplied alpha, laid on white.
HBITMAP CopyLaidOnWhite(HBITMAP bitmap);
// Whether the bitmap's pixels hold an alpha below 255; false for one that
// cannot be read.
bool HasTranslucentPixel(HBITMAP bitmap);
// A 32-bit premultiplied copy with every alpha set to 255.
std::unique_ptr<Gdiplus::Bitmap> CreateGdiplusBitmapFromHandle(HBITMAP bitmap);

// The frosted-glass mosaic source: a blurred copy of the same size
// (strength 0 or below means the default).
HBITMAP BlurBitmap(HBITMAP bitmap, int strength);
// The block mosaic source: a copy made of cells of `cell` pixels; null when
// a cell is larger than a side of the bitmap.
HBITMAP PixelateBitmap(HBITMAP bitmap, int cell);

// What the alpha bytes of a bitmap to be saved hold.
enum class BitmapAlpha {
    kIgnored,        // nothing: the picture is opaque (drawing leaves them at random)
    kPremultiplied,  // the picture's own alpha, its colours premultiplied by it
};

// Writes the bitmap in the format of the path's extension, compared without
// regard to case: ".png", ".jpg"/".jpeg" (at `quality`, 50 below 1),
// ".webp" (lossless, `quality` 75 below 1), ".pdf" (one page at the main
// monitor's DPI); anything else, or no extension, as BMP. With alpha, PNG,
// WebP and BMP keep it and JPEG and PDF show the picture laid on white;
// without, every file is opaque. A failed write leaves the file that was at
// the path as it was, and no other file; `failure`, when given, gets why it
// failed (kNone on success).
bool SaveBitmapToFile(const std::wstring& path, HBITMAP bitmap, int quality, SaveFailure* failure = nullptr,
                      BitmapAlpha alpha = BitmapAlpha::kIgnored);
