#pragma once
// SVG text into an SvgImage. Lengths come out in pixels at the given dpi
// (96 for screen images); the root's viewBox is fitted into its width and
// height, centred and uniformly scaled.
//
// Read: svg (width, height, viewBox), g, path, rect (rx, ry), circle,
// ellipse, line, polyline, polygon, linearGradient and radialGradient (with
// stops, gradientUnits, gradientTransform, spreadMethod and href to another
// gradient); the properties fill, stroke, stroke-width, stroke-linecap,
// stroke-linejoin, fill-rule, opacity, fill-opacity, stroke-opacity as
// attributes or in a style attribute; transform. Other elements and
// everything inside them are not drawn.
#include <memory>
#include <string_view>

#include "libs/svg/SvgImage.h"

namespace QelixSvg {

// Null with the reason in *status (when given) for malformed markup, a root
// that is not <svg>, a size that cannot be worked out or nesting deeper than
// kMaxSvgDepth.
std::unique_ptr<SvgImage> ParseSvg(std::string_view text, double dpi, SvgStatus* status = nullptr);

constexpr int kMaxSvgDepth = 256;

}  // namespace QelixSvg
