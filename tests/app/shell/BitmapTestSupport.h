#pragma once
// Bitmaps with known pixels, and their pixels read back, for the tests of
// the bitmap utilities and the clipboard.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/shell/ScreenSurface.h"
#include "framework/core/UIGdiHolders.h"

namespace ShellTest {

// Pixels as 0xAARRGGBB values, rows top to bottom.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> values;

    uint32_t At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    // The RGB part only.
    uint32_t Rgb(int x, int y) const { return At(x, y) & 0xFFFFFF; }
};

// A 32-bit DIB section whose pixel (x, y) is color(x, y).
inline Wui::UIBitmapHandle MakeBitmap(int width, int height, const std::function<uint32_t(int, int)>& color) {
    uint8_t* bits = nullptr;
    Wui::UIBitmapHandle bitmap(CreateTopDownDib(width, height, &bits));
    if (!bitmap) return bitmap;
    auto* values = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) values[static_cast<size_t>(y) * width + x] = color(x, y);
    }
    GdiFlush();
    return bitmap;
}

inline Pixels ReadPixels(HBITMAP bitmap) {
    Pixels pixels;
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return pixels;
    pixels.width = info.bmWidth;
    pixels.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = pixels.width;
    header.bmiHeader.biHeight = -pixels.height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    pixels.values.resize(static_cast<size_t>(pixels.width) * pixels.height);
    Wui::UIWindowDc screen;
    if (GetDIBits(screen.Get(), bitmap, 0, pixels.height, pixels.values.data(), &header, DIB_RGB_COLORS) !=
        pixels.height) {
        pixels.values.clear();
    }
    return pixels;
}

// R, G, B, A bytes of the pixels (alpha as stored).
inline std::vector<uint8_t> RgbaBytes(const Pixels& pixels) {
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels.values.size() * 4);
    for (uint32_t value : pixels.values) {
        rgba.insert(rgba.end(), {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                                 static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 24)});
    }
    return rgba;
}

// Smooth colours with some detail, every channel different.
inline uint32_t TestColor(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((x * 5) & 0xFF) << 16 | static_cast<uint32_t>((y * 3) & 0xFF) << 8 |
           static_cast<uint32_t>(((x + y) * 2) & 0xFF);
}

}  // namespace ShellTest
