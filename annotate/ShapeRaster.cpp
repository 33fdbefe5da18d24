#include "annotate/ShapeRaster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr int kSubRows = 4;
// Coverage of one sub-row over a whole pixel; four of them make 256.
constexpr int kSubRowCoverage = 64;

}  // namespace

void ShapeRaster::Extend(float left, float top, float right, float bottom) {
    renders_ = 0;
    keptArea_ = RECT{};
    keptRuns_.clear();
    keptValues_.clear();
    if (!hasBounds_) {
        left_ = left, top_ = top, right_ = right, bottom_ = bottom;
        hasBounds_ = true;
        return;
    }
    left_ = std::min(left_, left);
    top_ = std::min(top_, top);
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
}

void ShapeRaster::AddConvex(const RasterPoint* points, int count) {
    if (count < 3) return;
    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    pieces_.push_back(Piece{Kind::Convex, top, bottom, static_cast<int>(points_.size()), count});
    points_.insert(points_.end(), points, points + count);
    Extend(left, top, right, bottom);
}

void ShapeRaster::AddDisc(RasterPoint centre, float radius) {
    if (!(radius > 0)) return;
    Round disc{};
    disc.a = centre;
    disc.radius = radius;
    pieces_.push_back(Piece{Kind::Disc, centre.y - radius, centre.y + radius, static_cast<int>(shapes_.size()), 0});
    shapes_.push_back(disc);
    Extend(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
}

void ShapeRaster::AddBody(RasterPoint a, RasterPoint b, float halfWidth, bool roundA, bool roundB) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(halfWidth > 0)) return;
    if (!(length > 0)) {
        if (roundA || roundB) AddDisc(a, halfWidth);
        return;
    }
    Round body{};
    body.a = a;
    body.b = b;
    body.roundA = roundA;
    body.roundB = roundB;
    body.ux = dx / length;
    body.uy = dy / length;
    // Directions this close to an axis count as on it: their inverse would
    // overflow.
    body.inverseUx = std::fabs(body.ux) > 1e-6f ? 1 / body.ux : 0;
    body.inverseNx = std::fabs(body.uy) > 1e-6f ? -1 / body.uy : 0;
    body.length = length;
    body.radius = halfWidth;
    // The discs reach at most the half width beyond the ends in any way.
    const float reach = halfWidth;
    const float left = std::min(a.x, b.x) - reach, right = std::max(a.x, b.x) + reach;
    const float top = std::min(a.y, b.y) - reach, bottom = std::max(a.y, b.y) + reach;
    pieces_.push_back(Piece{Kind::Body, top, bottom, static_cast<int>(shapes_.size()), 0});
    shapes_.push_back(body);
    Extend(left, top, right, bottom);
}

void ShapeRaster::AddEllipseRing(RasterPoint centre, float rx, float ry, float halfWidth) {
    if (!(halfWidth > 0) || rx < 0 || ry < 0) return;
    Round ring{};
    ring.a = centre;
    ring.ux = rx + halfWidth;
    ring.uy = ry + halfWidth;
    ring.inverseUx = rx - halfWidth;
    ring.inverseNx = ry - halfWidth;
    pieces_.push_back(Piece{Kind::Ring, centre.y - ring.uy, centre.y + ring.uy, static_cast<int>(shapes_.size()), 0});
    shapes_.push_back(ring);
    Extend(centre.x - ring.ux, centre.y - ring.uy, centre.x + ring.ux, centre.y + ring.uy);
}

void ShapeRaster::AddRect(float left, float top, float right, float bottom) {
    if (!(left < right && top < bottom)) return;
    const RasterPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    AddConvex(corners, 4);
}

void ShapeRaster::AddEvenOddPolygon(const RasterPoint* points, int count) {
    for (int i = 0; i < count; ++i) {
        RasterPoint p = points[i], q = points[(i + 1) % count];
        if (p.y == q.y) continue;
        if (q.y < p.y) std::swap(p, q);
        edges_.push_back(Edge{p.y, q.y, p.x, (q.x - p.x) / (q.y - p.y)});
        Extend(std::min(p.x, q.x), p.y, std::max(p.x, q.x), q.y);
    }
}

RECT ShapeRaster::GetBounds() const {
    if (!hasBounds_) return RECT{};
    return RECT{static_cast<LONG>(std::floor(left_)), static_cast<LONG>(std::floor(top_)),
                static_cast<LONG>(std::ceil(right_)) + 1, static_cast<LONG>(std::ceil(bottom_)) + 1};
}

namespace {

// Where the sub-row y crosses the convex outline.
bool CrossConvex(const RasterPoint* points, int count, float y, float& left, float& right) {
    bool crossed = false;
    for (int i = 0; i < count; ++i) {
        const RasterPoint& p = points[i];
        const RasterPoint& q = points[(i + 1) % count];
        if (!((p.y <= y && y < q.y) || (q.y <= y && y < p.y))) continue;
        const float x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
        left = crossed ? std::min(left, x) : x;
        right = crossed ? std::max(right, x) : x;
        crossed = true;
    }
    return crossed;
}

// Half the width of an ellipse (radii rx, ry) at dy from its centre, or a
// negative number off it.
float EllipseHalfWidth(float rx, float ry, float dy) {
    if (!(rx > 0 && ry > 0) || std::fabs(dy) >= ry) return -1;
    const float t = dy / ry;
    return rx * std::sqrt(1 - t * t);
}

}  // namespace

void ShapeRaster::Push(std::vector<Span>& out, float left, float right) {
    if (!(left < right)) return;
    if (!out.empty() && left <= out.back().second && right >= out.back().first) {
        out.back().first = std::min(out.back().first, left);
        out.back().second = std::max(out.back().second, right);
        return;
    }
    out.emplace_back(left, right);
}

namespace {

// Widens low..high (found is whether there is one yet) by the disc's chord.
bool AddChord(RasterPoint centre, float radius, float y, float& low, float& high, bool found) {
    const float dy = y - centre.y;
    const float squared = radius * radius - dy * dy;
    if (squared <= 0) return found;
    const float half = std::sqrt(squared);
    low = found ? std::min(low, centre.x - half) : centre.x - half;
    high = found ? std::max(high, centre.x + half) : centre.x + half;
    return true;
}

}  // namespace

void ShapeRaster::SpansOf(const Piece& piece, float y, std::vector<Span>& out) const {
    float low = 0, high = 0;
    if (piece.kind == Kind::Convex) {
        if (CrossConvex(&points_[piece.index], piece.count, y, low, high)) Push(out, low, high);
        return;
    }
    const Round& shape = shapes_[piece.index];
    const float dy = y - shape.a.y;
    if (piece.kind == Kind::Disc) {
        if (AddChord(shape.a, shape.radius, y, low, high, false)) Push(out, low, high);
    } else if (piece.kind == Kind::Body) {
        // Along the segment: 0 <= (x - a.x) ux + dy uy <= length; across
        // it: |(x - a.x) nx + dy ny| <= radius, with n = (-uy, ux). The body
        // and its end discs make one convex shape, so one span.
        bool found = true;
        low = -1e30f, high = 1e30f;
        auto narrow = [&low, &high](float a, float b) {
            low = std::max(low, std::min(a, b));
            high = std::min(high, std::max(a, b));
        };
        const float along = dy * shape.uy, across = dy * shape.ux;
        if (shape.inverseUx != 0) {
            narrow(-along * shape.inverseUx, (shape.length - along) * shape.inverseUx);
        } else if (along < 0 || along > shape.length) {
            found = false;
        }
        if (shape.inverseNx != 0) {
            narrow((-shape.radius - across) * shape.inverseNx, (shape.radius - across) * shape.inverseNx);
        } else if (std::fabs(across) > shape.radius) {
            found = false;
        }
        found = found && low < high;
        if (found) {
            low += shape.a.x;
            high += shape.a.x;
        }
        if (shape.roundA) found = AddChord(shape.a, shape.radius, y, low, high, found);
        if (shape.roundB) found = AddChord(shape.b, shape.radius, y, low, high, found);
        if (found) Push(out, low, high);
    } else {
        const float outer = EllipseHalfWidth(shape.ux, shape.uy, dy);
        if (outer < 0) return;
        const float inner = EllipseHalfWidth(shape.inverseUx, shape.inverseNx, dy);
        if (inner <= 0) {
            Push(out, shape.a.x - outer, shape.a.x + outer);
            return;
        }
        Push(out, shape.a.x - outer, shape.a.x - inner);
        Push(out, shape.a.x + inner, shape.a.x + outer);
    }
}

namespace {

using Span = std::pair<float, float>;

// Sorts and joins overlapping spans.
void Merge(std::vector<Span>& spans) {
    std::sort(spans.begin(), spans.end());
    size_t kept = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (kept > 0 && spans[i].first <= spans[kept - 1].second) {
            spans[kept - 1].second = std::max(spans[kept - 1].second, spans[i].second);
        } else {
            spans[kept++] = spans[i];
        }
    }
    spans.resize(kept);
}

bool SameSpans(const std::vector<Span>& a, const std::vector<Span>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i].first - b[i].first) > 1e-3f || std::fabs(a[i].second - b[i].second) > 1e-3f) return false;
    }
    return true;
}

// The coverage of one row: what each sub-row's spans add, and the pixel
// runs they touched. A span adds its partly covered end pixels directly and
// its fully covered inside as a step up and a step down, summed once when
// the row is handed on; wide spans cost no more than narrow ones.
class RowCoverage {
public:
    // Starts a render of rows `width` pixels wide from `left`; the buffers
    // of earlier renders are kept.
    void Reset(int left, int width) {
        origin_ = static_cast<float>(left);
        width_ = width;
        if (cover_.size() < static_cast<size_t>(width) + 1) {
            cover_.assign(static_cast<size_t>(width) + 1, 0);
            steps_.assign(static_cast<size_t>(width) + 1, 0);
            row_.resize(static_cast<size_t>(width));
        }
        touched_.clear();
    }

    // Adds spans that hold for `subRows` of the four sub-rows.
    void Add(const std::vector<Span>& spans, int subRows) {
        const int full = kSubRowCoverage * subRows;
        for (const Span& span : spans) {
            const float left = std::max(span.first - origin_, 0.0f);
            const float right = std::min(span.second - origin_, static_cast<float>(width_));
            if (!(left < right)) continue;
            const int first = static_cast<int>(left), end = static_cast<int>(right);
            auto part = [full](float amount) { return static_cast<int>(amount * full + 0.5f); };
            if (first == end) {
                cover_[first] += part(right - left);
            } else {
                cover_[first] += part(first + 1 - left);
                steps_[first + 1] += full;
                steps_[end] -= full;
                cover_[end] += part(right - end);
            }
            touched_.emplace_back(first, std::min(end, width_ - 1));
        }
    }

    // Hands each touched run of the row to the sink and clears it.
    void Emit(LONG y, const ShapeRaster::RowSink& sink) {
        std::sort(touched_.begin(), touched_.end());
        for (size_t i = 0; i < touched_.size();) {
            const int first = touched_[i].first;
            int last = touched_[i].second;
            for (++i; i < touched_.size() && touched_[i].first <= last + 1; ++i) last = std::max(last, touched_[i].second);
            int inside = 0;
            for (int x = first; x <= last; ++x) {
                inside += steps_[x];
                row_[x] = static_cast<uint8_t>(std::min(cover_[x] + inside, 255));
                cover_[x] = 0;
                steps_[x] = 0;
            }
            sink(y, static_cast<int>(origin_) + first, static_cast<int>(origin_) + last + 1, row_.data() + first);
        }
        cover_[width_] = 0;
        steps_[width_] = 0;
        touched_.clear();
    }

private:
    float origin_ = 0;
    int width_ = 0;
    std::vector<int> cover_;  // of the end pixels
    std::vector<int> steps_;  // of the inside: +full where it starts, -full where it ends
    std::vector<uint8_t> row_;
    std::vector<std::pair<int, int>> touched_;
};

}  // namespace

namespace {

bool SamePoint(RasterPoint a, RasterPoint b) { return a.x == b.x && a.y == b.y; }

bool IsWithin(const RECT& inner, const RECT& outer) {
    return !IsRectEmpty(&outer) && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Fully covered runs shorter than this are kept with their values.
constexpr int kShortestFullRun = 16;

}  // namespace

bool ShapeRaster::HasSameShapeAs(const ShapeRaster& other) const {
    auto samePiece = [](const Piece& a, const Piece& b) {
        return a.kind == b.kind && a.top == b.top && a.bottom == b.bottom && a.index == b.index && a.count == b.count;
    };
    auto sameRound = [](const Round& a, const Round& b) {
        return SamePoint(a.a, b.a) && SamePoint(a.b, b.b) && a.ux == b.ux && a.uy == b.uy &&
               a.inverseUx == b.inverseUx && a.inverseNx == b.inverseNx && a.length == b.length &&
               a.radius == b.radius && a.roundA == b.roundA && a.roundB == b.roundB;
    };
    auto sameEdge = [](const Edge& a, const Edge& b) {
        return a.top == b.top && a.bottom == b.bottom && a.x == b.x && a.slope == b.slope;
    };
    return std::equal(pieces_.begin(), pieces_.end(), other.pieces_.begin(), other.pieces_.end(), samePiece) &&
           std::equal(points_.begin(), points_.end(), other.points_.begin(), other.points_.end(), SamePoint) &&
           std::equal(shapes_.begin(), shapes_.end(), other.shapes_.begin(), other.shapes_.end(), sameRound) &&
           std::equal(edges_.begin(), edges_.end(), other.edges_.begin(), other.edges_.end(), sameEdge);
}

void ShapeRaster::Update(ShapeRaster&& fresh) {
    if (!HasSameShapeAs(fresh)) *this = std::move(fresh);
}

// A raster rendered once is rendered for the clip alone: its pieces may be
// changing from paint to paint (a stroke being drawn, a shape being
// dragged). Rendered again unchanged, it keeps the coverage of all it may
// be asked for, and replays it from then on.
void ShapeRaster::Render(const RECT& clip, const RowSink& sink, const RECT& reach) const {
    RECT area{}, keep{};
    const RECT bounds = GetBounds();
    if (IsEmpty() || !IntersectRect(&area, &bounds, &clip)) return;
    if (IsWithin(area, keptArea_)) {
        Replay(area, sink);
    } else if (renders_++ > 0 && IntersectRect(&keep, &bounds, &reach) && IsWithin(area, keep)) {
        Keep(keep);
        Replay(area, sink);
    } else {
        Scan(area, sink);
    }
}

void ShapeRaster::Keep(const RECT& area) const {
    keptRuns_.clear();
    keptValues_.clear();
    Scan(area, [this](int y, int left, int right, const uint8_t* coverage) {
        const int count = right - left;
        int start = 0;  // of the pixels not kept yet
        auto keepValues = [&](int end) {
            if (end <= start) return;
            keptRuns_.push_back(KeptRun{y, left + start, left + end, static_cast<int>(keptValues_.size())});
            keptValues_.insert(keptValues_.end(), coverage + start, coverage + end);
        };
        for (int i = 0; i < count;) {
            int end = i;
            while (end < count && coverage[end] == 255) ++end;
            if (end - i >= kShortestFullRun) {
                keepValues(i);
                keptRuns_.push_back(KeptRun{y, left + i, left + end, kFullRun});
                start = end;
            }
            i = std::max(end, i + 1);
        }
        keepValues(count);
    });
    keptArea_ = area;
}

void ShapeRaster::Replay(const RECT& area, const RowSink& sink) const {
    static const std::vector<uint8_t> full(256, 255);
    const auto first = std::lower_bound(keptRuns_.begin(), keptRuns_.end(), area.top,
                                        [](const KeptRun& run, LONG top) { return run.y < top; });
    for (auto run = first; run != keptRuns_.end() && run->y < area.bottom; ++run) {
        const int left = std::max<int>(run->left, area.left), right = std::min<int>(run->right, area.right);
        if (left >= right) continue;
        if (run->offset != kFullRun) {
            sink(run->y, left, right, keptValues_.data() + run->offset + (left - run->left));
            continue;
        }
        for (int from = left; from < right; from += static_cast<int>(full.size())) {
            sink(run->y, from, std::min(right, from + static_cast<int>(full.size())), full.data());
        }
    }
}

// Row by row: the pieces and edges that reach into the row become active,
// those that ended above it leave. The spans of the first and the last
// sub-row are worked out; when they agree (straight vertical edges, the
// inside of a shape) they stand for all four, else the two middle sub-rows
// are sampled too. The sub-rows' spans add their exact horizontal coverage,
// and the runs they touched go to the sink. Pieces that lie wholly above or
// below the area take no part (which changes nothing inside it).
void ShapeRaster::Scan(const RECT& area, const RowSink& sink) const {
    const auto areaTop = static_cast<float>(area.top), areaBottom = static_cast<float>(area.bottom);
    auto byTop = [areaTop, areaBottom](const auto& list) {
        std::vector<int> order;
        order.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].bottom >= areaTop && list[i].top < areaBottom) order.push_back(static_cast<int>(i));
        }
        std::stable_sort(order.begin(), order.end(), [&list](int a, int b) { return list[a].top < list[b].top; });
        return order;
    };
    const std::vector<int> pieceOrder = byTop(pieces_);
    const std::vector<int> edgeOrder = byTop(edges_);
    size_t nextPiece = 0, nextEdge = 0;
    // Working storage kept from one render to the next.
    struct Scratch {
        std::vector<int> activePieces, activeEdges;
        std::vector<float> crossings;
        std::vector<Span> spans[kSubRows];
        RowCoverage row;
    };
    thread_local Scratch scratch;
    std::vector<int>& activePieces = scratch.activePieces;
    std::vector<int>& activeEdges = scratch.activeEdges;
    std::vector<float>& crossings = scratch.crossings;
    std::vector<Span> (&spans)[kSubRows] = scratch.spans;
    RowCoverage& row = scratch.row;
    activePieces.clear();
    activeEdges.clear();
    row.Reset(area.left, area.right - area.left);

    auto sample = [&](float y, std::vector<Span>& out) {
        out.clear();
        for (int index : activePieces) {
            const Piece& piece = pieces_[index];
            if (y >= piece.top && y <= piece.bottom) SpansOf(piece, y, out);
        }
        crossings.clear();
        for (int index : activeEdges) {
            const Edge& edge = edges_[index];
            if (edge.top <= y && y < edge.bottom) crossings.push_back(edge.x + (y - edge.top) * edge.slope);
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) Push(out, crossings[i], crossings[i + 1]);
        Merge(out);
    };
    auto subRowY = [](LONG y, int sub) { return static_cast<float>(y) + (sub + 0.5f) / kSubRows; };

    for (LONG y = area.top; y < area.bottom; ++y) {
        const float rowTop = static_cast<float>(y), rowBottom = rowTop + 1;
        // The active pieces stay in the order they were added, so spans of
        // neighbouring segments come one after the other and join at once.
        while (nextPiece < pieceOrder.size() && pieces_[pieceOrder[nextPiece]].top < rowBottom) {
            const int index = pieceOrder[nextPiece++];
            activePieces.insert(std::upper_bound(activePieces.begin(), activePieces.end(), index), index);
        }
        while (nextEdge < edgeOrder.size() && edges_[edgeOrder[nextEdge]].top < rowBottom) {
            activeEdges.push_back(edgeOrder[nextEdge++]);
        }
        activePieces.erase(std::remove_if(activePieces.begin(), activePieces.end(),
                                          [&](int i) { return pieces_[i].bottom < rowTop; }),
                           activePieces.end());
        activeEdges.erase(std::remove_if(activeEdges.begin(), activeEdges.end(),
                                         [&](int i) { return edges_[i].bottom <= rowTop; }),
                          activeEdges.end());
        if (activePieces.empty() && activeEdges.empty()) continue;

        sample(subRowY(y, 0), spans[0]);
        sample(subRowY(y, kSubRows - 1), spans[kSubRows - 1]);
        if (SameSpans(spans[0], spans[kSubRows - 1])) {
            row.Add(spans[0], kSubRows);
        } else {
            for (int sub = 1; sub < kSubRows - 1; ++sub) sample(subRowY(y, sub), spans[sub]);
            for (const std::vector<Span>& subRow : spans) row.Add(subRow, 1);
        }
        row.Emit(y, sink);
    }
}
