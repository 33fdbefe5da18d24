#pragma once
// Shared pieces of the render tests: an off-screen 32-bit surface to draw
// into and read back, and the image fixtures made once per run by PIL.
#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/core/UIGdiHolders.h"

namespace RenderTest {

// A top-down 32-bit DIB section selected into a memory DC.
class Surface {
public:
    Surface(int width, int height, uint32_t fill = 0);
    HDC Dc() const { return dc_.Get(); }
    HBITMAP Bitmap() const { return bitmap_.Get(); }
    uint32_t At(int x, int y) const;
    uint32_t Rgb(int x, int y) const { return At(x, y) & 0x00FFFFFF; }
    void Fill(uint32_t value);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Number of pixels whose colour bits equal `rgb`.
    int Count(uint32_t rgb) const;
    // Writes the surface as an RGBA PNG (alpha forced opaque).
    bool SavePng(const std::wstring& path) const;

private:
    int width_;
    int height_;
    uint32_t* bits_ = nullptr;
    Wui::UIBitmapHandle bitmap_;  // before the DC, which must let go of it first
    Wui::UIMemoryDc dc_;
};

// The folder (Windows path, with a trailing backslash) holding the PIL-made
// fixtures and skin.zip; made on first use.
const std::wstring& FixtureFolder();

// Opens the fixtures' skin.zip from memory as the process's skin (once).
bool OpenFixtureSkin();

}  // namespace RenderTest
