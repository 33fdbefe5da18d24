#include "app/shell/SelectionDrawing.h"

#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/shell/AppSettings.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace {

int ScaledAtLeastOne(Wui::CPaintManagerUI* manager, int value) {
    return manager ? std::max(1, manager->GetDpiScaler()->Scale(value)) : value;
}

// A handle's picture, premultiplied, on a transparent surface of its size.
struct HandlePicture {
    SIZE size{};
    DWORD color = 0;
    int ring = 0;
    Wui::UIBitmapHandle bitmap;
    std::unique_ptr<Wui::UIMemoryDc> dc;
};

bool DrawHandlePicture(HandlePicture& picture, HDC compatibleWith) {
    const SIZE size = picture.size;
    BYTE* bits = nullptr;
    picture.bitmap.Reset(Wui::CUIRenderer::CreateDib32(compatibleWith, size.cx, -size.cy, &bits));
    picture.dc = std::make_unique<Wui::UIMemoryDc>(compatibleWith);
    if (!picture.bitmap || !*picture.dc || !picture.dc->SelectBitmap(picture.bitmap.Get())) return false;
    Gdiplus::Bitmap surface(size.cx, size.cy, size.cx * 4, PixelFormat32bppPARGB, bits);
    Gdiplus::Graphics graphics(&surface);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::SolidBrush fill{Gdiplus::Color(picture.color)};
    const int ring = picture.ring;
    graphics.FillEllipse(&white, 0, 0, static_cast<INT>(size.cx), static_cast<INT>(size.cy));
    graphics.FillEllipse(&fill, ring, ring, static_cast<INT>(size.cx - 2 * ring), static_cast<INT>(size.cy - 2 * ring));
    return true;
}

// The pictures of the handles drawn so far (a few sizes and colours at
// most), each made once: a GDI+ surface costs far more than the few pixels
// of a handle, and a frame repaints eight of them at each step of a drag.
HDC FindHandlePicture(SIZE size, DWORD color, int ring, HDC compatibleWith) {
    constexpr size_t kKept = 8;
    static std::vector<HandlePicture> pictures;
    for (const HandlePicture& picture : pictures) {
        if (picture.size.cx == size.cx && picture.size.cy == size.cy && picture.color == color && picture.ring == ring) {
            return picture.dc->Get();
        }
    }
    if (pictures.size() >= kKept) pictures.erase(pictures.begin());
    HandlePicture picture;
    picture.size = size;
    picture.color = color;
    picture.ring = ring;
    if (!DrawHandlePicture(picture, compatibleWith)) return nullptr;
    pictures.push_back(std::move(picture));
    return pictures.back().dc->Get();
}

}  // namespace

int GetScaledLineWidth(Wui::CPaintManagerUI* manager) { return ScaledAtLeastOne(manager, 1); }

int GetHandleSize(Wui::CPaintManagerUI* manager) { return 2 * ScaledAtLeastOne(manager, 3) + 1; }

void DrawSelectionFrame(HDC dc, const RECT& rect, Wui::CPaintManagerUI* manager) {
    const int width = GetScaledLineWidth(manager);
    RECT frame = rect;
    InflateRect(&frame, width / 2, width / 2);
    Wui::CUIRenderer::DrawRect(dc, frame, width, GetSelectionFrameColor(), 0);
}

void DrawSelectionHandle(HDC dc, const RECT& rect, Wui::CPaintManagerUI* manager) {
    DrawRoundHandle(dc, rect, GetSelectionFrameColor(), GetScaledLineWidth(manager));
}

void DrawRoundHandle(HDC dc, const RECT& rect, DWORD color, int width) {
    // A handle outside the clip would not show.
    RECT clip{}, seen{};
    if ((color >> 24) == 0 || GetClipBox(dc, &clip) == NULLREGION || !IntersectRect(&seen, &clip, &rect)) return;
    const SIZE size{rect.right - rect.left, rect.bottom - rect.top};
    if (size.cx <= 0 || size.cy <= 0) return;
    int radius = size.cx / 2;
    radius = radius < 2 ? 1 : radius - 1;
    const int ring = std::min(radius, std::max(1, width));
    HDC picture = FindHandlePicture(size, color, ring, dc);
    if (picture == nullptr) return;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, rect.left, rect.top, size.cx, size.cy, picture, 0, 0, size.cx, size.cy, blend);
}

std::array<RECT, 4> SplitFrameBand(const RECT& rect, int n) {
    RECT inner = rect;
    InflateRect(&inner, -n, -n);
    if (inner.right <= inner.left || inner.bottom <= inner.top) return {rect, RECT{}, RECT{}, RECT{}};
    return {RECT{rect.left, rect.top, rect.right, inner.top}, RECT{rect.left, inner.bottom, rect.right, rect.bottom},
            RECT{rect.left, inner.top, inner.left, inner.bottom}, RECT{inner.right, inner.top, rect.right, inner.bottom}};
}
