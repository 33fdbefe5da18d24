/*
 * Turns polygons into per-pixel coverage, one row at a time. AddPolygon stores their sides as
 * downward edges with a winding, and Fill sorts these by their top before asking SampleRow for
 * successive rows. SampleRow keeps the edges that cross the current line, sorts their crossings
 * and hands the inside spans to AddSpan, which adds them to the row buffers. Rows must be sampled
 * from top to bottom, since the edge index and the active list only move forward.
 */
#include "libs/svg/SvgCoverage.h"

#include <algorithm>
#include <cmath>

namespace QelixSvg {

namespace {
// Far outside any bitmap, small enough that no sum or product overflows.
constexpr double kCoordinateLimit = 1e8;
constexpr double kMinEdgeHeight = 1e-9;
}  // namespace

SvgCoverage::SvgCoverage(int width, int height, size_t maxEdges)
    : width_(width), height_(height), maxEdges_(maxEdges), partial_(static_cast<size_t>(width) + 2),
      runs_(static_cast<size_t>(width) + 2), coverage_(static_cast<size_t>(width) + 1) {}

void SvgCoverage::AddPolygon(const SvgPoint* points, size_t count, bool countsPositive) {
    if (count < 3) return;
    // The inner min keeps the unsigned subtraction from wrapping. A polygon that does not fit is
    // left out whole.
    if (count > maxEdges_ - std::min(maxEdges_, edges_.size())) {
        isOverLimit_ = true;
        return;
    }
    double area = 0;  // twice the signed area; positive runs clockwise on screen
    for (size_t i = 0; i < count; ++i) {
        // Checked before the first edge is stored, so a rejected polygon leaves nothing behind.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return;
        const SvgPoint& next = points[(i + 1) % count];
        area += points[i].x * next.y - next.x * points[i].y;
    }
    int direction = countsPositive && area < 0 ? -1 : 1;
    auto clamp = [](SvgPoint p) {
        return SvgPoint{std::clamp(p.x, -kCoordinateLimit, kCoordinateLimit),
                        std::clamp(p.y, -kCoordinateLimit, kCoordinateLimit)};
    };
    for (size_t i = 0; i < count; ++i) {
        SvgPoint a = clamp(points[i]), b = clamp(points[(i + 1) % count]);
        int winding = direction;
        if (a.y > b.y) {
            std::swap(a, b);
            winding = -direction;
        }
        // Nearly level edges are skipped because the slope divides by their height. Edges left or
        // right of the bitmap stay, as they still affect the winding inside it.
        if (b.y - a.y < kMinEdgeHeight || b.y <= 0 || a.y >= height_) continue;
        edges_.push_back({a.x, a.y, b.y, (b.x - a.x) / (b.y - a.y), winding});
    }
}

void SvgCoverage::AddSpan(double left, double right, double weight) {
    left = std::max(left, 0.0);
    right = std::min(right, static_cast<double>(width_));
    if (!(left < right)) return;
    int first = static_cast<int>(left), last = static_cast<int>(right);
    float w = static_cast<float>(weight);
    if (first == last) {
        partial_[first] += static_cast<float>((right - left) * weight);
    } else {
        // A span from 1.5 to 4.25 gives pixel 1 half the weight and pixel 4 a quarter; the run
        // starts at 2 and stops at 4, covering pixels 2 and 3 in full.
        partial_[first] += static_cast<float>((first + 1 - left) * weight);
        runs_[first + 1] += w;
        runs_[last] -= w;
        partial_[last] += static_cast<float>((right - last) * weight);
    }
    left_ = std::min(left_, first);
    right_ = std::max(right_, last + 1);
}

bool SvgCoverage::SampleRow(int y, SvgFillRule rule, size_t& nextEdge) {
    left_ = width_;
    right_ = 0;
    const double weight = 1.0 / kSubRows;
    for (int sub = 0; sub < kSubRows; ++sub) {
        // Lines pass through the middle of each sub-row. An edge counts while y0 <= sampleY < y1,
        // so a vertex shared by two edges that continue downwards is not crossed twice.
        double sampleY = y + (sub + 0.5) * weight;
        while (nextEdge < edges_.size() && edges_[nextEdge].y0 <= sampleY) active_.push_back(nextEdge++);
        crossings_.clear();
        size_t kept = 0;
        for (size_t index : active_) {
            const Edge& edge = edges_[index];
            if (edge.y1 <= sampleY) continue;  // finished
            active_[kept++] = index;
            double x = edge.x0 + (sampleY - edge.y0) * edge.slope;
            // A crossing far outside moves to just beyond the border but keeps its winding, so the
            // spans after it stay correct.
            crossings_.push_back({std::clamp(x, -1.0, width_ + 1.0), edge.winding});
        }
        active_.resize(kept);
        std::sort(crossings_.begin(), crossings_.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings_.size(); ++i) {
            winding += crossings_[i].winding;
            bool inside = rule == SvgFillRule::NonZero ? winding != 0 : (winding & 1) != 0;
            if (inside) AddSpan(crossings_[i].x, crossings_[i + 1].x, weight);
        }
    }
    // A span ending at the right border touches the slot past the last pixel.
    right_ = std::min(right_, width_);
    // The loop below stops before this slot, so it has to be cleared here, also for a row that
    // returns early.
    partial_[width_] = runs_[width_] = 0;
    if (left_ >= right_) return false;
    // Runs of whole pixels are summed across the row, then everything is
    // reset for the next row.
    float run = 0;
    for (int x = left_; x < right_; ++x) {
        run += runs_[x];
        // Rounding of the float sums could otherwise push a full pixel slightly above 1.
        coverage_[x] = std::min(1.0f, partial_[x] + run);
        partial_[x] = 0;
        runs_[x] = 0;
    }
    return true;
}

}  // namespace QelixSvg
