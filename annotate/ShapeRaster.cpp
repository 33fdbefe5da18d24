#include "annotate/ShapeRaster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace {

constexpr int kSubRows = 4;
// Coverage of one sub-row over a whole pixel; four of them make 256.
constexpr int kSubRowCoverage = 64;

}  // namespace

void ShapeRaster::Extend(float left, float top, float right, float bottom) {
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

void ShapeRaster::AddCapsule(RasterPoint a, RasterPoint b, float radius) {
    if (!(radius > 0)) return;
    Capsule capsule{a, b, radius, {}, false};
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0) {
        const float nx = -dy / length * radius, ny = dx / length * radius;
        capsule.corners[0] = RasterPoint{a.x + nx, a.y + ny};
        capsule.corners[1] = RasterPoint{b.x + nx, b.y + ny};
        capsule.corners[2] = RasterPoint{b.x - nx, b.y - ny};
        capsule.corners[3] = RasterPoint{a.x - nx, a.y - ny};
        capsule.hasBody = true;
    }
    const float top = std::min(a.y, b.y) - radius, bottom = std::max(a.y, b.y) + radius;
    pieces_.push_back(Piece{Kind::Capsule, top, bottom, static_cast<int>(capsules_.size()), 0});
    capsules_.push_back(capsule);
    Extend(std::min(a.x, b.x) - radius, top, std::max(a.x, b.x) + radius, bottom);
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

// Where the sub-row y crosses the convex outline, widened into `left`..`right`.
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

bool CrossDisc(RasterPoint centre, float radius, float y, float& left, float& right, bool crossed) {
    const float dy = y - centre.y;
    const float squared = radius * radius - dy * dy;
    if (squared < 0) return crossed;
    const float half = std::sqrt(squared);
    left = crossed ? std::min(left, centre.x - half) : centre.x - half;
    right = crossed ? std::max(right, centre.x + half) : centre.x + half;
    return true;
}

}  // namespace

bool ShapeRaster::SpanOf(const Piece& piece, float y, Span& span) const {
    if (piece.kind == Kind::Convex) return CrossConvex(&points_[piece.first], piece.count, y, span.left, span.right);
    // A capsule is convex, so the row meets it in one interval: the union of
    // what it meets of the two discs and of the body between them.
    const Capsule& capsule = capsules_[piece.first];
    bool crossed = capsule.hasBody && CrossConvex(capsule.corners, 4, y, span.left, span.right);
    crossed = CrossDisc(capsule.a, capsule.radius, y, span.left, span.right, crossed);
    return CrossDisc(capsule.b, capsule.radius, y, span.left, span.right, crossed);
}

// Pass 1, per sub-row: the spans of the active pieces and the even-odd
// pairs of edge crossings. Pass 2: the spans, sorted and merged, add their
// exact horizontal coverage to the row. Pass 3: the row goes to the sink.
void ShapeRaster::Render(const RECT& clip, const RowSink& sink) const {
    RECT area{};
    const RECT bounds = GetBounds();
    if (IsEmpty() || !IntersectRect(&area, &bounds, &clip)) return;
    auto byTop = [](const auto& list) {
        std::vector<int> order(list.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&list](int a, int b) { return list[a].top < list[b].top; });
        return order;
    };
    const std::vector<int> pieceOrder = byTop(pieces_);
    const std::vector<int> edgeOrder = byTop(edges_);
    size_t nextPiece = 0, nextEdge = 0;
    std::vector<int> activePieces, activeEdges;
    std::vector<Span> spans;
    std::vector<float> crossings;
    const int width = area.right - area.left;
    std::vector<uint16_t> cover(static_cast<size_t>(width), 0);
    std::vector<uint8_t> row(static_cast<size_t>(width), 0);
    const float origin = static_cast<float>(area.left);

    for (LONG y = area.top; y < area.bottom; ++y) {
        int first = INT_MAX, last = INT_MIN;
        for (int sub = 0; sub < kSubRows; ++sub) {
            const float sampleY = static_cast<float>(y) + (sub + 0.5f) / kSubRows;
            while (nextPiece < pieceOrder.size() && pieces_[pieceOrder[nextPiece]].top <= sampleY) {
                activePieces.push_back(pieceOrder[nextPiece++]);
            }
            while (nextEdge < edgeOrder.size() && edges_[edgeOrder[nextEdge]].top <= sampleY) {
                activeEdges.push_back(edgeOrder[nextEdge++]);
            }
            spans.clear();
            for (size_t i = 0; i < activePieces.size();) {
                const Piece& piece = pieces_[activePieces[i]];
                if (piece.bottom < sampleY) {
                    activePieces[i] = activePieces.back();
                    activePieces.pop_back();
                    continue;
                }
                Span span{};
                if (SpanOf(piece, sampleY, span) && span.left < span.right) spans.push_back(span);
                ++i;
            }
            crossings.clear();
            for (size_t i = 0; i < activeEdges.size();) {
                const Edge& edge = edges_[activeEdges[i]];
                if (edge.bottom <= sampleY) {
                    activeEdges[i] = activeEdges.back();
                    activeEdges.pop_back();
                    continue;
                }
                crossings.push_back(edge.x + (sampleY - edge.top) * edge.slope);
                ++i;
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) spans.push_back(Span{crossings[i], crossings[i + 1]});
            if (spans.empty()) continue;

            std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
            for (size_t i = 0; i < spans.size();) {
                float left = spans[i].left, right = spans[i].right;
                for (++i; i < spans.size() && spans[i].left <= right; ++i) right = std::max(right, spans[i].right);
                left = std::max(left - origin, 0.0f);
                right = std::min(right - origin, static_cast<float>(width));
                if (!(left < right)) continue;
                const int firstPixel = static_cast<int>(left);
                const int lastPixel = std::min(static_cast<int>(right), width - 1);
                auto part = [](float amount) { return static_cast<uint16_t>(amount * kSubRowCoverage + 0.5f); };
                if (firstPixel == static_cast<int>(right)) {
                    cover[firstPixel] += part(right - left);
                } else {
                    cover[firstPixel] += part(firstPixel + 1 - left);
                    for (int x = firstPixel + 1; x < static_cast<int>(right); ++x) cover[x] += kSubRowCoverage;
                    if (static_cast<int>(right) < width) cover[lastPixel] += part(right - lastPixel);
                }
                first = std::min(first, firstPixel);
                last = std::max(last, lastPixel);
            }
        }
        if (first > last) continue;
        for (int x = first; x <= last; ++x) {
            row[x] = static_cast<uint8_t>(std::min<int>(cover[x], 255));
            cover[x] = 0;
        }
        sink(y, area.left + first, area.left + last + 1, row.data() + first);
    }
}
