#pragma once
// A small scan converter for the annotation shapes: the union of convex
// polygons, discs, segment bodies (a segment widened on both sides, with
// flat ends), elliptic rings and even-odd polygons, turned into rows of
// coverage. Pixel (x, y) covers [x, x + 1) x [y, y + 1); each row is
// sampled on four sub-rows with exact horizontal coverage (sub-rows that
// agree are worked out once), so edges come out smoothed. It is much faster
// than GDI+ under Wine, and it never asks a device context for anything.
// A raster painted again unchanged (shapes keep theirs from one paint to the
// next) replays the coverage it kept instead of working it out again.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct RasterPoint {
    float x = 0;
    float y = 0;
};

class ShapeRaster {
public:
    // Receives one run of a row: coverage[i] (0..255) is that of pixel
    // left + i; the run ends before `right`. Rows arrive top to bottom.
    using RowSink = std::function<void(int y, int left, int right, const uint8_t* coverage)>;

    // A convex polygon, either orientation.
    void AddConvex(const RasterPoint* points, int count);
    void AddRect(float left, float top, float right, float bottom);
    void AddDisc(RasterPoint centre, float radius);
    // The points within `halfWidth` of the segment whose projection falls
    // on it (a rectangle along the segment), with a disc at either end when
    // asked: round ends or joins.
    void AddBody(RasterPoint a, RasterPoint b, float halfWidth, bool roundA = false, bool roundB = false);
    // The ring between the ellipses of radii (rx +- halfWidth, ry +-
    // halfWidth) around the centre: a circle's outline. A flat ellipse's
    // ring is thinner where its outline runs slantwise.
    void AddEllipseRing(RasterPoint centre, float rx, float ry, float halfWidth);
    // A polygon filled by the even-odd rule, together with every other
    // polygon added this way; the result joins the union.
    void AddEvenOddPolygon(const RasterPoint* points, int count);

    bool IsEmpty() const { return pieces_.empty() && edges_.empty(); }
    // Pixels the union may touch.
    RECT GetBounds() const;
    // Whether both hold the same pieces, so they cover the same pixels.
    bool HasSameShapeAs(const ShapeRaster& other) const;
    // Takes the fresh raster's pieces, unless they are the same as these:
    // then this raster stays, with whatever coverage it keeps.
    void Update(ShapeRaster&& fresh);

    // Coverage of the pixels inside `clip`. The second render of an
    // unchanged raster keeps the coverage of its pixels inside `reach` (the
    // most any render asks for, such as the whole surface painted on; empty
    // keeps nothing), and the renders after it replay that.
    void Render(const RECT& clip, const RowSink& sink, const RECT& reach = RECT{}) const;

private:
    using Span = std::pair<float, float>;
    enum class Kind : uint8_t { Convex, Disc, Body, Ring };
    struct Piece {
        Kind kind;
        float top;
        float bottom;
        int index;  // into points_ (Convex, `count` points) or shapes_
        int count;
    };
    // The numbers of a disc, a body or a ring.
    struct Round {
        RasterPoint a;
        RasterPoint b;          // Body: the other end
        float ux, uy;           // Body: unit direction; Ring: outer radii
        float inverseUx;        // Body: 1 / ux, 0 when ux is 0; Ring: inner rx
        float inverseNx;        // Body: 1 / nx (n = (-uy, ux)), 0 when nx is 0; Ring: inner ry
        float length;           // Body
        float radius;           // Disc, Body (half width)
        bool roundA, roundB;    // Body: discs at the ends
    };
    struct Edge {
        float top, bottom;  // top < bottom
        float x;            // at `top`
        float slope;        // dx / dy
    };

    // A run of kept coverage: the pixels [left, right) of row y, whose
    // values start at `offset` in keptValues_, or all fully covered.
    struct KeptRun {
        int y;
        int left;
        int right;
        int offset;
    };
    static constexpr int kFullRun = -1;

    void SpansOf(const Piece& piece, float y, std::vector<Span>& out) const;
    // Every addition passes here: it also drops what rendering kept.
    void Extend(float left, float top, float right, float bottom);
    // Works the coverage of `area` out from the pieces.
    void Scan(const RECT& area, const RowSink& sink) const;
    void Keep(const RECT& area) const;
    void Replay(const RECT& area, const RowSink& sink) const;

    // Adds the span, joined to the last one when they overlap (pieces added
    // one after another, like the segments of a line, mostly do).
    static void Push(std::vector<Span>& out, float left, float right);

    std::vector<Piece> pieces_;
    std::vector<RasterPoint> points_;
    std::vector<Round> shapes_;
    std::vector<Edge> edges_;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool hasBounds_ = false;

    // What rendering left behind: how often these pieces were rendered, and
    // the coverage kept over keptArea_ (empty for none).
    mutable int renders_ = 0;
    mutable RECT keptArea_{};
    mutable std::vector<KeptRun> keptRuns_;
    mutable std::vector<uint8_t> keptValues_;
};
