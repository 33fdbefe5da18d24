#pragma once
// The image editor's arithmetic, apart from its window: the zoom limits and
// the fit, where the stage lies in the canvas, how image pixels map onto
// the window, the zoom label, the window's size for an image and where the
// floating bars go.
#include <windows.h>

#include <string>

constexpr double kZoomStep = 1.25;
constexpr double kMaxZoom = 4.0;
// Zoom commands go no lower than this, unless the fit is lower still.
constexpr double kMinCommandZoom = 0.1;
constexpr double kMinFitScale = 0.05;
// Zoom changes smaller than this are ignored.
constexpr double kZoomEpsilon = 0.0005;

// The largest scale at which the image fits into the canvas less `margin`
// on every side, at most 1.0 and at least 0.05; 1.0 when there is no room
// or no image.
double FitScale(const RECT& canvas, SIZE image, int margin);

// The zoom a command may set: within [min(0.1, fit), 4.0], so zooming out
// from a fit below 0.1 never enlarges the image.
double ClampZoom(double zoom, double fitScale);

// The stage at the zoom, centred in the canvas (an image larger than the
// canvas overhangs it equally on both sides); each side at least 1.
RECT StageRectFor(const RECT& canvas, SIZE image, double zoom);

// "100%" for 1.0, "32%" for 0.3175.
std::wstring ZoomLabelText(double zoom);

// How image pixels lie on the window: the image point p shows at the
// client point origin + p * scale. The scales are those of the stage as it
// was laid out (its rounded size over the image's), one per axis.
struct StageView {
    POINT origin{};
    double scaleX = 1.0;
    double scaleY = 1.0;

    bool operator==(const StageView& other) const {
        return origin.x == other.origin.x && origin.y == other.origin.y && scaleX == other.scaleX &&
               scaleY == other.scaleY;
    }
    bool operator!=(const StageView& other) const { return !(*this == other); }
};

// The view of a stage rectangle showing an image of that size; the plain
// view at (0, 0) for an empty image.
StageView ViewOfStage(const RECT& stage, SIZE image);

// The editor window's size for an image on a work area of the given size,
// with d(v) = MulDiv(v, dpi, 96): room for the image and a margin of d(12)
// around it (scaled down to fit the work area less d(40) on each side),
// plus d(24) across and d(48) down; at least the minimum size (d(1020)
// wide when that is 0) and at most the work area.
SIZE EditorWindowSize(SIZE image, SIZE workArea, int dpi, SIZE minimum);
// The window centred in the work area, never left of or above it.
POINT CentreInWorkArea(SIZE window, const RECT& workArea);

// The left edge of a floating bar `width` wide that wants to start at
// `wanted`: kept `gap` inside the client's left and right edges, the left
// one winning when the bar is wider than the room (unless `keepLeftEdge`
// is false, as for the export menu, which then keeps the right edge).
int PlacePopupLeft(int wanted, int width, int clientRight, int gap, bool keepLeftEdge);
