/*
 * Draws a desk with three text windows through GDI into a 32-bit DIB, then copies it into an R, G,
 * B, A vector and overwrites the lower right part with a generated photo. MakeScreenshotBitmap
 * takes that vector and swaps the channels back into a new DIB, so both forms show the same
 * picture. The noise starts from a fixed seed and therefore repeats from run to run.
 */
#include "tests/support/BenchScreenshot.h"

#include <windows.h>

#include <string>

#include "framework/core/UIRenderer.h"

namespace QelixTest {

std::vector<uint8_t> MakeScreenshot(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first, so the copy below can use one index for both
    // buffers.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    RECT all = {0, 0, width, height};
    HBRUSH desk = CreateSolidBrush(RGB(40, 90, 140));
    FillRect(dc, &all, desk);
    DeleteObject(desk);
    HFONT font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    for (int w = 0; w < 3; ++w) {
        // Window 1 spans 640, 150 to 1400, 790; later windows overlap earlier ones, and GDI clips
        // what falls outside the bitmap.
        RECT frame = {80 + w * 560, 60 + w * 90, 80 + w * 560 + 760, 60 + w * 90 + 640};
        FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECT caption = {frame.left, frame.top, frame.right, frame.top + 30};
        HBRUSH captionBrush = CreateSolidBrush(RGB(220, 225, 235));
        FillRect(dc, &caption, captionBrush);
        DeleteObject(captionBrush);
        for (int line = 0; line < 30; ++line) {
            const std::wstring text = L"Line " + std::to_wstring(line) + L" of window " + std::to_wstring(w) +
                                      L": the quick brown fox jumps over the lazy dog 0123456789";
            TextOutW(dc, frame.left + 12, frame.top + 40 + line * 19, text.c_str(), static_cast<int>(text.size()));
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // GDI may still hold batched drawing, which must reach the bitmap before its memory is read
    // directly.
    GdiFlush();
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    const uint8_t* source = static_cast<const uint8_t*>(bits);
    uint32_t seed = 7;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = source[i + 2];
        rgba[i + 1] = source[i + 1];
        rgba[i + 2] = source[i];
        rgba[i + 3] = 255;
        const int x = static_cast<int>(i / 4 % width), y = static_cast<int>(i / 4 / width);
        if (x > 1500 && y > 700) {  // a photo: smooth with a little noise
            seed = seed * 1664525u + 1013904223u;
            // The shifts leave noise of 0 to 7 here and 0 to 3 for green. The cast keeps the low
            // byte, so x = 1600 gives 800, stored as 32 plus noise.
            rgba[i] = static_cast<uint8_t>(x / 2 + (seed >> 29));
            rgba[i + 1] = static_cast<uint8_t>(y / 2 + (seed >> 30));
            rgba[i + 2] = static_cast<uint8_t>((x + y) / 5);
        }
    }
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    return rgba;
}

Wui::UIBitmapHandle MakeScreenshotBitmap(int width, int height) {
    const std::vector<uint8_t> rgba = MakeScreenshot(width, height);
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    if (!bitmap) return bitmap;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        bits[i] = rgba[i + 2];
        bits[i + 1] = rgba[i + 1];
        bits[i + 2] = rgba[i];
        bits[i + 3] = 255;
    }
    return bitmap;
}

}  // namespace QelixTest
