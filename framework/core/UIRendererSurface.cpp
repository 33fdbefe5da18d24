// Surfaces, fills, lines, rectangles, clipping and the HSL tint of images.
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstring>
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

template <typename Function>
Function LookUpMsimg32(const char* name) {
    HMODULE module = GetModuleHandleW(L"msimg32.dll");
    return module != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                             : nullptr;
}

GradientFillFunction ResolveGradientFill() {
    static bool lookedUp = false;
    static GradientFillFunction function = nullptr;
    if (!lookedUp) {
        function = LookUpMsimg32<GradientFillFunction>("GradientFill");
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

}  // namespace

AlphaBlendFunction ResolveAlphaBlend() {
    static bool lookedUp = false;
    static AlphaBlendFunction function = nullptr;
    if (!lookedUp) {
        function = LookUpMsimg32<AlphaBlendFunction>("AlphaBlend");
        if (function == nullptr) function = &CUIRenderer::AlphaBlendFallback;
        lookedUp = true;
    }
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

void CUIRenderer::FillRect(HDC dc, const RECT& rect, DWORD color) {
    if (color < 0x01000000) return;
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
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen pen(ArgbColor(color), static_cast<Gdiplus::REAL>(width));
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(dashStyle));
    graphics.DrawRectangle(&pen, static_cast<INT>(rect.left), static_cast<INT>(rect.top), RectWidth(rect) - 1,
                           RectHeight(rect) - 1);
}

void CUIRenderer::DrawRoundRect(HDC dc, const RECT& rect, int width, int roundWidth, int /*roundHeight*/,
                                DWORD color, int dashStyle) {
    DrawRoundRectGdiPlus(dc, static_cast<float>(rect.left), static_cast<float>(rect.top),
                         static_cast<float>(RectWidth(rect) - 1), static_cast<float>(RectHeight(rect) - 1),
                         static_cast<float>(roundWidth / 2), static_cast<float>(width), color, false, 0, dashStyle);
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
