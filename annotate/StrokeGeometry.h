#pragma once
// Lines as the annotation shapes draw them: polylines stroked with a width,
// round or square joins, round or flat ends and a dash pattern, into a
// ShapeRaster; ellipses and cardinal curves flattened into polylines; and
// the hit test "within half a width of the line".
#include <vector>

#include "annotate/ShapeGeometry.h"
#include "annotate/ShapeRaster.h"

using PathPoints = std::vector<RasterPoint>;

// Lines drawn with pixel centres on whole coordinates (a one-pixel line
// along x = 10 fills exactly the pixel column 10) are moved by this before
// they go into a raster.
constexpr float kPixelCentre = 0.5f;
PathPoints Shifted(PathPoints line, float offset);

struct StrokeStyle {
    float width = 1;
    DashPattern dash;          // solid by default
    bool roundJoins = true;    // else square corners (the joins of a rectangle)
    bool roundEnds = true;     // of the line (dash ends are always flat)

    bool operator==(const StrokeStyle& other) const {
        return width == other.width && dash == other.dash && roundJoins == other.roundJoins &&
               roundEnds == other.roundEnds;
    }
};

// Adds the stroke of the polyline; a closed one also joins its last point
// to its first. A line of one point, or of points that are all the same, is
// a dot when its ends are round.
void AddStroke(ShapeRaster& raster, const PathPoints& line, bool closed, const StrokeStyle& style);

// The outline of the ellipse inscribed in the rectangle, from its rightmost
// point on, clockwise on the screen; close enough that no point of the true
// curve lies more than about a tenth of a pixel away.
PathPoints FlattenEllipse(float left, float top, float width, float height);

// The cardinal spline through the points (tension 0.5), flattened into
// `line` (whose storage is reused); a closed curve runs on from the last
// point back to the first.
void FlattenCurve(const POINT* points, int count, bool closed, PathPoints& line);

// Whether the point lies within `reach` of the polyline.
bool IsNearPolyline(const PathPoints& line, bool closed, RasterPoint point, float reach);
