#include "annotate/StrokeGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

float Distance(RasterPoint a, RasterPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

RasterPoint Along(RasterPoint a, RasterPoint b, float fraction) {
    return RasterPoint{a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction};
}

// The body of a segment: its rectangle of the given half width, lengthened
// at the start and the end by the given amounts.
void AddSegmentBody(ShapeRaster& raster, RasterPoint a, RasterPoint b, float half, float extendStart,
                    float extendEnd) {
    const float length = Distance(a, b);
    if (length <= 0) {
        if (extendStart > 0 || extendEnd > 0) raster.AddRect(a.x - half, a.y - half, a.x + half, a.y + half);
        return;
    }
    const float ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    const RasterPoint start{a.x - ux * extendStart, a.y - uy * extendStart};
    const RasterPoint end{b.x + ux * extendEnd, b.y + uy * extendEnd};
    const float nx = -uy * half, ny = ux * half;
    const RasterPoint corners[4] = {{start.x + nx, start.y + ny},
                                    {end.x + nx, end.y + ny},
                                    {end.x - nx, end.y - ny},
                                    {start.x - nx, start.y - ny}};
    raster.AddConvex(corners, 4);
}

// One piece of line (a whole line or one dash): its segments, joined as the
// style says, with round or flat ends.
void AddPiece(ShapeRaster& raster, const PathPoints& piece, bool closed, const StrokeStyle& style, bool roundStart,
              bool roundEnd) {
    const float half = style.width / 2;
    const size_t segments = closed ? piece.size() : piece.size() - 1;
    if (piece.size() == 1 || segments == 0) {
        if (roundStart || roundEnd) raster.AddCapsule(piece[0], piece[0], half);
        return;
    }
    for (size_t i = 0; i < segments; ++i) {
        const RasterPoint a = piece[i], b = piece[(i + 1) % piece.size()];
        const bool innerStart = closed || i > 0, innerEnd = closed || i + 1 < segments;
        if (style.roundJoins && (innerStart || roundStart) && (innerEnd || roundEnd)) {
            raster.AddCapsule(a, b, half);
            continue;
        }
        // Square joins lengthen both segments that meet by half the width,
        // which fills the corner of a right angle.
        const float squareStart = innerStart && !style.roundJoins ? half : 0;
        const float squareEnd = innerEnd && !style.roundJoins ? half : 0;
        AddSegmentBody(raster, a, b, half, squareStart, squareEnd);
        if (innerStart ? style.roundJoins : roundStart) raster.AddCapsule(a, a, half);
        if (innerEnd ? style.roundJoins : roundEnd) raster.AddCapsule(b, b, half);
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

}  // namespace

PathPoints Shifted(PathPoints line, float offset) {
    for (RasterPoint& point : line) {
        point.x += offset;
        point.y += offset;
    }
    return line;
}

void AddStroke(ShapeRaster& raster, const PathPoints& line, bool closed, const StrokeStyle& style) {
    if (line.empty() || !(style.width > 0)) return;
    if (style.dash.IsSolid() || line.size() == 1) {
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
