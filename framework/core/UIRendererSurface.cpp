// Surfaces, fills, lines, rectangles, clipping and the HSL tint of images.
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIGradientBands.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIRendererInternal.h"
#include "framework/core/UIResourceInfo.h"

namespace Wui {

namespace {

using GradientFillFunction = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

GradientFillFunction ResolveGradientFill() {
    static bool lookedUp = false;
    static GradientFillFunction function = nullptr;
    if (!lookedUp) {
        function = LookUpLoadedFunction<GradientFillFunction>(L"msimg32.dll", "GradientFill");
        lookedUp = true;
    }
    return function;
}

TRIVERTEX Vertex(LONG x, LONG y, DWORD color) {
    TRIVERTEX vertex{};
    vertex.x = x;
    vertex.y = y;
    vertex.Red = static_cast<COLOR16>(((color >> 16) & 0xFF) << 8);
    vertex.Green = static_cast<COLOR16>(((color >> 8) & 0xFF) << 8);
    vertex.Blue = static_cast<COLOR16>((color & 0xFF) << 8);
    vertex.Alpha = 0xFF00;
    return vertex;
}

void DrawGradientBands(HDC dc, const RECT& area, DWORD color1, DWORD color2, bool vertical, int steps) {
    const int extent = vertical ? RectHeight(area) : RectWidth(area);
    for (const UIGradientBand& band : LayoutGradientBands(extent, color1, color2, steps)) {
        const RECT rect = vertical ? RECT{area.left, area.bottom - band.nearOffset, area.right, area.bottom - band.farOffset}
                                   : RECT{area.right - band.nearOffset, area.top, area.right - band.farOffset, area.bottom};
        UIBrushHandle brush(CreateSolidBrush(ToColorRef(band.color)));
        ::FillRect(dc, &rect, brush.Get());
    }
}

Gdiplus::Color ArgbColor(DWORD color) { return Gdiplus::Color(static_cast<Gdiplus::ARGB>(color)); }

// A premultiplied top-down 32-bit surface that drawing routines compose in
// before AlphaBlend puts the result onto any DC (with its clip and mapping):
// far cheaper than GDI+ for fills, rectangle outlines and rounded outlines.
// One per process, grown on demand; used on the UI thread only.
class ScratchSurface {
public:
    static ScratchSurface& Get() {
        static ScratchSurface scratch;
        return scratch;
    }

    // Pixels of at least width x height, rows of `Stride()` pixels; null
    // when no surface can be made.
    uint32_t* Pixels(int width, int height) {
        if (width > width_ || height > height_) {
            dc_.reset();
            bitmap_.Reset();
            BYTE* bits = nullptr;
            const int newWidth = std::max(width, width_), newHeight = std::max(height, height_);
            bitmap_.Reset(CUIRenderer::CreateDib32(nullptr, newWidth, -newHeight, &bits));
            if (!bitmap_) return nullptr;
            dc_ = std::make_unique<UIMemoryDc>(nullptr);
            dc_->SelectBitmap(bitmap_.Get());
            bits_ = reinterpret_cast<uint32_t*>(bits);
            width_ = newWidth;
            height_ = newHeight;
        }
        GdiFlush();
        return bits_;
    }
    int Stride() const { return width_; }

    // Blends a source rect (stretched to the target rect) onto dc.
    void BlendOnto(HDC dc, const RECT& target, const RECT& source) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ResolveAlphaBlend()(dc, target.left, target.top, RectWidth(target), RectHeight(target), dc_->Get(),
                            source.left, source.top, RectWidth(source), RectHeight(source), blend);
    }

    // Copies a source rect (stretched to the target rect) onto dc, alpha
    // included: an opaque picture needs no blending.
    void CopyOnto(HDC dc, const RECT& target, const RECT& source) {
        StretchBlt(dc, target.left, target.top, RectWidth(target), RectHeight(target), dc_->Get(), source.left,
                   source.top, RectWidth(source), RectHeight(source), SRCCOPY);
    }

private:
    UIBitmapHandle bitmap_;  // before the DC, which must let go of it first
    std::unique_ptr<UIMemoryDc> dc_;
    uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

uint32_t Premultiply(uint32_t channel, uint32_t alpha) { return (channel * alpha + 127) / 255; }

uint32_t Premultiplied(DWORD color, uint32_t alpha) {
    return alpha << 24 | Premultiply((color >> 16) & 0xFF, alpha) << 16 | Premultiply((color >> 8) & 0xFF, alpha) << 8 |
           Premultiply(color & 0xFF, alpha);
}

// A fill is put on the DC a tile at a time, each blit as large as its part
// of the rect: a blit that stretches one pixel makes the platform first copy
// the whole rect into memory of its own, which it keeps.
constexpr int kFillTile = 256;

int FillTileWidth(const RECT& rect) { return std::min(RectWidth(rect), kFillTile); }
int FillTileHeight(const RECT& rect) { return std::min(RectHeight(rect), kFillTile); }

// Calls `fill` with each tile of the rect in turn (the last ones cut to
// it), as long as it answers true; false when a tile failed.
template <typename Fill>
bool ForEachFillTile(const RECT& rect, Fill fill) {
    const int tileWidth = FillTileWidth(rect), tileHeight = FillTileHeight(rect);
    for (LONG top = rect.top; top < rect.bottom; top += tileHeight) {
        for (LONG left = rect.left; left < rect.right; left += tileWidth) {
            const RECT part{left, top, std::min<LONG>(left + tileWidth, rect.right),
                            std::min<LONG>(top + tileHeight, rect.bottom)};
            if (!fill(part)) return false;
        }
    }
    return true;
}

// Source-over of one colour onto each rect; false when nothing could be drawn.
bool BlendColor(HDC dc, std::initializer_list<RECT> rects, DWORD color) {
    ScratchSurface& scratch = ScratchSurface::Get();
    int widest = 0, tallest = 0;
    for (const RECT& rect : rects) {
        widest = std::max(widest, FillTileWidth(rect));
        tallest = std::max(tallest, FillTileHeight(rect));
    }
    if (widest <= 0 || tallest <= 0) return true;
    if (scratch.Pixels(widest, tallest) == nullptr) return false;
    const uint32_t pixel = Premultiplied(color, color >> 24);
    for (const RECT& rect : rects) {
        const int tileWidth = FillTileWidth(rect), tileHeight = FillTileHeight(rect);
        if (tileWidth <= 0 || tileHeight <= 0) continue;
        uint32_t* pixels = scratch.Pixels(tileWidth, tileHeight);
        for (int y = 0; y < tileHeight; ++y) std::fill_n(pixels + y * scratch.Stride(), tileWidth, pixel);
        ForEachFillTile(rect, [&](const RECT& part) {
            const RECT tile{0, 0, RectWidth(part), RectHeight(part)};
            if ((color >> 24) == 0xFF) {
                scratch.CopyOnto(dc, part, tile);
            } else {
                scratch.BlendOnto(dc, part, tile);
            }
            return true;
        });
    }
    return true;
}

// The signed distance of a point (dx, dy from the centre) to the outline of
// a rounded rectangle of half the given size: negative inside.
float RoundRectDistance(float dx, float dy, float halfWidth, float halfHeight, float radius) {
    const float qx = std::fabs(dx) - (halfWidth - radius);
    const float qy = std::fabs(dy) - (halfHeight - radius);
    // Beside the corners one of the two is 0, where hypot gives the other.
    const float outside = qx > 0 && qy > 0 ? std::hypot(qx, qy) : std::max({qx, qy, 0.0f});
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The outline of a rounded rectangle, anti-aliased as GDI+ draws it with high
// quality: the pen is centred on the path and pixel centres lie on whole
// coordinates. A pixel's coverage is the pen's overlap with it across the
// path, from the signed distance of its centre to the path.
struct RoundRectStroke {
    float width, height, radius, penWidth;  // the path starts at (reach, reach) of the picture

    float Coverage(float px, float py) const {
        const float distance = RoundRectDistance(px - width / 2, py - height / 2, width / 2, height / 2, radius);
        return std::clamp(penWidth / 2 + 0.5f - std::fabs(distance), 0.0f, 1.0f);
    }

    // The outline is painted into a picture with the path's corner at
    // (reach, reach), (width + 2 reach + 1) pixels wide and high. These are
    // the parts of it that the outline can touch: the bands of the top and
    // bottom edges with their corners, and the straight sides between them.
    std::vector<RECT> Parts(int reach) const {
        const int pictureWidth = static_cast<int>(width) + 2 * reach + 1;
        const int pictureHeight = static_cast<int>(height) + 2 * reach + 1;
        const int band = std::min(static_cast<int>(std::ceil(radius)) + 2 * reach + 1, pictureHeight / 2);
        const int side = std::min(2 * reach + 1, pictureWidth / 2);
        return {RECT{0, 0, pictureWidth, band}, RECT{0, pictureHeight - band, pictureWidth, pictureHeight},
                RECT{0, band, side, pictureHeight - band},
                RECT{pictureWidth - side, band, pictureWidth, pictureHeight - band}};
    }

    // Paints those parts into `pixels` (rows of `stride`). The outline is
    // the same mirrored across either centre line, and so are the parts: a
    // pixel's value is worked out in the top left quarter only and put into
    // its mirror images as well.
    void Paint(uint32_t* pixels, int stride, int reach, const std::vector<RECT>& parts, DWORD color) const {
        const uint32_t alpha = color >> 24;
        const LONG lastColumn = static_cast<LONG>(width) + 2 * reach, lastRow = static_cast<LONG>(height) + 2 * reach;
        for (const RECT& part : parts) {
            for (LONG row = part.top; row < part.bottom && row <= lastRow - row; ++row) {
                uint32_t* line = pixels + static_cast<size_t>(row) * stride;
                uint32_t* mirrorLine = pixels + static_cast<size_t>(lastRow - row) * stride;
                for (LONG column = part.left; column < part.right && column <= lastColumn - column; ++column) {
                    const float coverage = Coverage(static_cast<float>(column - reach), static_cast<float>(row - reach));
                    const uint32_t value = Premultiplied(color, static_cast<uint32_t>(alpha * coverage + 0.5f));
                    line[column] = line[lastColumn - column] = value;
                    mirrorLine[column] = mirrorLine[lastColumn - column] = value;
                }
            }
        }
    }
};

// Paints the outline of a rounded rectangle (path from the rect's left and
// top, one pixel smaller than it) in the scratch surface and blends it onto
// the DC; false when nothing could be drawn.
bool StrokeRoundRect(HDC dc, const RECT& rect, int penWidth, int radius, DWORD color) {
    const float w = static_cast<float>(RectWidth(rect) - 1), h = static_cast<float>(RectHeight(rect) - 1);
    if (w < 0 || h < 0) return false;
    const RoundRectStroke stroke{w, h, std::min(static_cast<float>(radius), std::min(w, h) / 2),
                                 static_cast<float>(penWidth)};
    const int reach = penWidth / 2 + 1;
    ScratchSurface& scratch = ScratchSurface::Get();
    uint32_t* pixels = scratch.Pixels(RectWidth(rect) + 2 * reach, RectHeight(rect) + 2 * reach);
    if (pixels == nullptr) return false;
    const std::vector<RECT> parts = stroke.Parts(reach);
    stroke.Paint(pixels, scratch.Stride(), reach, parts, color);
    for (const RECT& part : parts) {
        if (IsRectEmpty(&part)) continue;
        RECT target = part;
        OffsetRect(&target, rect.left - reach, rect.top - reach);
        scratch.BlendOnto(dc, target, part);
    }
    return true;
}

// The part of a rounded rectangle (`rect`, corners of `radius`) that lies
// in `part`, anti-aliased as GDI+ fills it with pixel centres on half
// coordinates (the straight edges stay sharp): a pixel takes as much of the
// colour as its centre lies inside the outline, up to half a pixel. Painted
// into the scratch surface, then blended onto the DC.
bool FillRoundRectPart(HDC dc, const RECT& rect, float radius, DWORD color, const RECT& part) {
    ScratchSurface& scratch = ScratchSurface::Get();
    uint32_t* pixels = scratch.Pixels(RectWidth(part), RectHeight(part));
    if (pixels == nullptr) return false;
    const float halfWidth = RectWidth(rect) / 2.0f, halfHeight = RectHeight(rect) / 2.0f;
    const float centreX = rect.left + halfWidth, centreY = rect.top + halfHeight;
    const uint32_t alpha = color >> 24;
    for (LONG y = part.top; y < part.bottom; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y - part.top) * scratch.Stride();
        for (LONG x = part.left; x < part.right; ++x) {
            const float distance = RoundRectDistance(x + 0.5f - centreX, y + 0.5f - centreY, halfWidth, halfHeight, radius);
            const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
            row[x - part.left] = Premultiplied(color, static_cast<uint32_t>(alpha * coverage + 0.5f));
        }
    }
    scratch.BlendOnto(dc, part, RECT{0, 0, RectWidth(part), RectHeight(part)});
    return true;
}

}  // namespace

// Looked up once, by whichever thread draws first (workers draw too).
AlphaBlendFunction ResolveAlphaBlend() {
    static const AlphaBlendFunction function = [] {
        const auto loaded = LookUpLoadedFunction<AlphaBlendFunction>(L"msimg32.dll", "AlphaBlend");
        return loaded != nullptr ? loaded : &CUIRenderer::AlphaBlendFallback;
    }();
    return function;
}

std::vector<UIGradientBand> LayoutGradientBands(int extent, DWORD color1, DWORD color2, int steps) {
    const int shift = steps >= 64 ? 6 : steps >= 32 ? 5 : steps >= 16 ? 4 : steps >= 8 ? 3 : steps >= 4 ? 2 : 1;
    const int count = 1 << shift;
    std::vector<UIGradientBand> bands;
    for (int i = 0; i < count; ++i) {
        const int farOffset = (i * extent) >> shift;
        const int nearOffset = ((i + 1) * extent) >> shift;
        if (nearOffset == farOffset) continue;
        DWORD color = 0;
        for (int channel = 0; channel < 24; channel += 8) {
            const DWORD value = ((count - i) * ((color2 >> channel) & 0xFF) + i * ((color1 >> channel) & 0xFF)) >> shift;
            color |= value << channel;
        }
        bands.push_back({nearOffset, farOffset, color});
    }
    return bands;
}

UIClipRecord::~UIClipRecord() {
    if (savedRegion != nullptr) DeleteObject(savedRegion);
    if (ownRegion != nullptr) DeleteObject(ownRegion);
}

HBITMAP CUIRenderer::CreateDib32(HDC dc, int width, int height, BYTE** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bits != nullptr) *bits = bitmap != nullptr ? static_cast<BYTE*>(pixels) : nullptr;
    return bitmap;
}

void CUIRenderer::TouchPages(void* memory, size_t size, const std::function<bool()>& worthIt) {
    constexpr size_t kPagesPerAsk = 32;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    BYTE* bytes = static_cast<BYTE*>(memory);
    for (size_t offset = 0, page = 0; offset < size; offset += system.dwPageSize, ++page) {
        if (page % kPagesPerAsk == 0 && !worthIt()) return;
        // A write that adds nothing, in one step: a thread writing the
        // page meanwhile keeps what it wrote.
        InterlockedExchangeAdd(reinterpret_cast<volatile LONG*>(bytes + offset), 0);
    }
}

std::vector<RECT> CUIRenderer::GetRegionRects(HRGN region) {
    const DWORD size = region != nullptr ? GetRegionData(region, 0, nullptr) : 0;
    if (size < sizeof(RGNDATAHEADER)) return {};
    std::vector<BYTE> data(size);
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (GetRegionData(region, size, header) != size) return {};
    const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
    return std::vector<RECT>(first, first + header->rdh.nCount);
}

void CUIRenderer::FillRect(HDC dc, const RECT& rect, DWORD color) {
    if (color < 0x01000000) return;
    if (BlendColor(dc, {rect}, color)) return;
    Gdiplus::Graphics graphics(dc);
    Gdiplus::SolidBrush brush(ArgbColor(color));
    graphics.FillRectangle(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top), RectWidth(rect),
                           RectHeight(rect));
}

void CUIRenderer::GradientFill(HDC dc, const RECT& rect, DWORD color1, DWORD color2, bool vertical, int steps) {
    const AlphaBlendFunction alphaBlend = ResolveAlphaBlend();
    const GradientFillFunction gradientFill = ResolveGradientFill();
    const BYTE alpha = static_cast<BYTE>(((color1 >> 24) + (color2 >> 24)) / 2);
    const int width = RectWidth(rect), height = RectHeight(rect);
    if (alpha == 0 || width <= 0 || height <= 0) return;

    // A translucent gradient is drawn off-screen and blended on. The bitmap
    // is declared first so the DC lets go of it before it is deleted.
    HDC target = dc;
    RECT area = rect;
    UIBitmapHandle bitmap;
    std::optional<UIMemoryDc> memory;
    BYTE* bits = nullptr;
    if (alpha < 255) {
        memory.emplace(dc);
        bitmap.Reset(CreateDib32(dc, width, height, &bits));
        if (!*memory || !bitmap) return;
        memory->SelectBitmap(bitmap.Get());
        target = memory->Get();
        area = RECT{0, 0, width, height};
    }
    if (gradientFill != nullptr) {
        TRIVERTEX vertices[2] = {Vertex(area.left, area.top, color1), Vertex(area.right, area.bottom, color2)};
        GRADIENT_RECT gradient{0, 1};
        gradientFill(target, vertices, 2, &gradient, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    } else {
        DrawGradientBands(target, area, color1, color2, vertical, steps);
    }
    if (alpha < 255) {
        // The gradient itself is opaque; GDI leaves the alpha bytes of the
        // surface at 0, which the per-pixel blend would read as "invisible".
        GdiFlush();
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) bits[4 * i + 3] = 0xFF;
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
        alphaBlend(dc, rect.left, rect.top, width, height, target, 0, 0, width, height, blend);
    }
}

void CUIRenderer::DrawLine(HDC dc, const RECT& rect, int width, DWORD color, int penStyle) {
    LOGPEN logPen{static_cast<UINT>(penStyle), POINT{width, 0}, ToColorRef(color)};
    UIPenHandle pen(CreatePenIndirect(&logPen));
    UISelection selection(dc, pen.Get());
    MoveToEx(dc, rect.left, rect.top, nullptr);
    LineTo(dc, rect.right, rect.bottom);
}

void CUIRenderer::DrawRect(HDC dc, const RECT& rect, int width, DWORD color, int dashStyle) {
    if (dashStyle == 0 && width >= 1 && color >= 0x01000000) {
        // A solid outline of `width` pixels inside the rect: four bands that
        // do not overlap, so a translucent colour blends once everywhere.
        RECT top{rect.left, rect.top, rect.right, std::min<LONG>(rect.top + width, rect.bottom)};
        RECT bottom{rect.left, std::max<LONG>(rect.bottom - width, top.bottom), rect.right, rect.bottom};
        RECT left{rect.left, top.bottom, std::min<LONG>(rect.left + width, rect.right), bottom.top};
        RECT right{std::max<LONG>(rect.right - width, left.right), top.bottom, rect.right, bottom.top};
        if (BlendColor(dc, {top, bottom, left, right}, color)) return;
    }
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen pen(ArgbColor(color), static_cast<Gdiplus::REAL>(width));
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(dashStyle));
    graphics.DrawRectangle(&pen, static_cast<INT>(rect.left), static_cast<INT>(rect.top), RectWidth(rect) - 1,
                           RectHeight(rect) - 1);
}

void CUIRenderer::DrawRoundRect(HDC dc, const RECT& rect, int width, int roundWidth, int /*roundHeight*/,
                                DWORD color, int dashStyle) {
    if (color < 0x01000000) return;
    if (dashStyle == 0 && width >= 1 && StrokeRoundRect(dc, rect, width, roundWidth / 2, color)) return;
    DrawRoundRectGdiPlus(dc, static_cast<float>(rect.left), static_cast<float>(rect.top),
                         static_cast<float>(RectWidth(rect) - 1), static_cast<float>(RectHeight(rect) - 1),
                         static_cast<float>(roundWidth / 2), static_cast<float>(width), color, false, 0, dashStyle);
}

bool CUIRenderer::FillRoundRect(HDC dc, const RECT& rect, float radius, DWORD color, const RECT& within) {
    RECT drawn{};
    if (!IntersectRect(&drawn, &rect, &within)) return true;
    radius = std::clamp(radius, 0.0f, std::min(RectWidth(rect), RectHeight(rect)) / 2.0f);
    return ForEachFillTile(drawn, [&](const RECT& part) { return FillRoundRectPart(dc, rect, radius, color, part); });
}

void CUIRenderer::DrawRoundRectGdiPlus(HDC dc, float x, float y, float width, float height, float radius,
                                       float penWidth, DWORD color, bool fill, DWORD fillColor, int dashStyle) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    const float r = radius, d = 2 * radius;
    Gdiplus::GraphicsPath path;
    path.AddLine(x + r, y, x + width - r, y);
    path.AddArc(x + width - d, y, d, d, 270, 90);
    path.AddLine(x + width, y + r, x + width, y + height - r);
    path.AddArc(x + width - d, y + height - d, d, d, 0, 90);
    path.AddLine(x + width - r, y + height, x + r, y + height);
    path.AddArc(x, y + height - d, d, d, 90, 90);
    path.AddLine(x, y + height - r, x, y + r);
    path.AddArc(x, y, d, d, 180, 90);
    Gdiplus::Pen pen(ArgbColor(color), penWidth);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(dashStyle));
    graphics.DrawPath(&pen, &path);
    if (fill) {
        Gdiplus::SolidBrush brush(ArgbColor(fillColor >= 0x01000000 ? fillColor : color));
        graphics.FillPath(&brush, &path);
    }
}

namespace {

// Saves the DC's clip into the record and intersects `own` into it; the
// record takes both regions.
void BeginClip(HDC dc, const RECT& rect, HRGN own, UIClipRecord& clip) {
    RECT box{};
    GetClipBox(dc, &box);
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(dc, saved) != 1) SetRectRgn(saved, box.left, box.top, box.right, box.bottom);
    ExtSelectClipRgn(dc, own, RGN_AND);
    if (clip.savedRegion != nullptr) DeleteObject(clip.savedRegion);
    if (clip.ownRegion != nullptr) DeleteObject(clip.ownRegion);
    clip.rect = rect;
    clip.savedRegion = saved;
    clip.ownRegion = own;
    clip.dc = dc;
}

}  // namespace

void CUIRenderer::BeginRectClip(HDC dc, const RECT& rect, UIClipRecord& clip) {
    BeginClip(dc, rect, CreateRectRgnIndirect(&rect), clip);
}

void CUIRenderer::BeginRoundRectClip(HDC dc, const RECT& clipRect, const RECT& shapeRect, int roundWidth,
                                     int roundHeight, UIClipRecord& clip) {
    // The shape limits the clip also where its corners are square.
    HRGN own = CreateRectRgnIndirect(&clipRect);
    UIRegionHandle round(CreateRoundRectRgn(shapeRect.left, shapeRect.top, shapeRect.right + 1, shapeRect.bottom + 1,
                                            roundWidth, roundHeight));
    CombineRgn(own, own, round.Get(), RGN_AND);
    BeginClip(dc, clipRect, own, clip);
}

void CUIRenderer::UseSavedClip(HDC dc, const UIClipRecord& clip) { SelectClipRgn(dc, clip.savedRegion); }

void CUIRenderer::UseOwnClip(HDC dc, const UIClipRecord& clip) { SelectClipRgn(dc, clip.ownRegion); }

void CUIRenderer::EndClip(UIClipRecord& clip) {
    if (clip.dc != nullptr) SelectClipRgn(clip.dc, clip.savedRegion);
    if (clip.savedRegion != nullptr) DeleteObject(clip.savedRegion);
    if (clip.ownRegion != nullptr) DeleteObject(clip.ownRegion);
    clip.savedRegion = clip.ownRegion = nullptr;
}

BOOL CUIRenderer::AlphaBlendFallback(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                                     int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    // A negative height would make a top-down surface instead of failing.
    if (width <= 0 || height <= 0) return FALSE;
    BYTE* sourceBits = nullptr;
    BYTE* destBits = nullptr;
    UIBitmapHandle sourceBitmap(CreateDib32(dest, width, height, &sourceBits));
    UIBitmapHandle destBitmap(CreateDib32(dest, width, height, &destBits));
    if (!sourceBitmap || !destBitmap) return FALSE;
    // The DCs come after the bitmaps so they let go of them before the
    // bitmaps are deleted.
    UIMemoryDc sourceCopy(dest), destCopy(dest);
    if (!sourceCopy || !destCopy) return FALSE;
    sourceCopy.SelectBitmap(sourceBitmap.Get());
    destCopy.SelectBitmap(destBitmap.Get());
    StretchBlt(sourceCopy.Get(), 0, 0, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY);
    BitBlt(destCopy.Get(), 0, 0, width, height, dest, x, y, SRCCOPY);
    GdiFlush();
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        BYTE* s = sourceBits + 4 * i;
        BYTE* d = destBits + 4 * i;
        // The source is premultiplied: its colour is scaled by the constant
        // alpha only, the destination by what the source leaves uncovered.
        const double constant = blend.SourceConstantAlpha / 255.0;
        const double factor = constant * s[3] / 255.0;
        for (int channel = 0; channel < 4; ++channel) {
            // A source that is not truly premultiplied must not wrap around.
            d[channel] = static_cast<BYTE>(std::min(255.0, d[channel] * (1 - factor) + s[channel] * constant));
        }
    }
    BitBlt(dest, x, y, width, height, destCopy.Get(), 0, 0, SRCCOPY);
    return TRUE;
}

void CUIRenderer::AdjustImageHsl(bool enabled, UIImageRecord* image, short hue, short saturation,
                                 short lightness) {
    if (image == nullptr || !image->keepHsl || !image->bitmap || image->pixels == nullptr || !image->hslSource) {
        return;
    }
    GdiFlush();
    const size_t count = static_cast<size_t>(image->width) * image->height;
    if (!enabled || (hue == 180 && saturation == 100 && lightness == 100)) {
        std::memcpy(image->pixels, image->hslSource.get(), count * 4);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        DWORD original;
        std::memcpy(&original, image->hslSource.get() + 4 * i, 4);
        const DWORD tinted = AdjustColorHsl(original, hue, saturation, lightness);
        BYTE* pixel = image->pixels + 4 * i;
        pixel[0] = static_cast<BYTE>(tinted);
        pixel[1] = static_cast<BYTE>(tinted >> 8);
        pixel[2] = static_cast<BYTE>(tinted >> 16);
    }
}

namespace {

// Paints the tree below `control` (none: nothing) as it lies in the window
// and copies `rect` of it into a new 32-bit bitmap.
HBITMAP RenderTree(CPaintManagerUI* manager, CControlUI* control, const RECT& rect, CControlUI* stop,
                   DWORD backgroundColor) {
    const int width = RectWidth(rect);
    const int height = RectHeight(rect);
    if (width <= 0 || height <= 0 || rect.right <= 0 || rect.bottom <= 0) return nullptr;
    HDC paintDc = manager->GetPaintContext();
    HDC screen = paintDc == nullptr ? GetDC(nullptr) : nullptr;
    HDC reference = paintDc != nullptr ? paintDc : screen;
    HBITMAP result = nullptr;
    {
        UIBitmapHandle canvasBitmap(CreateCompatibleBitmap(reference, rect.right, rect.bottom));
        UIMemoryDc canvas(reference);
        BYTE* bits = nullptr;
        UIBitmapHandle picture(CUIRenderer::CreateDib32(reference, width, height, &bits));
        UIMemoryDc copy(reference);
        if (canvasBitmap && canvas && picture && copy) {
            canvas.SelectBitmap(canvasBitmap.Get());
            if (control != nullptr) control->Paint(canvas.Get(), rect, stop);
            copy.SelectBitmap(picture.Get());
            BitBlt(copy.Get(), 0, 0, width, height, canvas.Get(), rect.left, rect.top, SRCCOPY);
            CUIRenderer::FillRect(copy.Get(), RECT{0, 0, width, height}, backgroundColor);
            GdiFlush();
            result = picture.Release();  // still selected into `copy` until the end of this scope
        }
    }
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return result;
}

}  // namespace

HBITMAP CUIRenderer::RenderRootToBitmap(CPaintManagerUI* manager, CControlUI* control, const RECT& rect,
                                        DWORD backgroundColor) {
    if (manager == nullptr || control == nullptr) return nullptr;
    return RenderTree(manager, control, rect, nullptr, backgroundColor);
}

HBITMAP CUIRenderer::RenderControlToBitmap(CPaintManagerUI* manager, const RECT& rect, CControlUI* stop,
                                           DWORD backgroundColor) {
    if (manager == nullptr) return nullptr;
    return RenderTree(manager, manager->GetRoot(), rect, stop, backgroundColor);
}

}  // namespace Wui
