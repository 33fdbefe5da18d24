#pragma once
// Where the image viewer shows its picture: zoom and pan over a surface of
// the monitor's size, the rules that keep part of the picture on it, and
// the places of the close button and the toolbar. Plain numbers only; the
// window (ImageViewerWnd) draws and feeds input.
#include <windows.h>

#include "annotate/PictureGeometry.h"

constexpr double kViewerMinZoom = 0.02;
constexpr double kViewerMaxZoom = 32.0;

// Toolbar buttons: 0 zoom out, 2 zoom in, 3 fit, -1 none.
enum ViewerButton { kViewerNoButton = -1, kViewerZoomOut = 0, kViewerZoomIn = 2, kViewerFit = 3 };

struct ViewerToolbar {
    RECT bar;  // the capsule
    RECT zoomOut;
    RECT label;
    RECT zoomIn;
    RECT fit;
};

class ImageViewerView {
public:
    // `scale`: the main monitor's DPI / 96, taken as at least 1.
    void SetSurface(int width, int height, double scale);
    void SetPicture(int width, int height);

    // The whole picture on the surface at most at 100 %, centred.
    void Fit();
    // Keeps min(60, picture side on screen) pixels of the picture on the surface.
    void ClampPan();
    // The zoom clamped to 2 %..3200 % with the picture point under `point`
    // kept in place; false when the zoom stays as it was.
    bool SetZoomAt(POINT point, double zoom);
    // The same about the surface's centre.
    bool ZoomBy(double factor);

    double GetZoom() const { return zoom_; }
    double GetPanX() const { return panX_; }
    double GetPanY() const { return panY_; }
    void SetPan(double x, double y);
    // The zoom at which a double click fits the picture again.
    double GetFitZoom() const;
    int GetSurfaceWidth() const { return surfaceWidth_; }
    int GetSurfaceHeight() const { return surfaceHeight_; }
    double GetScale() const { return scale_; }
    // The picture's rectangle on the surface (rounded).
    RECT GetPictureRect() const;

    ViewerToolbar GetToolbarLayout() const;
    int GetCloseSize() const { return RoundHalfUp(32 * scale_); }
    RECT GetCloseRect() const;
    bool IsOnClose(POINT point) const;
    bool IsInToolbar(POINT point) const;
    int HitToolbarButton(POINT point) const;
    bool IsOnPicture(POINT point) const;

private:
    bool HasSizes() const { return width_ > 0 && height_ > 0 && surfaceWidth_ > 0 && surfaceHeight_ > 0; }
    void ZoomAround(double x, double y, double zoom);

    int width_ = 0;
    int height_ = 0;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    double scale_ = 1.0;
    double zoom_ = 1.0;
    double panX_ = 0;
    double panY_ = 0;
};
