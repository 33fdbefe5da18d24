#include "editor/color/ColorDrawing.h"

#include <algorithm>

void AddRoundRectPath(Gdiplus::GraphicsPath& path, float x, float y, float width, float height, float radius) {
    radius = std::min({radius, width / 2, height / 2});
    if (radius <= 0) {
        path.AddRectangle(Gdiplus::RectF(x, y, width, height));
        return;
    }
    const float diameter = 2 * radius;
    path.AddArc(x, y, diameter, diameter, 180, 90);
    path.AddArc(x + width - diameter, y, diameter, diameter, 270, 90);
    path.AddArc(x + width - diameter, y + height - diameter, diameter, diameter, 0, 90);
    path.AddArc(x, y + height - diameter, diameter, diameter, 90, 90);
    path.CloseFigure();
}

void FillCheckerboard(Gdiplus::Graphics& graphics, const Gdiplus::RectF& area, float cell) {
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::SolidBrush grey(Gdiplus::Color(0xFFD6D6D6));
    int row = 0;
    for (float y = area.Y; y < area.GetBottom(); y += cell, ++row) {
        int column = 0;
        for (float x = area.X; x < area.GetRight(); x += cell, ++column) {
            graphics.FillRectangle((row + column) % 2 == 0 ? &white : &grey, x, y, cell, cell);
        }
    }
}
