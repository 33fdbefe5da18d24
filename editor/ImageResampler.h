#pragma once
// Draws an image stretched into a rectangle of the window, computing only
// the part that is shown: shrinking averages the image pixels each window
// pixel covers, enlarging blends the nearest four, and a stage of the
// image's own size copies it pixel for pixel.
#include <windows.h>

#include <cstddef>
#include <cstdint>

// 32-bit pixels (blue, green, red, alpha), rows top to bottom.
struct PixelView {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;  // in pixels, from one row to the next
    const uint32_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
};

// The image stretched over `stage` (window coordinates), as far as it lies
// in `area`: target row 0 holds the row area.top, target column 0 the
// column area.left. Parts of `area` outside the stage are left alone.
void DrawImageScaled(const PixelView& image, const RECT& stage, const RECT& area, uint32_t* target,
                     ptrdiff_t targetStride);
