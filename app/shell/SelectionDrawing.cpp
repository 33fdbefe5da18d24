#include "app/shell/SelectionDrawing.h"

#include <gdiplus.h>

#include <algorithm>

#include "app/shell/AppSettings.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace {

int ScaledAtLeastOne(Wui::CPaintManagerUI* manager, int value) {
    return manager ? std::max(1, manager->GetDpiScaler()->Scale(value)) : value;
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
    // A handle outside the clip would not show, and GDI+ costs much even
    // for nothing.
    RECT clip{}, seen{};
    if ((color >> 24) == 0 || GetClipBox(dc, &clip) == NULLREGION || !IntersectRect(&seen, &clip, &rect)) return;
    const int size = rect.right - rect.left;
    int radius = size / 2;
    radius = radius < 2 ? 1 : radius - 1;
    const int ring = std::min(radius, std::max(1, width));
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::SolidBrush fill{Gdiplus::Color(color)};
    graphics.FillEllipse(&white, static_cast<INT>(rect.left), static_cast<INT>(rect.top), size,
                         static_cast<INT>(rect.bottom - rect.top));
    graphics.FillEllipse(&fill, static_cast<INT>(rect.left + ring), static_cast<INT>(rect.top + ring), size - 2 * ring,
                         static_cast<INT>(rect.bottom - rect.top - 2 * ring));
}

std::array<RECT, 4> SplitFrameBand(const RECT& rect, int n) {
    RECT inner = rect;
    InflateRect(&inner, -n, -n);
    if (inner.right <= inner.left || inner.bottom <= inner.top) return {rect, RECT{}, RECT{}, RECT{}};
    return {RECT{rect.left, rect.top, rect.right, inner.top}, RECT{rect.left, inner.bottom, rect.right, rect.bottom},
            RECT{rect.left, inner.top, inner.left, inner.bottom}, RECT{inner.right, inner.top, rect.right, inner.bottom}};
}
