#pragma once
// A copy of the screen (plain, pixelated or blurred) laid out in window
// client coordinates: its pixel (x, y) shows what lies under the client
// point (x, y). Mosaics and the free-form selection paint with it. It is
// large (a 4K screen takes 33 MB), so shapes share it: every mosaic made
// with one processed screen holds the same reference-counted texture.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class ScreenTexture {
public:
    // Premultiplied 0xAARRGGBB pixels, rows top to bottom; null for a
    // bitmap that cannot be read. Every pixel is opaque.
    static std::shared_ptr<const ScreenTexture> FromBitmap(HBITMAP bitmap);
    // Takes the pixels (width x height, the same format); null when their
    // count does not match.
    static std::shared_ptr<const ScreenTexture> FromPixels(int width, int height, std::vector<uint32_t> pixels);
    // The same, keeping the pixels' alpha: a picture with clear parts,
    // which shapes paint with only once it is laid over what shows behind.
    static std::shared_ptr<const ScreenTexture> FromTranslucentPixels(int width, int height,
                                                                      std::vector<uint32_t> pixels);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // The texture repeats beyond its edges.
    uint32_t At(int x, int y) const {
        x %= width_;
        y %= height_;
        if (x < 0) x += width_;
        if (y < 0) y += height_;
        return pixels_[static_cast<size_t>(y) * width_ + x];
    }
    // Row y (inside the texture) from column x on, when x lies inside.
    const uint32_t* Row(int x, int y) const { return &pixels_[static_cast<size_t>(y) * width_ + x]; }

private:
    static std::shared_ptr<const ScreenTexture> Make(int width, int height, std::vector<uint32_t> pixels,
                                                     bool opaque);
    ScreenTexture(int width, int height, std::vector<uint32_t> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}

    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

using ScreenTexturePtr = std::shared_ptr<const ScreenTexture>;

// The mosaic sources of one captured screen: one texture per algorithm (1
// pixel mosaic, 2 frosted glass) and level, made when first asked for and
// kept only as long as a shape or the window holds it.
class MosaicSourceCache {
public:
    // The screen stays the caller's and must outlive the cache's use.
    explicit MosaicSourceCache(HBITMAP screen) : screen_(screen) {}

    // Null when the source cannot be made.
    ScreenTexturePtr Get(int algorithm, int level);

private:
    struct Entry {
        int algorithm;
        int level;
        std::weak_ptr<const ScreenTexture> texture;
    };

    HBITMAP screen_;
    std::vector<Entry> entries_;
};
