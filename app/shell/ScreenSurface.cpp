#include "app/shell/ScreenSurface.h"

#include <algorithm>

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

// The screen is copied in bands of at most this many bytes. Under Wine each
// copy from the screen passes through a buffer of the C heap of the copying
// thread; that heap keeps what a buffer of megabytes took after it is freed
// (its allocator trims a freed top only above a threshold it raises to the
// largest block given back), so a recording of a large region held about two
// frames' worth of it once it had ended. A couple of bands' worth is what
// stays. Few bands keep a picture that changes during the copy from
// showing more than one moment.
constexpr size_t kMostBandBytes = 512 * 1024;

bool ScreenSurface::Grab(int left, int top) {
    if (!IsReady()) return false;
    const int bandRows = std::max(1, static_cast<int>(kMostBandBytes / (static_cast<size_t>(width_) * 4)));
    bool copied = true;
    for (int y = 0; y < height_ && copied; y += bandRows) {
        const int rows = std::min(bandRows, height_ - y);
        copied = BitBlt(memory_.Get(), 0, y, width_, rows, screen_.Get(), left, top + y, SRCCOPY) != FALSE;
    }
    GdiFlush();
    return copied;
}
