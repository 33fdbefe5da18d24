#pragma once
// Images decoded by GDI+ from bytes in memory, so no file stays open while
// the image lives.
#include <windows.h>
#include <gdiplus.h>

#include <cstddef>
#include <memory>

namespace Wui {

// The decoded image, or null when GDI+ cannot read the bytes or the image is
// empty. The image keeps its own copy of the bytes.
std::unique_ptr<Gdiplus::Bitmap> DecodeGdiplusBitmap(const void* bytes, size_t length);

}  // namespace Wui
