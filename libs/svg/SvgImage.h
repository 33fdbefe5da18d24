#pragma once
// The parsed form of an SVG image: a flat list of shapes in drawing order,
// each with its outline, its paints and the transform from its own
// coordinates to image pixels (at scale 1). Gradients are shared by index.
#include <cstdint>
#include <string>
#include <vector>

namespace QelixSvg {

// Why parsing or rasterising gave no image.
enum class SvgStatus {
    Ok,
    MalformedXml,   // not well-formed markup (open tag, mismatched end tag, ...)
    NotSvg,         // the root element is not <svg>
    BadSize,        // no usable width/height/viewBox, or a size of 0.5 pixels or less
    TooLarge,       // the requested bitmap is over kMaxSvgSide pixels a side
    TooComplex,     // nesting or geometry beyond the reader's limits
    OutOfMemory,
};

struct SvgPoint {
    double x = 0;
    double y = 0;
};

// The affine map (x, y) -> (a x + c y + e, b x + d y + f).
struct SvgMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static SvgMatrix Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static SvgMatrix Scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    static SvgMatrix Rotate(double degrees);
    static SvgMatrix SkewX(double degrees);
    static SvgMatrix SkewY(double degrees);

    // this * other: other is applied first.
    SvgMatrix operator*(const SvgMatrix& other) const;
    SvgPoint Apply(SvgPoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    double Determinant() const { return a * d - b * c; }
    // The largest factor by which the map stretches a length.
    double MaxStretch() const;
    // False when the map is singular (nothing it maps has an area).
    bool Invert(SvgMatrix& inverse) const;
};

// A path as moves, straight lines and cubic curves (quadratic curves and
// arcs are turned into cubics when parsed).
struct SvgPath {
    enum class Verb : uint8_t { Move, Line, Cubic, Close };
    std::vector<Verb> verbs;
    std::vector<SvgPoint> points;  // Move and Line: 1, Cubic: 3, Close: 0

    void MoveTo(SvgPoint p);
    void LineTo(SvgPoint p);
    void CubicTo(SvgPoint c1, SvgPoint c2, SvgPoint p);
    void Close();
    bool IsEmpty() const { return verbs.empty(); }
};

struct SvgPaint {
    enum class Kind : uint8_t { None, Color, Gradient };
    Kind kind = Kind::None;
    uint32_t rgb = 0;   // 0xRRGGBB for Color
    int gradient = -1;  // index into SvgImage::gradients for Gradient
};

// A length in pixels, or a percentage of a reference length (the viewport,
// or for gradients in bounding-box units, the shape's bounding box).
struct SvgLength {
    double value = 0;
    bool isPercent = false;
};

struct SvgGradientStop {
    double offset = 0;  // 0..1, never below the previous stop's
    uint32_t rgb = 0;
    double opacity = 1;
};

struct SvgGradient {
    enum class Spread : uint8_t { Pad, Reflect, Repeat };
    bool isRadial = false;
    bool isUserSpace = false;  // false: coordinates relative to the shape's bounding box
    Spread spread = Spread::Pad;
    SvgMatrix transform;
    SvgLength x1, y1, x2, y2;  // linear
    SvgLength cx, cy, r, fx, fy;  // radial
    std::vector<SvgGradientStop> stops;
};

enum class SvgFillRule : uint8_t { NonZero, EvenOdd };
enum class SvgLineCap : uint8_t { Butt, Round, Square };
enum class SvgLineJoin : uint8_t { Miter, Round, Bevel };

// A group drawn on its own and then laid over what is below it with its
// opacity, so that its parts do not show through each other.
struct SvgLayer {
    double opacity = 1;
    int parent = -1;  // the enclosing layer, -1 for none
};

struct SvgShape {
    SvgPath path;
    int layer = -1;       // the innermost layer the shape is drawn in, -1 for none
    SvgMatrix transform;  // shape coordinates -> image pixels at scale 1
    SvgPaint fill;
    SvgPaint stroke;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    double strokeWidth = 1;
    double miterLimit = 4;
    SvgFillRule fillRule = SvgFillRule::NonZero;
    SvgLineCap lineCap = SvgLineCap::Butt;
    SvgLineJoin lineJoin = SvgLineJoin::Miter;
};

struct SvgImage {
    double width = 0;  // pixels at scale 1
    double height = 0;
    double viewportWidth = 0;  // user units, for percentages in userSpaceOnUse gradients
    double viewportHeight = 0;
    std::vector<SvgShape> shapes;
    std::vector<SvgLayer> layers;
    std::vector<SvgGradient> gradients;
};

}  // namespace QelixSvg
