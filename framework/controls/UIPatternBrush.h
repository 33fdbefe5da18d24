#pragma once
// A brush that paints a bitmap, owning the bitmap for as long as the brush
// may refer to it; both go together.
#include <windows.h>

#include "framework/core/UIGdiHolders.h"

namespace Wui {

class UIPatternBrush {
public:
    // Takes the bitmap (null empties the holder) and frees the old pair.
    HBRUSH Reset(HBITMAP pattern) {
        brush_.Reset();
        bitmap_.Reset(pattern);
        if (pattern != nullptr) brush_.Reset(CreatePatternBrush(pattern));
        return brush_.Get();
    }
    HBRUSH Get() const { return brush_.Get(); }

private:
    UIBitmapHandle bitmap_;
    UIBrushHandle brush_;  // after the bitmap: destroyed first
};

}  // namespace Wui
