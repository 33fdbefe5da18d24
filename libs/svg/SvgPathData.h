#pragma once
// Path data ("M10 10h5a5 5 0 0 1-5 5z") into an SvgPath.
#include <string_view>

#include "libs/svg/SvgImage.h"

namespace QelixSvg {

// Every command, relative and absolute. Quadratic curves become cubics and
// arcs become cubics of at most a quarter turn each. At the first error the
// path keeps what was read before it, and the rest is ignored.
SvgPath ParsePathData(std::string_view data);

// Appends an elliptical arc from `from` to `to` with the SVG arc parameters.
void AppendArc(SvgPath& path, SvgPoint from, double rx, double ry, double rotationDegrees, bool largeArc,
               bool sweep, SvgPoint to);

}  // namespace QelixSvg
