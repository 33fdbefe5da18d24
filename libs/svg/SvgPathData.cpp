/*
 * Turns path text into moves, lines, cubics and closes. Build picks the command letter, and
 * RunCommand reads its arguments through the scanner and hands absolute points to the drawing
 * helpers. The current point, the last control point and the previous command letter carry over
 * between commands, so relative coordinates and smooth curves depend on each step updating them.
 * AppendArc keeps no such state and takes its start point as an argument.
 */
#include "libs/svg/SvgPathData.h"

#include <cmath>

#include "libs/svg/SvgValues.h"

namespace QelixSvg {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool IsCommand(char c) {
    switch (c) {
        case 'M': case 'm': case 'L': case 'l': case 'H': case 'h': case 'V': case 'v':
        case 'C': case 'c': case 'S': case 's': case 'Q': case 'q': case 'T': case 't':
        case 'A': case 'a': case 'Z': case 'z':
            return true;
        default:
            return false;
    }
}

// Signed angle from u to v in radians, -pi to pi. The vectors need no unit length: (1,0) and (0,2)
// give pi/2.
double VectorAngle(double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// Walks the commands, keeping the current point and the control point the
// smooth curve commands reflect.
class PathBuilder {
public:
    explicit PathBuilder(std::string_view data) : scanner_(data) {}

    SvgPath Build() {
        scanner_.SkipSpaces();
        while (!scanner_.AtEnd()) {
            char c = scanner_.Peek();
            if (IsCommand(c)) {
                scanner_.Advance();
                command_ = c;
                if (!RunCommand()) break;
            } else if (command_ != 0 && command_ != 'Z' && command_ != 'z') {
                // Repeated arguments continue the last command; after a
                // move they are line-tos.
                if (!RunCommand()) break;
            } else {
                // Reached by text before the first command letter and by arguments after a close.
                // A close reads no arguments, so running it again here would never advance the
                // scanner.
                break;
            }
            scanner_.SkipSeparator();
        }
        return std::move(path_);
    }

private:
    bool Number(double& value) {
        scanner_.SkipSeparator();
        return scanner_.ReadNumber(value);
    }

    // Flags have their own reader because path data may write them without separators: in "0 015
    // 5" the group 015 is flag 0, flag 1 and then the number 5.
    bool Flag(bool& flag) {
        scanner_.SkipSeparator();
        return scanner_.ReadFlag(flag);
    }

    // current_ stays put until the whole command is read, so every point of a relative curve is an
    // offset from the curve's start.
    bool Point(bool relative, SvgPoint& p) {
        double x = 0, y = 0;
        if (!Number(x) || !Number(y)) return false;
        p = relative ? SvgPoint{current_.x + x, current_.y + y} : SvgPoint{x, y};
        return true;
    }

    // A path must start with a move; drawing after a close starts a new
    // subpath at the closed one's start.
    void EnsureSubpath() {
        if (!hasSubpath_) {
            path_.MoveTo(current_);
            hasSubpath_ = true;
        }
    }

    void LineTo(SvgPoint p) {
        EnsureSubpath();
        path_.LineTo(p);
        current_ = lastControl_ = p;
    }

    void CubicTo(SvgPoint c1, SvgPoint c2, SvgPoint p) {
        EnsureSubpath();
        path_.CubicTo(c1, c2, p);
        lastControl_ = c2;
        current_ = p;
    }

    // Each cubic control point lies two thirds of the way from an end to the quadratic one: from
    // (0,0) by (3,3) to (6,0) gives (2,2) and (4,2). CubicTo stores c2 as the last control point,
    // so the quadratic one must be put back afterwards for a following T to reflect.
    void QuadTo(SvgPoint control, SvgPoint p) {
        SvgPoint c1{current_.x + 2.0 / 3.0 * (control.x - current_.x), current_.y + 2.0 / 3.0 * (control.y - current_.y)};
        SvgPoint c2{p.x + 2.0 / 3.0 * (control.x - p.x), p.y + 2.0 / 3.0 * (control.y - p.y)};
        CubicTo(c1, c2, p);
        lastControl_ = control;
    }

    // The reflection of the previous control point when the previous
    // command was of the same family, else the current point.
    SvgPoint Reflected(bool cubicFamily) const {
        bool follows = cubicFamily ? (previous_ == 'C' || previous_ == 'S') : (previous_ == 'Q' || previous_ == 'T');
        if (!follows) return current_;
        return {2 * current_.x - lastControl_.x, 2 * current_.y - lastControl_.y};
    }

    // Reads every argument of one command before touching the path, so a command cut short adds
    // nothing. Clearing bit 0x20 gives the capital letter; a command that differs from its capital
    // is relative.
    bool RunCommand() {
        char upper = static_cast<char>(command_ & ~0x20);
        bool relative = command_ != upper;
        // previous_ stays 0 until a command succeeds, so path data that does not start with a move
        // yields an empty path.
        if (previous_ == 0 && upper != 'M') return false;
        SvgPoint p, c1, c2;
        double value = 0;
        switch (upper) {
            case 'M':
                if (!Point(relative, p)) return false;
                path_.MoveTo(p);
                hasSubpath_ = true;
                subpathStart_ = current_ = lastControl_ = p;
                command_ = relative ? 'l' : 'L';
                break;
            case 'L':
                if (!Point(relative, p)) return false;
                LineTo(p);
                break;
            case 'H':
                if (!Number(value)) return false;
                LineTo({relative ? current_.x + value : value, current_.y});
                break;
            case 'V':
                if (!Number(value)) return false;
                LineTo({current_.x, relative ? current_.y + value : value});
                break;
            case 'C':
                if (!Point(relative, c1) || !Point(relative, c2) || !Point(relative, p)) return false;
                CubicTo(c1, c2, p);
                break;
            case 'S':
                if (!Point(relative, c2) || !Point(relative, p)) return false;
                CubicTo(Reflected(true), c2, p);
                break;
            case 'Q':
                if (!Point(relative, c1) || !Point(relative, p)) return false;
                QuadTo(c1, p);
                break;
            case 'T':
                if (!Point(relative, p)) return false;
                QuadTo(Reflected(false), p);
                break;
            case 'A': {
                double rx = 0, ry = 0, rotation = 0;
                bool largeArc = false, sweep = false;
                if (!Number(rx) || !Number(ry) || !Number(rotation) || !Flag(largeArc) || !Flag(sweep) ||
                    !Point(relative, p))
                    return false;
                EnsureSubpath();
                AppendArc(path_, current_, rx, ry, rotation, largeArc, sweep, p);
                current_ = lastControl_ = p;
                break;
            }
            case 'Z':
                if (hasSubpath_) path_.Close();
                current_ = lastControl_ = subpathStart_;
                hasSubpath_ = false;
                break;
            default:
                return false;
        }
        previous_ = upper;
        return true;
    }

    SvgScanner scanner_;
    SvgPath path_;
    SvgPoint current_, subpathStart_, lastControl_;
    char command_ = 0;
    char previous_ = 0;
    bool hasSubpath_ = false;
};

}  // namespace

SvgPath ParsePathData(std::string_view data) { return PathBuilder(data).Build(); }

void AppendArc(SvgPath& path, SvgPoint from, double rx, double ry, double rotationDegrees, bool largeArc,
               bool sweep, SvgPoint to) {
    if (from.x == to.x && from.y == to.y) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
        path.LineTo(to);
        return;
    }
    double phi = rotationDegrees * kPi / 180.0;
    double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // Pass 1: the end points in the ellipse's own axes, the radii grown when
    // they cannot reach.
    double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    double x1 = cosPhi * dx + sinPhi * dy;
    double y1 = -sinPhi * dx + cosPhi * dy;
    // lambda exceeds 1 when the chord is too long for the ellipse. From (0,0) to (20,0) with both
    // radii 5, x1 is -10 and lambda is 100/25 = 4, so the radii double to 10 and just reach.
    double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    // Pass 2: the centre.
    double rx2 = rx * rx, ry2 = ry * ry;
    double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    double numerator = rx2 * ry2 - denominator;
    // For radii that were just grown the numerator is about zero, and rounding can make it
    // negative; fmax keeps the square root from giving NaN.
    double coefficient = denominator > 0 ? std::sqrt(std::fmax(0.0, numerator / denominator)) : 0;
    if (largeArc == sweep) coefficient = -coefficient;
    double cx1 = coefficient * rx * y1 / ry;
    double cy1 = -coefficient * ry * x1 / rx;
    double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x + to.x) / 2;
    double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y + to.y) / 2;
    // Pass 3: start angle and sweep, then cubics of at most 90 degrees.
    double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
    double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    double start = VectorAngle(1, 0, ux, uy);
    double delta = VectorAngle(ux, uy, vx, vy);
    // atan2 gives the short way round, while the sweep flag fixes the direction: +90 degrees with
    // sweep off becomes -270.
    if (!sweep && delta > 0) delta -= 2 * kPi;
    if (sweep && delta < 0) delta += 2 * kPi;
    // Huge radii or coordinates can overflow on the way here; the straight line keeps a NaN angle
    // out of the cast to int below.
    if (!std::isfinite(start) || !std::isfinite(delta)) {
        path.LineTo(to);
        return;
    }
    // The small subtraction keeps rounding from adding a piece: a half turn computed as
    // 2.0000000001 quarters still takes 2 segments.
    int segments = static_cast<int>(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9));
    if (segments < 1) segments = 1;
    double step = delta / segments;
    // Length of the control arms on a unit circle, about 0.5523 for a quarter turn. It takes the
    // sign of step, so the same formulas serve both directions.
    double kappa = 4.0 / 3.0 * std::tan(step / 4);
    auto onEllipse = [&](double x, double y) {
        return SvgPoint{cx + rx * cosPhi * x - ry * sinPhi * y, cy + rx * sinPhi * x + ry * cosPhi * y};
    };
    double angle = start;
    for (int i = 0; i < segments; ++i) {
        double next = angle + step;
        double ca = std::cos(angle), sa = std::sin(angle), cb = std::cos(next), sb = std::sin(next);
        SvgPoint c1 = onEllipse(ca - kappa * sa, sa + kappa * ca);
        SvgPoint c2 = onEllipse(cb + kappa * sb, sb - kappa * cb);
        // The last piece ends on the given point itself, not a computed one, so rounding leaves no
        // gap before the next command.
        SvgPoint end = i == segments - 1 ? to : onEllipse(cb, sb);
        path.CubicTo(c1, c2, end);
        angle = next;
    }
}

}  // namespace QelixSvg
