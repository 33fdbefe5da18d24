#pragma once
// Outline geometry in a shape's own coordinates: paths flattened into
// polylines, and strokes widened into polygons whose union is the stroke.
#include <cstddef>
#include <vector>

#include "libs/svg/SvgImage.h"

namespace QelixSvg {

struct SvgPolyline {
    std::vector<SvgPoint> points;
    bool isClosed = false;
    // Directions of a curve at the first and last point ({0, 0}: the
    // direction of the first or last straight piece).
    SvgPoint startTangent;
    SvgPoint endTangent;
};

// Curves become straight pieces no further than `tolerance` from the
// curve. False when the outline would have more than `maxPoints` points.
bool FlattenPath(const SvgPath& path, double tolerance, size_t maxPoints, std::vector<SvgPolyline>& polylines);

// Receives polygons; each is to be filled on its own (nonzero), and the
// union of all of them is the outline.
class SvgPolygonSink {
public:
    virtual ~SvgPolygonSink() = default;
    virtual void AddPolygon(const SvgPoint* points, size_t count) = 0;
};

struct SvgStrokeStyle {
    double width = 1;
    SvgLineCap cap = SvgLineCap::Butt;
    SvgLineJoin join = SvgLineJoin::Miter;
    double miterLimit = 4;
};

// Widens polylines into stroke pieces: one quadrilateral per segment, one
// piece per join and per cap. A subpath of zero length still gets its round
// or square cap. Round pieces have straight sides no further than
// `tolerance` from the circle.
void StrokePolylines(const std::vector<SvgPolyline>& polylines, const SvgStrokeStyle& style, double tolerance,
                     SvgPolygonSink& sink);

}  // namespace QelixSvg
