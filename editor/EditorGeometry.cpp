/*
 * Turns a canvas, an image size and a zoom into the rectangles and scales the editor lays out
 * with. A requested zoom is bounded against the fit scale, turned into a stage of whole pixels,
 * and the real scale of each axis is then derived back from those pixels, so that mapping follows
 * the rounded stage and not the zoom. Nothing here keeps state between calls.
 */
#include "editor/EditorGeometry.h"

#include <algorithm>
#include <cwchar>

double FitScale(const RECT& canvas, SIZE image, int margin) {
    if (image.cx <= 0 || image.cy <= 0) return 1.0;
    const int roomX = canvas.right - canvas.left - 2 * margin;
    const int roomY = canvas.bottom - canvas.top - 2 * margin;
    if (roomX <= 0 || roomY <= 0) return 1.0;
    const double fit =
        std::min(static_cast<double>(roomX) / image.cx, static_cast<double>(roomY) / image.cy);
    // The floor is applied last and beats the fit: 800 pixels of room for a 20000-pixel image give
    // 0.04, raised to 0.05, so that image overhangs.
    return std::max(kMinFitScale, std::min(1.0, fit));
}

double ClampZoom(double zoom, double fitScale) {
    return std::max(std::min(kMinCommandZoom, fitScale), std::min(kMaxZoom, zoom));
}

RECT StageRectFor(const RECT& canvas, SIZE image, double zoom) {
    // Adding 0.5 rounds to the nearest pixel: 333 at zoom 0.5 gives 167. A side of 4 at 0.1 would
    // round to 0 and is kept at 1.
    const int width = std::max(1, static_cast<int>(image.cx * zoom + 0.5));
    const int height = std::max(1, static_cast<int>(image.cy * zoom + 0.5));
    const int left = canvas.left + (canvas.right - canvas.left - width) / 2;
    const int top = canvas.top + (canvas.bottom - canvas.top - height) / 2;
    return RECT{left, top, left + width, top + height};
}

std::wstring ZoomLabelText(double zoom) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%d%%", static_cast<int>(zoom * 100 + 0.5));
    return text;
}

StageView ViewOfStage(const RECT& stage, SIZE image) {
    StageView view;
    view.origin = POINT{stage.left, stage.top};
    if (image.cx > 0 && image.cy > 0) {
        view.scaleX = static_cast<double>(stage.right - stage.left) / image.cx;
        view.scaleY = static_cast<double>(stage.bottom - stage.top) / image.cy;
    }
    return view;
}

SIZE EditorWindowSize(SIZE image, SIZE workArea, int dpi, SIZE minimum) {
    auto d = [dpi](int value) { return MulDiv(value, dpi, 96); };
    const double neededX = image.cx + 2.0 * d(12);
    const double neededY = image.cy + 2.0 * d(12);
    const double availableX = std::max<LONG>(workArea.cx - 2 * d(40), 400);
    const double availableY = std::max<LONG>(workArea.cy - 2 * d(40), 320);
    double scale = 1.0;
    if (neededX > availableX || neededY > availableY) scale = std::min(availableX / neededX, availableY / neededY);
    // At 96 dpi a 1920 x 1080 image on a 1920 x 1040 work area needs 1944 x 1104 but has 1840 x
    // 960, so the scale is 0.8696 and the size 1714 x 1008.
    SIZE size{d(24) + std::max(320, static_cast<int>(neededX * scale + 0.5)),
              d(48) + std::max(240, static_cast<int>(neededY * scale + 0.5))};
    size.cx = std::max<LONG>(size.cx, minimum.cx != 0 ? minimum.cx : d(1020));
    size.cy = std::max(size.cy, minimum.cy);
    // The work area's cap comes after the minimum and so wins over it.
    size.cx = std::min(size.cx, workArea.cx);
    size.cy = std::min(size.cy, workArea.cy);
    return size;
}

POINT CentreInWorkArea(SIZE window, const RECT& workArea) {
    return POINT{workArea.left + std::max(0L, (workArea.right - workArea.left - window.cx) / 2),
                 workArea.top + std::max(0L, (workArea.bottom - workArea.top - window.cy) / 2)};
}

int PlacePopupLeft(int wanted, int width, int clientRight, int gap, bool keepLeftEdge) {
    int left = std::max(gap, wanted);
    if (left + width > clientRight - gap) left = clientRight - gap - width;
    return keepLeftEdge ? std::max(left, gap) : left;
}
