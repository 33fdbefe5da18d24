/*
 * Blends a raster's coverage runs into 32-bit pixels in memory. The constructor either points
 * pixels_ at the DC's own DIB section or copies the visible area to a scratch bitmap, and fills
 * clip_ and reach_ in logical coordinates. Fill and FillTexture then pass a run writer to Paint,
 * which cuts each run to the clip rectangles and turns logical positions into pixel addresses.
 * With a scratch bitmap, the result reaches the DC only in the destructor, so the DC must outlive
 * the painter.
 */
#include "annotate/ShapePainter.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/core/UIRenderer.h"

namespace {

// Adding 127 rounds to the nearest value: channel 1 at amount 128 gives 1, at 127 it gives 0.
uint32_t Scale(uint32_t channel, uint32_t amount) { return (channel * amount + 127) / 255; }

// A premultiplied pixel scaled by `amount` (0..255), every channel rounded
// as Scale does. Two channels at a time: with t = c * amount + 128 (below
// 2^16), (t + t / 256) / 256 is exactly (c * amount + 127) / 255.
uint32_t ScalePixel(uint32_t pixel, uint32_t amount) {
    constexpr uint32_t kLanes = 0x00FF00FFu, kHalf = 0x00800080u;
    uint32_t blueRed = (pixel & kLanes) * amount + kHalf;
    blueRed = ((blueRed + ((blueRed >> 8) & kLanes)) >> 8) & kLanes;
    uint32_t greenAlpha = ((pixel >> 8) & kLanes) * amount + kHalf;
    // Green and alpha already belong in the high byte of each lane, so the result is masked in
    // place rather than shifted down.
    greenAlpha = (greenAlpha + ((greenAlpha >> 8) & kLanes)) & ~kLanes;
    return blueRed | greenAlpha;
}

// Source-over of a premultiplied pixel whose alpha is `alpha`.
uint32_t Over(uint32_t target, uint32_t source, uint32_t alpha) {
    return source + ScalePixel(target, 255 - alpha);
}

// The colour arrives with plain, not premultiplied, channels. Making it opaque and scaling it by
// alpha times coverage premultiplies it in one step: 0x80FF0000 at full coverage gives amount 128
// and the pixel 0x80800000.
void WriteColor(uint32_t* target, int, int, const uint8_t* coverage, int count, const void* source) {
    const uint32_t color = *static_cast<const uint32_t*>(source);
    const uint32_t alpha = color >> 24;
    const uint32_t opaque = color | 0xFF000000u;
    // Runs of one coverage value (the inside of a shape) share the scaled
    // colour.
    int lastCoverage = -1;
    uint32_t amount = 0, scaled = 0;
    for (int i = 0; i < count; ++i) {
        if (coverage[i] == 0) continue;
        if (coverage[i] != lastCoverage) {
            lastCoverage = coverage[i];
            amount = Scale(alpha, coverage[i]);
            scaled = ScalePixel(opaque, amount);
        }
        target[i] = amount == 255 ? opaque : Over(target[i], scaled, amount);
    }
}

void WriteTexture(uint32_t* target, int x, int y, const uint8_t* coverage, int count, const void* source) {
    const auto* texture = static_cast<const ScreenTexture*>(source);
    // Only a run wholly within the texture may be copied straight from a row; outside it, At has
    // to wrap each coordinate.
    const bool inside = y >= 0 && y < texture->GetHeight() && x >= 0 && x + count <= texture->GetWidth();
    for (int i = 0; i < count;) {
        if (coverage[i] != 255 || !inside) {
            const uint32_t pixel = texture->At(x + i, y);
            // Coverage doubles as the source alpha, which fits opaque texture pixels: 255 scaled
            // by the coverage is the coverage itself.
            if (coverage[i] != 0) target[i] = Over(target[i], ScalePixel(pixel, coverage[i]), coverage[i]);
            ++i;
            continue;
        }
        int end = i;
        while (end < count && coverage[end] == 255) ++end;
        std::memcpy(target + i, texture->Row(x + i, y), static_cast<size_t>(end - i) * 4);
        i = end;
    }
}

}  // namespace

ShapePainter::ShapePainter(HDC dc, const RECT& paintRect) : dc_(dc), paint_(paintRect) {
    if (dc != nullptr && !AttachToDib(dc)) MakeScratch(dc);
}

ShapePainter::~ShapePainter() {
    if (!scratchDc_ || clip_.empty()) return;
    // A scratch painter has exactly one clip rectangle, the box MakeScratch copied, and its
    // top-left corner is the scratch bitmap's (0, 0).
    const RECT& area = clip_.front();
    BitBlt(dc_, area.left, area.top, area.right - area.left, area.bottom - area.top, scratchDc_->Get(), 0, 0,
           SRCCOPY);
}

bool ShapePainter::AttachToDib(HDC dc) {
    DIBSECTION section{};
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns a
    // smaller size, and the constructor turns to MakeScratch.
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof section, &section) != sizeof section) return false;
    if (section.dsBm.bmBitsPixel != 32 || section.dsBm.bmBits == nullptr || GetMapMode(dc) != MM_TEXT) return false;
    pixels_.width = section.dsBm.bmWidth;
    pixels_.height = section.dsBm.bmHeight;
    pixels_.stride = section.dsBm.bmWidthBytes;
    pixels_.bits = static_cast<uint8_t*>(section.dsBm.bmBits);
    if (section.dsBmih.biHeight > 0) {  // bottom-up rows
        // Row 0 must be the top of the picture, which a bottom-up bitmap stores last. With 100
        // rows of 400 bytes, bits moves on by 39600 and the stride becomes -400.
        pixels_.bits += static_cast<ptrdiff_t>(pixels_.height - 1) * pixels_.stride;
        pixels_.stride = -pixels_.stride;
    }
    LPtoDP(dc, &pixels_.origin, 1);

    // What may be painted: the paint rectangle inside the bitmap and the
    // DC's clip, in device coordinates, then back in logical ones. The
    // region's rectangles cut to a rectangle keep their order in bands.
    RECT device = paint_;
    OffsetRect(&device, pixels_.origin.x, pixels_.origin.y);
    const RECT whole{0, 0, pixels_.width, pixels_.height};
    IntersectRect(&device, &device, &whole);
    auto addClip = [this, &device](const RECT& rect) {
        RECT logical{};
        if (!IntersectRect(&logical, &rect, &device)) return;
        OffsetRect(&logical, -pixels_.origin.x, -pixels_.origin.y);
        clip_.push_back(logical);
    };
    Wui::UIRegionHandle clip(CreateRectRgn(0, 0, 0, 0));
    RECT box{};
    // Only a result of 1 means that the DC has a clip region; otherwise the paint rectangle within
    // the bitmap is the whole clip.
    if (GetClipRgn(dc, clip.Get()) != 1) {
        addClip(device);
    } else if (GetRgnBox(clip.Get(), &box) == SIMPLEREGION) {
        addClip(box);
    } else {
        const std::vector<RECT> rects = Wui::CUIRenderer::GetRegionRects(clip.Get());
        // With no rectangles clip_ stays empty and Paint returns at once; returning true keeps the
        // constructor from making a scratch copy.
        if (rects.empty()) return true;
        for (const RECT& rect : rects) addClip(rect);
    }
    reach_ = RECT{-pixels_.origin.x, -pixels_.origin.y, pixels_.width - pixels_.origin.x,
                  pixels_.height - pixels_.origin.y};
    GdiFlush();  // the DIB's memory must hold everything drawn so far
    return true;
}

bool ShapePainter::MakeScratch(HDC dc) {
    RECT box{};
    if (GetClipBox(dc, &box) == ERROR || !IntersectRect(&box, &box, &paint_)) return false;
    BYTE* bits = nullptr;
    const int width = box.right - box.left, height = box.bottom - box.top;
    scratch_.Reset(Wui::CUIRenderer::CreateDib32(dc, width, -height, &bits));
    if (!scratch_) return false;
    scratchDc_ = std::make_unique<Wui::UIMemoryDc>(dc);
    // scratch_ has to outlive the DC it is selected into, which holds because it is declared
    // before scratchDc_ and so destroyed after it.
    scratchDc_->SelectBitmap(scratch_.Get());
    // The present picture is copied in first, because blending reads it and the destructor puts
    // back the whole box, uncovered pixels included.
    BitBlt(scratchDc_->Get(), 0, 0, width, height, dc, box.left, box.top, SRCCOPY);
    GdiFlush();
    pixels_.bits = bits;
    pixels_.width = width;
    pixels_.height = height;
    pixels_.stride = width * 4;
    // Logical box.left lands in column 0: with box.left at 40 the origin is -40, so x = 45 is
    // column 5.
    pixels_.origin = POINT{-box.left, -box.top};
    clip_.push_back(box);
    reach_ = box;
    return true;
}

void ShapePainter::Fill(const ShapeRaster& raster, DWORD color) {
    if ((color >> 24) == 0) return;
    const uint32_t source = color;
    Paint(raster, WriteColor, &source);
}

void ShapePainter::FillTexture(const ShapeRaster& raster, const ScreenTexture& texture) {
    Paint(raster, WriteTexture, &texture);
}

void ShapePainter::Paint(const ShapeRaster& raster, WriteRun write, const void* source) {
    if (clip_.empty() || pixels_.bits == nullptr) return;
    RECT bounds = clip_.front();
    // The raster is asked for the box around the whole clip, which may hold gaps between
    // rectangles; the loop below leaves those out.
    for (const RECT& rect : clip_) UnionRect(&bounds, &bounds, &rect);
    size_t band = 0;  // the region's rectangles come in bands from the top
    raster.Render(
        bounds,
        [&](int y, int left, int right, const uint8_t* coverage) {
            while (band < clip_.size() && clip_[band].bottom <= y) ++band;
            // Rows arrive from top to bottom, so band only moves forward, and the loop ends at the
            // first rectangle that starts below y.
            for (size_t i = band; i < clip_.size() && clip_[i].top <= y; ++i) {
                const RECT& rect = clip_[i];
                if (y >= rect.bottom) continue;
                const int from = std::max<int>(left, rect.left), to = std::min<int>(right, rect.right);
                if (from >= to) continue;
                uint32_t* target = pixels_.Row(y + pixels_.origin.y) + from + pixels_.origin.x;
                // The coverage pointer moves on by what was cut off at the left: a run from 10 to
                // 50 in a rectangle from 20 to 30 starts at its value 10 and writes 10 pixels.
                write(target, from, y, coverage + (from - left), to - from, source);
            }
        },
        reach_);
}
