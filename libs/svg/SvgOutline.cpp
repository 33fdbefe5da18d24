/*
 * Turns paths into polylines and polylines into the polygons of their stroke. FlattenPath replays
 * the verbs, cutting curves into straight pieces and recording the true directions at the ends of
 * a subpath. StrokePolylines then sends the sink a quadrilateral for each segment, with separate
 * shapes for joins and caps. These pieces overlap and can run either way round, so they form one
 * clean stroke only if the sink unites them.
 */
#include "libs/svg/SvgOutline.h"

#include <algorithm>
#include <cmath>

namespace QelixSvg {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxCurvePieces = 1024;

SvgPoint operator+(SvgPoint a, SvgPoint b) { return {a.x + b.x, a.y + b.y}; }
SvgPoint operator-(SvgPoint a, SvgPoint b) { return {a.x - b.x, a.y - b.y}; }
SvgPoint operator*(SvgPoint a, double k) { return {a.x * k, a.y * k}; }
double Dot(SvgPoint a, SvgPoint b) { return a.x * b.x + a.y * b.y; }
double Cross(SvgPoint a, SvgPoint b) { return a.x * b.y - a.y * b.x; }
double Length(SvgPoint a) { return std::sqrt(Dot(a, a)); }
bool SamePoint(SvgPoint a, SvgPoint b) { return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9; }

// Uniform pieces: the distance of a cubic from its chords is at most
// 3/4 * max|second difference| / n^2.
int CurvePieces(SvgPoint p0, SvgPoint p1, SvgPoint p2, SvgPoint p3, double tolerance) {
    // Second differences measure how far the control points are from an evenly spaced straight
    // line; for such a line they are zero and one piece is enough.
    double d = std::max(Length(p0 - p1 * 2 + p2), Length(p1 - p2 * 2 + p3));
    // With d = 12 and a tolerance of 0.1 this is sqrt(90), rounded up to 10 pieces.
    double n = std::ceil(std::sqrt(0.75 * d / tolerance));
    // Written as a negation so that NaN also ends up here.
    if (!(n >= 1)) return 1;
    // The limit is applied before the cast, as a huge double does not fit an int.
    return static_cast<int>(std::min(n, static_cast<double>(kMaxCurvePieces)));
}

// The direction a cubic leaves p0 in: towards the first control point that
// differs from it.
SvgPoint Tangent(SvgPoint p0, SvgPoint p1, SvgPoint p2, SvgPoint p3) {
    // If all four points coincide the result is zero or nearly so, which Stroke takes as no
    // tangent.
    if (!SamePoint(p0, p1)) return p1 - p0;
    if (!SamePoint(p0, p2)) return p2 - p0;
    return p3 - p0;
}

SvgPoint CubicAt(SvgPoint p0, SvgPoint p1, SvgPoint p2, SvgPoint p3, double t) {
    double u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Segments for a full circle of radius r so that no side strays further
// than tolerance from it.
int CircleSegments(double r, double tolerance) {
    // Handles tiny circles before the division, which could take the argument of acos below -1.
    if (r <= tolerance) return 8;
    // A side strays r * (1 - cos(pi / n)) from the circle, solved here for n. Radius 10 with
    // tolerance 0.1 gives 22.2, so 23 segments. For very large circles the limit of 256 wins over
    // the tolerance.
    double n = std::ceil(kPi / std::acos(1 - tolerance / r));
    return static_cast<int>(std::clamp(n, 8.0, 256.0));
}

// Strokes polylines one after another with a single style, reusing its point buffers between them.
class Stroker {
public:
    Stroker(const SvgStrokeStyle& style, double tolerance, SvgPolygonSink& sink)
        : halfWidth_(style.width / 2), style_(style), sink_(sink),
          circleSegments_(CircleSegments(halfWidth_, tolerance)) {}

    void Stroke(const SvgPolyline& polyline) {
        // Repeated points have no direction; drop them.
        points_.clear();
        for (const SvgPoint& p : polyline.points)
            if (points_.empty() || !SamePoint(points_.back(), p)) points_.push_back(p);
        bool closed = polyline.isClosed;
        // A closed path that also returns to its start explicitly would otherwise get a closing
        // segment of zero length, which has no normal.
        if (closed && points_.size() > 1 && SamePoint(points_.front(), points_.back())) points_.pop_back();
        if (points_.empty()) return;
        if (points_.size() == 1) {
            // A lone move draws nothing; a drawn subpath of zero length
            // still shows its caps.
            if (polyline.points.size() > 1 || polyline.isClosed) DotCap(points_[0]);
            return;
        }
        size_t count = points_.size();
        // A closed ring of n points has n segments, the last leading back to the first point; an
        // open line has n - 1.
        size_t segments = closed ? count : count - 1;
        // An open end takes its direction from the curve's tangent rather
        // than from the first or last straight piece of it.
        SvgPoint startDirection = points_[1] - points_[0], endDirection = points_[count - 1] - points_[count - 2];
        if (!closed && !SamePoint(polyline.startTangent, {})) startDirection = polyline.startTangent;
        if (!closed && !SamePoint(polyline.endTangent, {})) endDirection = polyline.endTangent;
        for (size_t i = 0; i < segments; ++i) {
            SvgPoint a = points_[i], b = points_[(i + 1) % count];
            // Just the outer ends of an open line use the tangents. Inner ends stay square to
            // their own segment, and Join fills the gaps between them.
            SvgPoint startNormal = Normal(i == 0 ? startDirection : b - a);
            SvgPoint endNormal = Normal(i == segments - 1 && !closed ? endDirection : b - a);
            Segment(a, b, startNormal, endNormal);
        }
        // An open line has joins at its inner points alone, a closed one at every point. Adding
        // count before subtracting 1 keeps the index from going below zero at i = 0.
        for (size_t i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i)
            Join(points_[(i + count - 1) % count], points_[i], points_[(i + 1) % count]);
        if (!closed) {
            // The start direction points into the line, so it is reversed to face outward.
            Cap(points_[0], startDirection * -1);
            Cap(points_[count - 1], endDirection);
        }
    }

private:
    // Unit vector a quarter turn from the direction: (1, 0) gives (0, 1). The direction must not
    // be zero, which is why Stroke drops repeated points first.
    static SvgPoint Normal(SvgPoint direction) {
        double length = Length(direction);
        return {-direction.y / length, direction.x / length};
    }

    // The list lives only for the duration of the call, so the sink must use or copy the points
    // before it returns.
    void Emit(std::initializer_list<SvgPoint> points) { sink_.AddPolygon(points.begin(), points.size()); }

    // The piece from a to b, its ends square to the given unit normals.
    void Segment(SvgPoint a, SvgPoint b, SvgPoint startNormal, SvgPoint endNormal) {
        SvgPoint start = startNormal * halfWidth_, end = endNormal * halfWidth_;
        Emit({a + start, b + end, b - end, a - start});
    }

    // Joins and round caps use the full circle; the part that lies over the line merges with the
    // segments.
    void Circle(SvgPoint centre) {
        circle_.clear();
        for (int i = 0; i < circleSegments_; ++i) {
            double angle = 2 * kPi * i / circleSegments_;
            circle_.push_back({centre.x + halfWidth_ * std::cos(angle), centre.y + halfWidth_ * std::sin(angle)});
        }
        sink_.AddPolygon(circle_.data(), circle_.size());
    }

    void Join(SvgPoint previous, SvgPoint at, SvgPoint next) {
        if (style_.join == SvgLineJoin::Round) {
            Circle(at);
            return;
        }
        SvgPoint n0 = Normal(at - previous), n1 = Normal(next - at);
        // Positive when the path turns from the x axis towards the y axis, which puts the outer
        // side opposite the normals. A full reversal also gives 0, but its normals oppose each
        // other, so it does not count as straight on.
        double turn = Cross(at - previous, next - at);
        if (turn == 0 && Dot(n0, n1) > 0) return;  // straight on
        // The outer side of the corner is where the two offsets part.
        double side = turn > 0 ? -1 : 1;
        SvgPoint outer0 = at + n0 * (side * halfWidth_), outer1 = at + n1 * (side * halfWidth_);
        SvgPoint sum = n0 + n1;
        double sumLength = Length(sum);
        // The miter is 1 / cos(half the turn) stroke widths long.
        if (style_.join == SvgLineJoin::Miter && sumLength > 2 / style_.miterLimit) {
            // The tip lies halfWidth_ * 2 / sumLength from the corner; the second division by
            // sumLength makes the sum a unit vector.
            SvgPoint tip = at + sum * (side * halfWidth_ * 2 / (sumLength * sumLength));
            Emit({at, outer0, tip, outer1});
        } else {
            Emit({at, outer0, outer1});
        }
    }

    // The cap at `end`, `outward` pointing away from the line.
    void Cap(SvgPoint end, SvgPoint outward) {
        // A butt cap emits nothing, because the segment already ends square at this point.
        if (style_.cap == SvgLineCap::Round) {
            Circle(end);
        } else if (style_.cap == SvgLineCap::Square) {
            // The square cap reaches half a stroke width past the end.
            SvgPoint direction = outward * (halfWidth_ / Length(outward));
            SvgPoint offset{-direction.y, direction.x};
            Emit({end + offset, end + direction + offset, end + direction - offset, end - offset});
        }
    }

    void DotCap(SvgPoint at) {
        if (style_.cap == SvgLineCap::Round) {
            Circle(at);
        } else if (style_.cap == SvgLineCap::Square) {
            // With no direction to follow, the square is aligned with the axes and centred on the
            // point.
            double h = halfWidth_;
            Emit({{at.x - h, at.y - h}, {at.x + h, at.y - h}, {at.x + h, at.y + h}, {at.x - h, at.y + h}});
        }
    }

    // Must stay declared ahead of circleSegments_, whose initialiser reads it.
    double halfWidth_;
    SvgStrokeStyle style_;
    SvgPolygonSink& sink_;
    int circleSegments_;
    std::vector<SvgPoint> points_;
    std::vector<SvgPoint> circle_;
};

}  // namespace

// Returns false once the points counted exceed maxPoints, leaving the polylines built so far in
// place. The tolerance is in the units of the path's points.
bool FlattenPath(const SvgPath& path, double tolerance, size_t maxPoints, std::vector<SvgPolyline>& polylines) {
    polylines.clear();
    size_t total = 0, next = 0;
    SvgPoint current;
    for (SvgPath::Verb verb : path.verbs) {
        // A path put together by hand may lack points for its verbs.
        size_t needed = verb == SvgPath::Verb::Cubic ? 3 : verb == SvgPath::Verb::Close ? 0 : 1;
        // next never passes the end of the points, so the subtraction cannot wrap. Missing points
        // end the path early, and what was read before them is still returned as a success.
        if (path.points.size() - next < needed) break;
        // Drawing without a move starts at the current point.
        if (verb != SvgPath::Verb::Move && polylines.empty()) polylines.push_back({{current}, false, {}, {}});
        switch (verb) {
            case SvgPath::Verb::Move:
                current = path.points[next++];
                polylines.push_back({{current}, false, {}, {}});
                ++total;
                break;
            case SvgPath::Verb::Line:
                current = path.points[next++];
                polylines.back().points.push_back(current);
                // After a straight line the cap follows the last segment, so the tangent of an
                // earlier curve must not linger.
                polylines.back().endTangent = {};
                ++total;
                break;
            case SvgPath::Verb::Cubic: {
                SvgPoint c1 = path.points[next], c2 = path.points[next + 1], end = path.points[next + 2];
                next += 3;
                int pieces = CurvePieces(current, c1, c2, end, tolerance);
                total += static_cast<size_t>(pieces);
                // Tested before the curve's points are added, so an oversized curve does not grow
                // the list.
                if (total > maxPoints) return false;
                SvgPolyline& polyline = polylines.back();
                // Only a curve that opens the subpath sets the start direction.
                if (polyline.points.size() == 1) polyline.startTangent = Tangent(current, c1, c2, end);
                // Passing the points in reverse gives the direction from the end back into the
                // curve; the -1 turns it into the direction of travel.
                polyline.endTangent = Tangent(end, c2, c1, current) * -1;
                // Stops short of t = 1, and the exact end point is added instead, so that rounding
                // cannot open a gap to the next verb.
                for (int i = 1; i < pieces; ++i)
                    polyline.points.push_back(CubicAt(current, c1, c2, end, double(i) / pieces));
                polyline.points.push_back(end);
                current = end;
                break;
            }
            case SvgPath::Verb::Close:
                polylines.back().isClosed = true;
                current = polylines.back().points.front();
                break;
        }
        if (total > maxPoints) return false;
    }
    return true;
}

void StrokePolylines(const std::vector<SvgPolyline>& polylines, const SvgStrokeStyle& style, double tolerance,
                     SvgPolygonSink& sink) {
    // The negated test rejects zero, negative and NaN widths alike.
    if (!(style.width > 0)) return;
    Stroker stroker(style, tolerance, sink);
    for (const SvgPolyline& polyline : polylines) stroker.Stroke(polyline);
}

}  // namespace QelixSvg
