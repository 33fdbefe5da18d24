#pragma once
// A 32-bit top-down DIB section in a memory DC: the grab surface of the
// stitcher and the recorder, and the pixel canvas of the bitmap utilities.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "framework/core/UIGdiHolders.h"

// A 32-bit top-down DIB section (blue, green, red, alpha); `bits` receives
// its pixels. Null on failure.
HBITMAP CreateTopDownDib(int width, int height, uint8_t** bits);

class ScreenSurface {
public:
    ScreenSurface(int width, int height);
    ScreenSurface(const ScreenSurface&) = delete;
    ScreenSurface& operator=(const ScreenSurface&) = delete;

    bool IsReady() const { return bits_ != nullptr; }
    // Copies the screen from (left, top) into the surface (without layered
    // windows); the pixels are complete when this returns true.
    bool Grab(int left, int top);
    HDC Dc() const { return memory_.Get(); }
    const uint8_t* Bits() const { return bits_; }
    uint8_t* Bits() { return bits_; }
    size_t ByteSize() const { return static_cast<size_t>(width_) * height_ * 4; }
    // Hands the DIB section over to the caller, who deletes it; the surface
    // is not ready any more.
    HBITMAP TakeBitmap();

private:
    int width_;
    int height_;
    Wui::UIWindowDc screen_;
    Wui::UIBitmapHandle dib_;  // deleted after the memory DC has let go of it
    Wui::UIMemoryDc memory_;
    uint8_t* bits_ = nullptr;
};
