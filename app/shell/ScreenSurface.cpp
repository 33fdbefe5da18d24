#include "app/shell/ScreenSurface.h"

#include "framework/core/UIRenderer.h"

HBITMAP CreateTopDownDib(int width, int height, uint8_t** bits) {
    return Wui::CUIRenderer::CreateDib32(nullptr, width, -height, bits);
}

ScreenSurface::ScreenSurface(int width, int height)
    : width_(width), height_(height), memory_(screen_.Get()) {
    if (width <= 0 || height <= 0 || !memory_) return;
    uint8_t* bits = nullptr;
    dib_.Reset(CreateTopDownDib(width, height, &bits));
    if (!dib_) return;
    memory_.SelectBitmap(dib_.Get());
    bits_ = bits;
}

HBITMAP ScreenSurface::TakeBitmap() {
    if (!IsReady()) return nullptr;
    GdiFlush();
    bits_ = nullptr;
    // The memory DC lets go of it when the surface goes.
    return dib_.Release();
}

bool ScreenSurface::Grab(int left, int top) {
    if (!IsReady()) return false;
    const bool copied = BitBlt(memory_.Get(), 0, 0, width_, height_, screen_.Get(), left, top, SRCCOPY) != FALSE;
    GdiFlush();
    return copied;
}
