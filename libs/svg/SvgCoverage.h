#pragma once
// Scanline coverage of polygons in pixel coordinates: for each pixel row
// the fraction of every pixel that lies inside, by the nonzero or even-odd
// rule. Each pixel row is sampled on kSubRows horizontal lines; along each
// line the inside spans are measured exactly.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "libs/svg/SvgImage.h"

namespace QelixSvg {

class SvgCoverage {
public:
    static constexpr int kSubRows = 16;

    // Polygons beyond `maxEdges` edges in all are left out, and
    // IsOverLimit() tells.
    SvgCoverage(int width, int height, size_t maxEdges);

    void Clear() {
        edges_.clear();
        isOverLimit_ = false;
    }
    bool IsOverLimit() const { return isOverLimit_; }
    // A closed polygon; its points are clamped to a range far outside any
    // bitmap, and points that are not finite drop the polygon. With
    // `countsPositive` its inside counts +1 whichever way it runs, so that
    // overlapping pieces unite under the nonzero rule instead of cancelling.
    void AddPolygon(const SvgPoint* points, size_t count, bool countsPositive);

    // Calls row(y, left, right, coverage) for each row with anything inside,
    // where coverage[x] (0..1) is valid for left <= x < right.
    template <typename RowFunction>
    void Fill(SvgFillRule rule, RowFunction&& row);

private:
    struct Edge {
        double x0, y0, y1;  // y0 < y1
        double slope;       // dx / dy
        int winding;        // +1 going down, -1 going up
    };
    struct Crossing {
        double x;
        int winding;
    };

    void AddSpan(double left, double right, double weight);
    // Collects the coverage of one pixel row; false when nothing is inside.
    bool SampleRow(int y, SvgFillRule rule, size_t& nextEdge);

    int width_, height_;
    size_t maxEdges_;
    bool isOverLimit_ = false;
    std::vector<Edge> edges_;
    std::vector<size_t> active_;
    std::vector<Crossing> crossings_;
    std::vector<float> partial_;  // coverage of pixels a span starts or ends in
    std::vector<float> runs_;     // +weight where a run of whole pixels starts, -weight after it ends
    std::vector<float> coverage_;
    int left_ = 0, right_ = 0;    // touched pixels of the current row
};

template <typename RowFunction>
void SvgCoverage::Fill(SvgFillRule rule, RowFunction&& row) {
    if (edges_.empty()) return;
    std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    active_.clear();
    size_t nextEdge = 0;
    int first = static_cast<int>(std::max(0.0, std::floor(edges_.front().y0)));
    for (int y = first; y < height_; ++y) {
        if (active_.empty() && nextEdge == edges_.size()) break;
        if (!SampleRow(y, rule, nextEdge)) continue;
        row(y, left_, right_, coverage_.data());
    }
}

}  // namespace QelixSvg
