/*
 * Copies a rectangle of the screen into a 32-bit bitmap whose pixels can be read directly from
 * memory.
 */
#include "app/capture/ScreenSurface.h"

#include "framework/core/UIRenderer.h"

HBITMAP CreateTopDownDib(int width, int height, uint8_t** bits) {
    // The negative height puts the top row first in memory.
    return Wui::CUIRenderer::CreateDib32(nullptr, width, -height, bits);
}

ScreenSurface::ScreenSurface(int width, int height)
    : width_(width), height_(height), screen_(GetDC(nullptr)), memory_(screen_) {
    if (width <= 0 || height <= 0 || !memory_) return;
    uint8_t* bits = nullptr;
    dib_.Reset(CreateTopDownDib(width, height, &bits));
    if (!dib_) return;
    memory_.SelectBitmap(dib_.Get());
    bits_ = bits;
}

ScreenSurface::~ScreenSurface() {
    if (screen_) ReleaseDC(nullptr, screen_);
}

bool ScreenSurface::Grab(int left, int top) {
    if (!IsReady()) return false;
    const bool copied = BitBlt(memory_.Get(), 0, 0, width_, height_, screen_, left, top, SRCCOPY) != FALSE;
    // GDI may batch the copy; without the flush, reading the bits could find old pixels.
    GdiFlush();
    return copied;
}
