#pragma once
// A small scan converter for the annotation shapes: the union of convex
// pieces (polygons and capsules, i.e. segments with round ends) and of
// even-odd polygons, turned into rows of coverage. Pixel (x, y) covers
// [x, x + 1) x [y, y + 1); each row is sampled on four sub-rows with exact
// horizontal coverage, so edges come out smoothed. Much faster than GDI+
// under Wine, and it never asks a device context for anything.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

struct RasterPoint {
    float x = 0;
    float y = 0;
};

class ShapeRaster {
public:
    // Receives one row: coverage[i] (0..255) is that of pixel left + i; the
    // run ends before `right`. Rows arrive top to bottom.
    using RowSink = std::function<void(int y, int left, int right, const uint8_t* coverage)>;

    // A convex polygon, either orientation.
    void AddConvex(const RasterPoint* points, int count);
    // All points within `radius` of the segment (a disc when a equals b).
    void AddCapsule(RasterPoint a, RasterPoint b, float radius);
    void AddRect(float left, float top, float right, float bottom);
    // A polygon filled by the even-odd rule, together with every other
    // polygon added this way; the result joins the union.
    void AddEvenOddPolygon(const RasterPoint* points, int count);

    bool IsEmpty() const { return pieces_.empty() && edges_.empty(); }
    // Pixels the union may touch.
    RECT GetBounds() const;
    // Coverage of the pixels inside `clip`.
    void Render(const RECT& clip, const RowSink& sink) const;

private:
    enum class Kind : uint8_t { Convex, Capsule };
    struct Piece {
        Kind kind;
        float top;
        float bottom;
        int first;  // Convex: index into points_; Capsule: index into capsules_
        int count;
    };
    struct Capsule {
        RasterPoint a, b;
        float radius;
        RasterPoint corners[4];  // the segment's body, when a differs from b
        bool hasBody;
    };
    struct Edge {
        float top, bottom;  // top < bottom
        float x;            // at `top`
        float slope;        // dx / dy
    };
    struct Span {
        float left, right;
    };

    bool SpanOf(const Piece& piece, float y, Span& span) const;
    void Extend(float left, float top, float right, float bottom);

    std::vector<Piece> pieces_;
    std::vector<RasterPoint> points_;
    std::vector<Capsule> capsules_;
    std::vector<Edge> edges_;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool hasBounds_ = false;
};
