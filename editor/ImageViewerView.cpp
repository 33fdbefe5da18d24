/*
 * Turns surface size, picture size, zoom and pan into rectangles and hit tests. The pan is the
 * surface position of the picture's top-left corner, so a picture point appears at pan + point *
 * zoom. Fit sets zoom and pan together, while SetZoomAt and ZoomBy go through ZoomAround, which
 * shifts the pan and clamps it. Both sizes must be set before Fit has an effect, and SetPan stores
 * its values as given, so ClampPan has to follow it. Toolbar and close button rectangles are
 * computed on demand, which keeps drawing and hit testing in step.
 */
#include "editor/ImageViewerView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKeptOnScreen = 60;

// Right and bottom edges are outside, so touching rectangles never both claim a point.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// `side` wide and centred on `mid` (integer halves, the odd pixel below).
RECT CentredAt(LONG left, LONG mid, LONG side) { return RECT{left, mid - side / 2, left + side, mid + side - side / 2}; }

}  // namespace

void ImageViewerView::SetSurface(int width, int height, double scale) {
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    scale_ = std::max(1.0, scale);
}

void ImageViewerView::SetPicture(int width, int height) {
    width_ = width;
    height_ = height;
}

void ImageViewerView::SetPan(double x, double y) {
    panX_ = x;
    panY_ = y;
}

double ImageViewerView::GetFitZoom() const {
    if (!HasSizes()) return 1.0;
    // The 1.0 stops small pictures from being enlarged; 3840 by 1080 on a 1920 by 1080 surface
    // gives 0.5.
    return std::min({static_cast<double>(surfaceWidth_) / width_, static_cast<double>(surfaceHeight_) / height_, 1.0});
}

void ImageViewerView::Fit() {
    if (!HasSizes()) return;
    // At the minimum zoom a huge picture can still exceed the surface; the centring then yields a
    // negative pan.
    zoom_ = std::max(kViewerMinZoom, GetFitZoom());
    panX_ = (surfaceWidth_ - width_ * zoom_) / 2;
    panY_ = (surfaceHeight_ - height_ * zoom_) / 2;
}

void ImageViewerView::ClampPan() {
    const double shownWidth = width_ * zoom_;
    const double shownHeight = height_ * zoom_;
    const double keptX = std::min(kKeptOnScreen, shownWidth);
    const double keptY = std::min(kKeptOnScreen, shownHeight);
    // A picture shown 400 wide on a 1920 surface may have panX from -340 to 1860.
    panX_ = std::clamp(panX_, -(shownWidth - keptX), surfaceWidth_ - keptX);
    panY_ = std::clamp(panY_, -(shownHeight - keptY), surfaceHeight_ - keptY);
}

void ImageViewerView::ZoomAround(double x, double y, double zoom) {
    // Dividing by the old zoom finds the picture point under x, so zoom_ must change last. With x
    // 500, pan 100 and zoom 1 to 2, the pan becomes -300.
    panX_ = x - (x - panX_) / zoom_ * zoom;
    panY_ = y - (y - panY_) / zoom_ * zoom;
    zoom_ = zoom;
    ClampPan();
}

bool ImageViewerView::SetZoomAt(POINT point, double zoom) {
    zoom = std::clamp(zoom, kViewerMinZoom, kViewerMaxZoom);
    // Clamping yields the exact limit, so further zooming at a limit reports no change.
    if (zoom == zoom_) return false;
    ZoomAround(point.x, point.y, zoom);
    return true;
}

bool ImageViewerView::ZoomBy(double factor) {
    if (!HasSizes()) return false;
    const double zoom = std::clamp(zoom_ * factor, kViewerMinZoom, kViewerMaxZoom);
    if (zoom == zoom_) return false;
    ZoomAround(surfaceWidth_ / 2, surfaceHeight_ / 2, zoom);
    return true;
}

RECT ImageViewerView::GetPictureRect() const {
    const int left = RoundHalfUp(panX_);
    const int top = RoundHalfUp(panY_);
    // The size is rounded apart from the position, so it does not waver by a pixel while panning.
    return RECT{left, top, left + RoundHalfUp(width_ * zoom_), top + RoundHalfUp(height_ * zoom_)};
}

ViewerToolbar ImageViewerView::GetToolbarLayout() const {
    const double s = scale_;
    const int pad = RoundHalfUp(10 * s);
    const int button = RoundHalfUp(36 * s);
    const int label = RoundHalfUp(74 * s);
    const int fit = RoundHalfUp(38 * s);
    const int gap = RoundHalfUp(4 * s);
    // At scale 1 this is 4 + 72 + 20 + 38 + 74 = 208. The parts placed below must add up to the
    // same sum, or the right padding is off.
    const int total = gap + 2 * button + 2 * pad + fit + label;
    ViewerToolbar toolbar{};
    toolbar.bar.bottom = surfaceHeight_ - RoundHalfUp(46 * s);
    toolbar.bar.top = toolbar.bar.bottom - RoundHalfUp(52 * s);
    toolbar.bar.left = (surfaceWidth_ - total) / 2;
    toolbar.bar.right = toolbar.bar.left + total;
    const LONG mid = (toolbar.bar.top + toolbar.bar.bottom) / 2;
    toolbar.zoomOut = CentredAt(toolbar.bar.left + pad, mid, button);
    toolbar.label = RECT{toolbar.zoomOut.right, toolbar.bar.top, toolbar.zoomOut.right + label, toolbar.bar.bottom};
    toolbar.zoomIn = CentredAt(toolbar.label.right, mid, button);
    toolbar.fit = CentredAt(toolbar.zoomIn.right + gap, mid, fit);
    return toolbar;
}

RECT ImageViewerView::GetCloseRect() const {
    const int margin = RoundHalfUp(16 * scale_);
    const int side = GetCloseSize();
    return RECT{surfaceWidth_ - margin - side, margin, surfaceWidth_ - margin, margin + side};
}

bool ImageViewerView::IsOnClose(POINT point) const { return Contains(GetCloseRect(), point); }

bool ImageViewerView::IsInToolbar(POINT point) const { return Contains(GetToolbarLayout().bar, point); }

// The label, the padding and the gap lie in the bar but give no button.
int ImageViewerView::HitToolbarButton(POINT point) const {
    const ViewerToolbar toolbar = GetToolbarLayout();
    if (!Contains(toolbar.bar, point)) return kViewerNoButton;
    if (Contains(toolbar.zoomOut, point)) return kViewerZoomOut;
    if (Contains(toolbar.zoomIn, point)) return kViewerZoomIn;
    if (Contains(toolbar.fit, point)) return kViewerFit;
    return kViewerNoButton;
}

bool ImageViewerView::IsOnPicture(POINT point) const {
    return point.x >= panX_ && point.x < panX_ + width_ * zoom_ && point.y >= panY_ && point.y < panY_ + height_ * zoom_;
}
