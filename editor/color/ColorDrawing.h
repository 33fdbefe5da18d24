#pragma once
// GDI+ pieces the colour controls draw with: rounded rectangles,
// checkerboards under translucent colours and bitmaps computed pixel by
// pixel.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>

// A closed rounded rectangle; the radius is limited to half the width and
// height, and 0 or less gives a plain rectangle.
void AddRoundRectPath(Gdiplus::GraphicsPath& path, float x, float y, float width, float height, float radius);

// Cells of the given size from the area's top-left corner: white where row
// plus column is even, 0xFFD6D6D6 where it is odd.
void FillCheckerboard(Gdiplus::Graphics& graphics, const Gdiplus::RectF& area, float cell);

// A 32-bit ARGB (not premultiplied) bitmap whose pixel (column, row) is
// pixel(column, row); null when it cannot be made.
template <typename PixelFunction>
std::unique_ptr<Gdiplus::Bitmap> MakeArgbBitmap(int width, int height, PixelFunction pixel) {
    if (width <= 0 || height <= 0) return nullptr;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (bitmap->GetLastStatus() != Gdiplus::Ok ||
        bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        return nullptr;
    }
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + row * data.Stride);
        for (int column = 0; column < width; ++column) line[column] = pixel(column, row);
    }
    bitmap->UnlockBits(&data);
    return bitmap;
}
