#pragma once
// Puts a ShapeRaster's coverage onto a device context: straight into the
// pixels of the 32-bit DIB section selected into it (the paint manager's
// off-screen picture), inside the DC's clip and at its origin. Any other DC
// gets a copy of the area painted aside and put back when the painter ends.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "annotate/ScreenTexture.h"
#include "annotate/ShapeRaster.h"
#include "framework/core/UIGdiHolders.h"

class ShapePainter {
public:
    // `paintRect` (logical coordinates) limits what is painted.
    ShapePainter(HDC dc, const RECT& paintRect);
    ~ShapePainter();
    ShapePainter(const ShapePainter&) = delete;
    ShapePainter& operator=(const ShapePainter&) = delete;

    // Blends the colour (ARGB) over the covered pixels.
    void Fill(const ShapeRaster& raster, DWORD color);
    // Lays the texture's pixels of the same logical coordinates over the
    // covered pixels.
    void FillTexture(const ShapeRaster& raster, const ScreenTexture& texture);

private:
    struct Pixels {
        uint8_t* bits = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;       // bytes from one row to the next (negative bottom-up)
        POINT origin{};       // device position of logical (0, 0)
        uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(y) * stride); }
    };
    using WriteRun = void (*)(uint32_t* target, int logicalX, int logicalY, const uint8_t* coverage, int count,
                              const void* source);

    bool AttachToDib(HDC dc);
    bool MakeScratch(HDC dc);
    void Paint(const ShapeRaster& raster, WriteRun write, const void* source);

    HDC dc_;
    RECT paint_{};                // logical
    std::vector<RECT> clip_;      // logical, in the order of the region's bands
    RECT reach_{};                // logical: all of the surface painted on
    Pixels pixels_;
    Wui::UIBitmapHandle scratch_;
    std::unique_ptr<Wui::UIMemoryDc> scratchDc_;
};
