#include "annotate/StrokeGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

float Distance(RasterPoint a, RasterPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

RasterPoint Along(RasterPoint a, RasterPoint b, float fraction) {
    return RasterPoint{a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction};
}

// A round join is drawn as a mitre (the two bodies lengthened to meet)
// where the mitre's point stands out of the round join by at most this.
constexpr float kMitreOvershoot = 0.25f;
// How far a solid line may pass from the points it was given.
constexpr float kSimplifyTolerance = 0.5f;

// How far the bodies meeting at `at` must be lengthened to meet as a mitre,
// or a negative number when the join needs its round disc.
float MitreExtension(RasterPoint before, RasterPoint at, RasterPoint after, float half) {
    const float inLength = Distance(before, at), outLength = Distance(at, after);
    if (inLength <= 0 || outLength <= 0) return -1;
    const float cosine = ((at.x - before.x) * (after.x - at.x) + (at.y - before.y) * (after.y - at.y)) /
                         (inLength * outLength);
    // The mitre's point lies half / cos(turn / 2) from the joint.
    const float halfTurnCosine = std::sqrt(std::max(0.0f, (1 + cosine) / 2));
    if (halfTurnCosine <= 0 || half / halfTurnCosine - half > kMitreOvershoot) return -1;
    return half * std::sqrt(std::max(0.0f, (1 - cosine) / (1 + cosine)));
}

// One piece of line (a whole line or one dash): its segments, joined as the
// style says, with round or flat ends. A round join is a disc on the inner
// point (a mitre where the line hardly turns); square joins lengthen both
// segments that meet by half the width, which fills the corner of a right
// angle.
void AddPiece(ShapeRaster& raster, const PathPoints& piece, bool closed, const StrokeStyle& style, bool roundStart,
              bool roundEnd) {
    const float half = style.width / 2;
    const size_t count = piece.size();
    const size_t segments = closed ? count : count - 1;
    if (count == 1 || segments == 0) {
        if (roundStart || roundEnd) raster.AddDisc(piece[0], half);
        return;
    }
    // Per point: how far the bodies meeting there are lengthened, and
    // whether a disc covers the join.
    std::vector<float> extension(count, 0);
    std::vector<bool> disc(count, false);
    for (size_t i = 0; i < count; ++i) {
        const bool inner = closed || (i > 0 && i + 1 < count);
        if (!inner) {
            disc[i] = i == 0 ? roundStart : roundEnd;
        } else if (!style.roundJoins) {
            extension[i] = half;
        } else {
            extension[i] = MitreExtension(piece[(i + count - 1) % count], piece[i], piece[(i + 1) % count], half);
            disc[i] = extension[i] < 0;
            extension[i] = std::max(extension[i], 0.0f);
        }
    }
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % count;
        RasterPoint a = piece[i], b = piece[j];
        const float length = Distance(a, b);
        if (length > 0) {
            const float ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
            a = RasterPoint{a.x - ux * extension[i], a.y - uy * extension[i]};
            b = RasterPoint{b.x + ux * extension[j], b.y + uy * extension[j]};
        }
        // Each disc is carried by one segment: the first one's start, and
        // every segment's end.
        raster.AddBody(a, b, half, i == 0 && !closed && disc[i], disc[j]);
    }
}

// Cuts the line into its dashes: the pattern starts with a dash at the
// first point and runs on across the joins (and, for a closed line, across
// the closing segment).
void AddDashes(ShapeRaster& raster, const PathPoints& line, bool closed, const StrokeStyle& style) {
    const size_t segments = closed ? line.size() : line.size() - 1;
    bool on = true;
    float left = style.dash.dash;  // of the current dash or gap
    PathPoints dash;
    bool firstDash = true;
    for (size_t i = 0; i < segments; ++i) {
        const RasterPoint a = line[i], b = line[(i + 1) % line.size()];
        const float length = Distance(a, b);
        for (float at = 0; at < length;) {
            const float step = std::min(length - at, left);
            if (on) {
                if (dash.empty()) dash.push_back(Along(a, b, at / length));
                dash.push_back(Along(a, b, (at + step) / length));
            }
            at += step;
            left -= step;
            if (left > 1e-4f) continue;
            if (on) {
                AddPiece(raster, dash, false, style, firstDash && style.roundEnds, false);
                dash.clear();
                firstDash = false;
            }
            on = !on;
            left = on ? style.dash.dash : style.dash.gap;
        }
    }
    if (!dash.empty()) AddPiece(raster, dash, false, style, firstDash && style.roundEnds, !closed && style.roundEnds);
}

// Drops the points a line passes within `tolerance` of anyway: a line of
// many short steps (as mouse input gives) becomes one of fewer, longer
// segments that no kept point strays from by more than the tolerance. Each
// kept segment's direction must lie in the cone of directions from its
// start that pass every dropped point closely enough.
PathPoints Simplify(const PathPoints& line, float tolerance) {
    PathPoints kept;
    if (line.size() < 3) return line;
    kept.reserve(line.size());
    kept.push_back(line[0]);
    RasterPoint anchor = line[0], last = line[0];
    bool hasCone = false;
    float lowX = 0, lowY = 0, highX = 0, highY = 0;  // the cone's edges, anticlockwise from low to high
    auto cross = [](float ax, float ay, float bx, float by) { return ax * by - ay * bx; };
    for (size_t i = 1; i < line.size(); ++i) {
        const RasterPoint point = line[i];
        for (int attempt = 0; attempt < 2; ++attempt) {
            const float vx = point.x - anchor.x, vy = point.y - anchor.y;
            const float distance = std::sqrt(vx * vx + vy * vy);
            if (distance <= tolerance) break;
            if (hasCone && (cross(lowX, lowY, vx, vy) < 0 || cross(vx, vy, highX, highY) < 0)) {
                // The point leaves the cone: the segment ends at the last point.
                kept.push_back(last);
                anchor = last;
                hasCone = false;
                continue;
            }
            const float sine = tolerance / distance, cosine = std::sqrt(1 - sine * sine);
            const float ux = vx / distance, uy = vy / distance;
            const float fromX = ux * cosine + uy * sine, fromY = uy * cosine - ux * sine;
            const float toX = ux * cosine - uy * sine, toY = uy * cosine + ux * sine;
            if (!hasCone || cross(lowX, lowY, fromX, fromY) > 0) lowX = fromX, lowY = fromY;
            if (!hasCone || cross(toX, toY, highX, highY) > 0) highX = toX, highY = toY;
            hasCone = true;
            break;
        }
        last = point;
    }
    kept.push_back(last);
    return kept;
}

}  // namespace

PathPoints Shifted(PathPoints line, float offset) {
    for (RasterPoint& point : line) {
        point.x += offset;
        point.y += offset;
    }
    return line;
}

void AddStroke(ShapeRaster& raster, const PathPoints& points, bool closed, const StrokeStyle& style) {
    if (points.empty() || !(style.width > 0)) return;
    // A point repeated adds nothing but a join without a direction.
    PathPoints line;
    line.reserve(points.size());
    for (const RasterPoint& point : points) {
        if (line.empty() || point.x != line.back().x || point.y != line.back().y) line.push_back(point);
    }
    if (closed && line.size() > 1 && line.front().x == line.back().x && line.front().y == line.back().y) line.pop_back();
    if (style.dash.IsSolid() || line.size() == 1) {
        // A solid line only needs its outline to within a small fraction of
        // a pixel.
        if (!closed && style.roundJoins) line = Simplify(line, kSimplifyTolerance);
        AddPiece(raster, line, closed && line.size() > 2, style, style.roundEnds, style.roundEnds);
        return;
    }
    AddDashes(raster, line, closed, style);
}

PathPoints FlattenEllipse(float left, float top, float width, float height) {
    const float rx = width / 2, ry = height / 2;
    const float cx = left + rx, cy = top + ry;
    // A chord of angle a on radius r strays r (1 - cos(a / 2)) from the arc.
    const float radius = std::max(std::max(rx, ry), 0.5f);
    const float step = 2 * std::acos(std::max(1 - 0.1f / radius, -1.0f));
    const int count = std::clamp(static_cast<int>(std::ceil(2 * kPi / step)), 8, 4096);
    PathPoints points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float angle = 2 * kPi * i / count;
        points.push_back(RasterPoint{cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
    }
    return points;
}

void FlattenCurve(const POINT* points, int count, bool closed, PathPoints& line) {
    line.clear();
    if (count <= 0) return;
    auto at = [&](int i) {
        if (closed) i = ((i % count) + count) % count;
        i = std::clamp(i, 0, count - 1);
        return RasterPoint{static_cast<float>(points[i].x), static_cast<float>(points[i].y)};
    };
    line.push_back(at(0));
    const int segments = closed ? count : count - 1;
    constexpr float kTension = 0.5f;
    for (int i = 0; i < segments; ++i) {
        const RasterPoint p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        const RasterPoint c1{p1.x + (p2.x - p0.x) * kTension / 3, p1.y + (p2.y - p0.y) * kTension / 3};
        const RasterPoint c2{p2.x - (p3.x - p1.x) * kTension / 3, p2.y - (p3.y - p1.y) * kTension / 3};
        // Enough steps that each covers about two pixels of the control polygon.
        const float reach = Distance(p1, c1) + Distance(c1, c2) + Distance(c2, p2);
        const int steps = std::clamp(static_cast<int>(reach / 2), 1, 64);
        for (int s = 1; s <= steps; ++s) {
            const float t = static_cast<float>(s) / steps, u = 1 - t;
            const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            line.push_back(RasterPoint{a * p1.x + b * c1.x + c * c2.x + d * p2.x,
                                       a * p1.y + b * c1.y + c * c2.y + d * p2.y});
        }
    }
    if (closed) line.pop_back();  // the closing segment comes back to the first point
}

bool IsNearPolyline(const PathPoints& line, bool closed, RasterPoint point, float reach) {
    if (line.empty()) return false;
    const float reachSquared = reach * reach;
    auto within = [&](RasterPoint a, RasterPoint b) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float lengthSquared = dx * dx + dy * dy;
        float t = lengthSquared > 0 ? ((point.x - a.x) * dx + (point.y - a.y) * dy) / lengthSquared : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = a.x + t * dx - point.x, ey = a.y + t * dy - point.y;
        return ex * ex + ey * ey <= reachSquared;
    };
    if (line.size() == 1) return within(line[0], line[0]);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (within(line[i], line[i + 1])) return true;
    }
    return closed && within(line.back(), line.front());
}
