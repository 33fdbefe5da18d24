/*
 * Copies the encoded bytes into a global memory block, wraps it in a stream and has GDI+ decode
 * from that, answering null at the first step that fails.
 */
#include "framework/core/UIGdiplusDecode.h"

#include <cstring>

namespace Wui {

std::unique_ptr<Gdiplus::Bitmap> DecodeGdiplusBitmap(const void* bytes, size_t length) {
    if (bytes == nullptr || length == 0) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, length);
    if (block == nullptr) return nullptr;
    std::memcpy(block, bytes, length);
    IStream* stream = nullptr;
    // TRUE makes the stream own the block and free it on its last release; only a failed call
    // leaves it to be freed here.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return nullptr;
    }
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();  // a decoded image keeps its own reference
    if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0 || image->GetHeight() == 0) {
        return nullptr;
    }
    return image;
}

}  // namespace Wui
