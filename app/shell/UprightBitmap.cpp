#include "app/shell/UprightBitmap.h"

#include <cstring>

#include "app/shell/ExifOrientation.h"

namespace {

// The pixels as 32-bit ARGB rows of the image's width; empty on failure.
std::vector<uint32_t> ReadArgb(Gdiplus::Bitmap& image, int width, int height) {
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData locked{};
    if (image.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &locked) != Gdiplus::Ok) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                    static_cast<const uint8_t*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride, rowBytes);
    }
    image.UnlockBits(&locked);
    return pixels;
}

std::unique_ptr<Gdiplus::Bitmap> MakeArgbBitmap(const uint32_t* pixels, int width, int height) {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData locked{};
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &locked) != Gdiplus::Ok) {
        return nullptr;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride,
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(width), rowBytes);
    }
    if (bitmap->UnlockBits(&locked) != Gdiplus::Ok) return nullptr;
    return bitmap;
}

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> TurnedUpright(std::unique_ptr<Gdiplus::Bitmap> image,
                                               const std::vector<uint8_t>& fileBytes) {
    const int orientation = ReadJpegOrientation(fileBytes.data(), fileBytes.size());
    if (!image || orientation == kUprightOrientation) return image;
    int width = static_cast<int>(image->GetWidth());
    int height = static_cast<int>(image->GetHeight());
    if (width <= 0 || height <= 0) return image;
    const std::vector<uint32_t> stored = ReadArgb(*image, width, height);
    if (stored.empty()) return nullptr;
    image.reset();
    std::vector<uint32_t> storage;
    const uint32_t* upright = TurnUpright(stored.data(), &width, &height, orientation, storage);
    return MakeArgbBitmap(upright, width, height);
}
