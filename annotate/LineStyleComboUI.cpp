/*
 * Draws a line style as a sample instead of a text, for the drop-down's closed box and for its
 * rows. LineStyleSegments works out the horizontal pieces as plain numbers, and
 * DrawLineStyleSample fills each one as a thin rectangle. PaintText and PaintContent only choose
 * the area and the style before handing over to it. Both scale their margins by the paint
 * manager's DPI, so without a manager no sample is drawn.
 */
#include "annotate/LineStyleComboUI.h"

#include <algorithm>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"

namespace {

constexpr uint32_t kSampleColor = 0xFF1F2329;

// The floor of 1 also keeps the step of the dash loop positive, so that loop ends at any scale.
int ScaleLength(int length, int scalePercent) { return std::max(1, MulDiv(length, scalePercent, 100)); }

}  // namespace

std::vector<LineSegment> LineStyleSegments(int left, int right, int style, int scalePercent) {
    std::vector<LineSegment> segments;
    if (right <= left) return segments;
    if (style != 1 && style != 2) {
        segments.push_back({left, right});
        return segments;
    }
    const int dash = ScaleLength(style == 1 ? 7 : 2, scalePercent);
    const int gap = ScaleLength(style == 1 ? 5 : 3, scalePercent);
    // The last dash is cut at the right edge: 0 to 30 in style 1 at 100 percent gives 0-7, 12-19
    // and 24-30.
    for (int x = left; x < right; x += dash + gap) segments.push_back({x, std::min(x + dash, right)});
    return segments;
}

void DrawLineStyleSample(HDC dc, Wui::CPaintManagerUI* manager, const RECT& rect, int style, uint32_t argb) {
    if (manager == nullptr || rect.right <= rect.left) return;
    const int scale = manager->GetDpiScaler()->GetScale();
    const int thickness = ScaleLength(2, scale);
    const int top = (rect.top + rect.bottom) / 2 - thickness / 2;
    Wui::UIBrushHandle brush(CreateSolidBrush(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF)));
    for (const LineSegment& segment : LineStyleSegments(rect.left, rect.right, style, scale)) {
        const RECT piece{segment.left, top, segment.right, top + thickness};
        FillRect(dc, &piece, brush.Get());
    }
}

void CLineStyleComboUI::PaintText(HDC dc) {
    Wui::CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return;
    const Wui::CUIDpi* dpi = manager->GetDpiScaler();
    RECT area = GetPos();
    area.left += dpi->Scale(6);
    area.right -= dpi->Scale(22);
    // With no row selected the index is negative, and the box shows the solid line.
    DrawLineStyleSample(dc, manager, area, std::max(GetSelectedIndex(), 0), kSampleColor);
}

bool CLineStyleElementUI::PaintContent(HDC dc, const RECT&, Wui::CControlUI*) {
    DrawItemBackground(dc, GetPos());
    Wui::CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return true;
    RECT area = GetPos();
    InflateRect(&area, -manager->GetDpiScaler()->Scale(8), 0);
    DrawLineStyleSample(dc, manager, area, style_, kSampleColor);
    return true;
}
