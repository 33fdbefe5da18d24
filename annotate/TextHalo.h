#pragma once
// The halo of outlined text: how much of each pixel the text covers, found
// by drawing it once on black and once on white, widened by a square of
// radius r and filled with the pen colour. The bitmap is kept with what it
// was made from and made again only when that changes.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/UIGdiHolders.h"

namespace WuiText {

// Coverage 0..255 of each pixel from the same drawing over black and over
// white (0x00RRGGBB pixels): full where both agree, none where they differ
// by the whole range.
std::vector<uint8_t> CoverageFromBackgrounds(const uint32_t* overBlack, const uint32_t* overWhite, size_t count);

// Each value becomes the largest within a square of side 2r + 1 around it
// (cut at the edges): a pass along the rows, then one along the columns.
void DilateSquare(std::vector<uint8_t>& plane, int width, int height, int radius);

// What a halo was made from.
struct HaloKey {
    std::wstring text;
    int fontPixelSize = 0;
    uint32_t penColor = 0;
    int width = 0;
    int height = 0;
    bool operator==(const HaloKey& other) const {
        return text == other.text && fontPixelSize == other.fontPixelSize && penColor == other.penColor &&
               width == other.width && height == other.height;
    }
};

class OutlineHalo {
public:
    // Draws the text into a DC whose (0, 0) is the halo's top-left corner.
    using DrawText = std::function<void(HDC dc)>;

    // The halo for the key, made when the kept one was made from anything
    // else; null when it cannot be made (the kept one is gone then).
    HBITMAP Get(HDC dc, const HaloKey& key, int radius, const DrawText& draw);
    void Drop();
    bool IsEmpty() const { return !bitmap_; }
    HBITMAP GetBitmap() const { return bitmap_.Get(); }
    int GetWidth() const { return key_.width; }
    int GetHeight() const { return key_.height; }
    // Premultiplied 0xAARRGGBB pixels, rows top to bottom.
    const uint32_t* GetPixels() const { return pixels_; }

private:
    bool Render(HDC dc, const HaloKey& key, int radius, const DrawText& draw);

    Wui::UIBitmapHandle bitmap_;
    uint32_t* pixels_ = nullptr;
    HaloKey key_;
};

// Lays the halo's premultiplied pixels over the DC at (x, y).
void DrawHalo(HDC dc, const OutlineHalo& halo, int x, int y);

}  // namespace WuiText
