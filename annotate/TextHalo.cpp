/*
 * Paints text on a black and a white canvas, turns the two pictures into coverage, widens that and
 * tints it into one premultiplied bitmap. OutlineHalo::Get is the way in: it answers with the kept
 * bitmap while the key matches, and otherwise empties the object and renders again. DrawHalo then
 * blends the result, taking its size from the stored key.
 */
#include "annotate/TextHalo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/core/UIRenderer.h"

namespace WuiText {

namespace {

// A 32-bit top-down DIB filled with one byte, selected into a DC of its own.
struct Canvas {
    Wui::UIBitmapHandle bitmap;
    uint32_t* pixels = nullptr;
    // Declared after the bitmap so that it is destroyed first: GDI does not delete a bitmap that
    // is still selected into a DC.
    std::unique_ptr<Wui::UIMemoryDc> dc;

    bool Make(HDC compatibleWith, int width, int height, uint8_t fill) {
        BYTE* bits = nullptr;
        bitmap.Reset(Wui::CUIRenderer::CreateDib32(compatibleWith, width, -height, &bits));
        if (!bitmap) return false;
        pixels = reinterpret_cast<uint32_t*>(bits);
        std::memset(pixels, fill, static_cast<size_t>(width) * height * 4);
        dc = std::make_unique<Wui::UIMemoryDc>(compatibleWith);
        return *dc && dc->SelectBitmap(bitmap.Get());
    }
};

// One line of the plane, `step` apart, widened by the radius.
void DilateLine(const uint8_t* source, uint8_t* target, int count, ptrdiff_t step, int radius) {
    // The source and target must be separate buffers. With radius 1, 0 0 9 0 0 becomes 0 9 9 9 0;
    // written in place, the 9 would be read again and carried on to the end of the line.
    for (int i = 0; i < count; ++i) {
        const int first = std::max(0, i - radius), last = std::min(count - 1, i + radius);
        uint8_t largest = 0;
        for (int j = first; j <= last; ++j) largest = std::max(largest, source[j * step]);
        target[i * step] = largest;
    }
}

}  // namespace

std::vector<uint8_t> CoverageFromBackgrounds(const uint32_t* overBlack, const uint32_t* overWhite, size_t count) {
    std::vector<uint8_t> coverage(count);
    for (size_t i = 0; i < count; ++i) {
        int difference = 0;
        for (int shift : {0, 8, 16}) {
            // A pixel covered by a fraction shows that much less of its background, so the gap
            // between the pictures shrinks from 255. Grey 64 over black and 191 over white differ
            // by 127, which gives coverage 128. Averaging three channels evens out coloured edge
            // smoothing, and the top byte is left out.
            difference += std::abs(static_cast<int>((overWhite[i] >> shift) & 0xFF) -
                                   static_cast<int>((overBlack[i] >> shift) & 0xFF));
        }
        coverage[i] = static_cast<uint8_t>(std::clamp(255 - difference / 3, 0, 255));
    }
    return coverage;
}

void DilateSquare(std::vector<uint8_t>& plane, int width, int height, int radius) {
    if (radius <= 0 || width <= 0 || height <= 0) return;
    std::vector<uint8_t> rows(plane.size());
    for (int y = 0; y < height; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        DilateLine(&plane[row], &rows[row], width, 1, radius);
    }
    for (int x = 0; x < width; ++x) DilateLine(&rows[x], &plane[x], height, width, radius);
}

HBITMAP OutlineHalo::Get(HDC dc, const HaloKey& key, int radius, const DrawText& draw) {
    if (!IsEmpty() && key_ == key) return bitmap_.Get();
    Drop();
    if (!Render(dc, key, radius, draw)) {
        Drop();
        return nullptr;
    }
    // Stored only after a successful render, since the key also supplies the width and height of
    // the bitmap.
    key_ = key;
    return bitmap_.Get();
}

void OutlineHalo::Drop() {
    bitmap_.Reset();
    pixels_ = nullptr;
    key_ = HaloKey();
}

bool OutlineHalo::Render(HDC dc, const HaloKey& key, int radius, const DrawText& draw) {
    const int width = key.width, height = key.height;
    Canvas black, white;
    if (!black.Make(dc, width, height, 0) || !white.Make(dc, width, height, 0xFF)) return false;
    draw(black.dc->Get());
    draw(white.dc->Get());
    // GDI may batch its drawing, so it must be flushed before the pixels are read directly from
    // memory.
    GdiFlush();
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> coverage = CoverageFromBackgrounds(black.pixels, white.pixels, count);
    DilateSquare(coverage, width, height, radius);

    BYTE* bits = nullptr;
    bitmap_.Reset(Wui::CUIRenderer::CreateDib32(dc, width, -height, &bits));
    if (!bitmap_) return false;
    pixels_ = reinterpret_cast<uint32_t*>(bits);
    const uint32_t red = (key.penColor >> 16) & 0xFF, green = (key.penColor >> 8) & 0xFF, blue = key.penColor & 0xFF;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t alpha = coverage[i];
        // Each channel is scaled by the coverage: red 200 at alpha 128 is stored as 100. The pen
        // colour's own top byte has no effect.
        pixels_[i] = alpha << 24 | (red * alpha / 255) << 16 | (green * alpha / 255) << 8 | (blue * alpha / 255);
    }
    return true;
}

void DrawHalo(HDC dc, const OutlineHalo& halo, int x, int y) {
    if (halo.IsEmpty()) return;
    const RECT dest{x, y, x + halo.GetWidth(), y + halo.GetHeight()};
    RECT clip{};
    if (GetClipBox(dc, &clip) == ERROR) clip = dest;
    const RECT source{0, 0, halo.GetWidth(), halo.GetHeight()};
    Wui::CUIRenderer::DrawBitmap(dc, halo.GetBitmap(), dest, clip, source, RECT{}, true);
}

}  // namespace WuiText
