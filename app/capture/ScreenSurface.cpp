#include "app/capture/ScreenSurface.h"

HBITMAP CreateTopDownDib(int width, int height, void** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

ScreenSurface::ScreenSurface(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) return;
    screen_ = GetDC(nullptr);
    memory_ = screen_ ? CreateCompatibleDC(screen_) : nullptr;
    void* bits = nullptr;
    dib_ = memory_ ? CreateTopDownDib(width, height, &bits) : nullptr;
    if (!dib_) return;
    previous_ = SelectObject(memory_, dib_);
    bits_ = static_cast<const uint8_t*>(bits);
}

ScreenSurface::~ScreenSurface() {
    if (dib_) {
        SelectObject(memory_, previous_);
        DeleteObject(dib_);
    }
    if (memory_) DeleteDC(memory_);
    if (screen_) ReleaseDC(nullptr, screen_);
}

bool ScreenSurface::Grab(int left, int top) {
    if (!IsReady()) return false;
    const bool copied = BitBlt(memory_, 0, 0, width_, height_, screen_, left, top, SRCCOPY) != FALSE;
    GdiFlush();
    return copied;
}
