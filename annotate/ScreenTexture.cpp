/*
 * Turns bitmaps and pixel arrays into immutable shared textures and hands out processed copies of
 * one screen. The three factories all end in Make, which checks the pixel count and, for the
 * opaque two, forces the alpha bytes to 255. MosaicSourceCache::Get pixelates or blurs the screen,
 * reads the result through FromBitmap and remembers it by algorithm and level through a weak
 * pointer, so callers own the texture.
 */
#include "annotate/ScreenTexture.h"

#include <algorithm>

#include "app/shell/BitmapUtils.h"
#include "framework/core/UIGdiHolders.h"

namespace {

constexpr uint64_t kMaxTexturePixels = 1ull << 28;  // 1 GiB of pixels

}  // namespace

ScreenTexturePtr ScreenTexture::FromBitmap(HBITMAP bitmap) {
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) return nullptr;
    // The sides are widened to 64 bits before multiplying: 65536 x 65536 would wrap to 0 in 32
    // bits and pass the limit.
    if (info.bmWidth <= 0 || info.bmHeight <= 0 ||
        static_cast<uint64_t>(info.bmWidth) * static_cast<uint64_t>(info.bmHeight) > kMaxTexturePixels) {
        return nullptr;
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for rows from top to bottom, the order in which At and Row index the
    // pixels.
    format.bmiHeader.biHeight = -info.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    Wui::UIWindowDc screen;
    if (GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &format,
                  DIB_RGB_COLORS) != info.bmHeight) {
        return nullptr;
    }
    return Make(info.bmWidth, info.bmHeight, std::move(pixels), true);
}

ScreenTexturePtr ScreenTexture::FromPixels(int width, int height, std::vector<uint32_t> pixels) {
    return Make(width, height, std::move(pixels), true);
}

ScreenTexturePtr ScreenTexture::FromTranslucentPixels(int width, int height, std::vector<uint32_t> pixels) {
    return Make(width, height, std::move(pixels), false);
}

ScreenTexturePtr ScreenTexture::Make(int width, int height, std::vector<uint32_t> pixels, bool opaque) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return nullptr;
    if (opaque) {
        // GetDIBits gives the fourth byte of a BI_RGB pixel no meaning, so alpha is set here
        // before blending relies on it.
        for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
    }
    return ScreenTexturePtr(new ScreenTexture(width, height, std::move(pixels)));
}

ScreenTexturePtr MosaicSourceCache::Get(int algorithm, int level) {
    // Expired entries go first; otherwise the search below could stop at a dead one and return
    // null instead of making the texture again.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.texture.expired(); }),
                   entries_.end());
    for (const Entry& entry : entries_) {
        if (entry.algorithm == algorithm && entry.level == level) return entry.texture.lock();
    }
    Wui::UIBitmapHandle processed(algorithm == 2 ? BlurBitmap(screen_, level) : PixelateBitmap(screen_, level));
    ScreenTexturePtr texture = ScreenTexture::FromBitmap(processed.Get());
    // A failure is not remembered, so the next call tries again.
    if (texture) entries_.push_back(Entry{algorithm, level, texture});
    return texture;
}
