/*
 * Draws a rounded colour square and turns a press and release inside it into a "click"
 * notification. The control never selects itself: the owner reacts to the click and calls
 * SetSelected and SetColor, which repaint only on a real change. PaintContent derives its measures
 * from the smaller side, divided into 24 units. The rainbow ring is computed pixel by pixel, so it
 * is cached and rebuilt only for another side length.
 */
#include "editor/color/CustomColorUI.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/color/ColorConversion.h"
#include "editor/color/ColorDrawing.h"
#include "framework/core/UIPaintManager.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Signed distance from p to the edge of a box of half extent `half` whose
// corners are rounded by `radius`; negative inside.
float RoundBoxDistance(float px, float py, float half, float radius) {
    // With half 10 and radius 4, the point (10, 0) gives qx 4 and qy -6, so the distance is 4 + 0
    // - 4 = 0, on the edge; the centre gives 0 - 6 - 4 = -10.
    const float qx = std::fabs(px) - half + radius;
    const float qy = std::fabs(py) - half + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

uint32_t RingPixel(int column, int row, int side) {
    const float centre = static_cast<float>(side) / 2;
    const float unit = static_cast<float>(side) / 24;
    // The band reaches inward from the edge and is at least 2 pixels wide. For side 24 halfBand is
    // 1.1, so coverage is 1.6 - |distance + 1.1|: full in the middle of the band, 0.5 on the edge
    // and 0 half a pixel outside, which gives a soft border without GDI+.
    const float halfBand = std::max(2.0f, 2.2f * unit) / 2;
    const float px = static_cast<float>(column) + 0.5f - centre;
    const float py = static_cast<float>(row) + 0.5f - centre;
    const float distance = RoundBoxDistance(px, py, centre - 0.5f, 4 * unit);
    const float coverage = 0.5f - (std::fabs(distance + halfBand) - halfBand);
    if (coverage <= 0) return 0;
    const auto alpha = static_cast<uint32_t>(std::min(coverage, 1.0f) * 255 + 0.5f);
    // The angle is turned so that the top of the ring gets hue 100 and the right side 10. The
    // result runs from -170 to 190, so HsvDegreesToRgb must cope with negative degrees.
    const float hue = (0.25f - (std::atan2(py, px) + kPi) / (2 * kPi)) * 360 + 100;
    const RgbBytes rgb = HsvDegreesToRgb(hue, 1, 1);
    return alpha << 24 | static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 | rgb.b;
}

}  // namespace

CCustomColorUI::~CCustomColorUI() = default;

const wchar_t* CCustomColorUI::GetClassName() const { return L"CustomColor"; }

void* CCustomColorUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"CustomColor") == 0) return this;
    return CControlUI::GetInterfaceByName(name);
}

UINT CCustomColorUI::GetInputFlags() const { return CControlUI::GetInputFlags() | Wui::kInputSetCursor; }

void CCustomColorUI::SetPos(const RECT& rect, bool invalidate) {
    const RECT& old = GetPos();
    const auto smallerSide = [](const RECT& r) { return std::min(r.right - r.left, r.bottom - r.top); };
    // A pure move keeps the ring. The comparison must precede the base call, which may overwrite
    // the rectangle that old refers to.
    if (smallerSide(old) != smallerSide(rect)) {
        ring_.reset();
        ringSide_ = 0;
    }
    CControlUI::SetPos(rect, invalidate);
}

void CCustomColorUI::SetColor(uint32_t argb) {
    // Normalising before the comparison makes 0x00D84A2F equal to a stored 0xFFD84A2F, so setting
    // it again causes no repaint.
    argb = WithOpaqueAlpha(argb);
    if (argb == color_) return;
    color_ = argb;
    Invalidate();
}

void CCustomColorUI::SetSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    Invalidate();
}

void CCustomColorUI::HandleEvent(Wui::UIEventRecord& event) {
    switch (event.type) {
        case Wui::UIEventType::SetCursor:
            if (!IsEnabled()) break;
            ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return;
        case Wui::UIEventType::ButtonDown:
            pressed_ = true;
            return;
        case Wui::UIEventType::ButtonUp: {
            const bool wasPressed = pressed_;
            // Cleared before the notification, so the control is already at rest when the owner's
            // handler runs. A release outside also ends the press, but sends nothing.
            pressed_ = false;
            if (wasPressed && GetManager() != nullptr && PtInRect(&GetPos(), event.mouse)) {
                GetManager()->SendNotify(this, L"click");
            }
            return;
        }
        default:
            break;
    }
    CControlUI::HandleEvent(event);
}

// The control keeps ownership: the pointer is good only until the side changes or another side is
// asked for.
Gdiplus::Bitmap* CCustomColorUI::GetRingBitmap(int side) {
    if (side <= 0) return nullptr;
    if (ring_ && side == ringSide_) return ring_.get();
    ring_ = MakeArgbBitmap(side, side, [side](int column, int row) { return RingPixel(column, row, side); });
    ringSide_ = ring_ ? side : 0;
    return ring_.get();
}

bool CCustomColorUI::PaintContent(HDC dc, const RECT&, Wui::CControlUI*) {
    const RECT& place = GetPos();
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    if (width <= 0 || height <= 0) return true;
    const auto side = static_cast<float>(std::min(width, height));
    const float x = static_cast<float>(place.left) + (static_cast<float>(width) - side) / 2;
    const float y = static_cast<float>(place.top) + (static_cast<float>(height) - side) / 2;
    const float unit = side / 24;

    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    if (selected_) {
        Gdiplus::GraphicsPath backing;
        AddRoundRectPath(backing, x, y, side, side, 4 * unit);
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        graphics.FillPath(&white, &backing);
        if (Gdiplus::Bitmap* ring = GetRingBitmap(static_cast<int>(side + 0.5f))) {
            graphics.DrawImage(ring, Gdiplus::RectF(x, y, side, side));
        }
    }

    // For a side of 48 a unit is 2: selected, the inset is 9 and the square 30 wide, leaving a
    // white gap inside the ring; otherwise they are 8 and 32.
    const float inset = (selected_ ? 4.5f : 4.0f) * unit;
    const Gdiplus::RectF inner(x + inset, y + inset, side - 2 * inset, side - 2 * inset);
    Gdiplus::GraphicsPath square;
    AddRoundRectPath(square, inner.X, inner.Y, inner.Width, inner.Height, (selected_ ? 2.5f : 2.0f) * unit);
    if ((color_ >> 24) != 0xFF) {
        // The clip is needed only for the checkerboard. It is lifted before the fill because GDI+
        // does not antialias clip edges, while FillPath does smooth its own.
        const Gdiplus::GraphicsState unclipped = graphics.Save();
        graphics.SetClip(&square, Gdiplus::CombineModeIntersect);
        FillCheckerboard(graphics, inner, std::max(3.0f, 4 * unit));
        graphics.Restore(unclipped);
    }
    Gdiplus::SolidBrush fill{Gdiplus::Color(color_)};
    graphics.FillPath(&fill, &square);
    const uint32_t r = (color_ >> 16) & 0xFF, g = (color_ >> 8) & 0xFF, b = color_ & 0xFF;
    // A nearly white square would vanish on a white ground, so it gets a grey outline once all
    // three channels are 236 or more.
    if (r > 235 && g > 235 && b > 235) {
        Gdiplus::Pen outline(Gdiplus::Color(0xFFC0C0C0), std::max(1.0f, unit));
        graphics.DrawPath(&outline, &square);
    }
    return true;
}
