// The scan converter and the line geometry the shapes paint with.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "annotate/ShapeRaster.h"
#include "annotate/StrokeGeometry.h"

namespace {

// Coverage of the pixels of a width x height area from (0, 0).
struct Coverage {
    int width, height;
    std::vector<int> values;

    Coverage(const ShapeRaster& raster, int w, int h, RECT clip = RECT{0, 0, 0, 0})
        : width(w), height(h), values(static_cast<size_t>(w) * h, 0) {
        if (IsRectEmpty(&clip)) clip = RECT{0, 0, w, h};
        raster.Render(clip, [this](int y, int left, int right, const uint8_t* coverage) {
            ASSERT_TRUE(y >= 0 && y < height && left >= 0 && right <= width);
            for (int x = left; x < right; ++x) values[static_cast<size_t>(y) * width + x] = coverage[x - left];
        });
    }
    int At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    double Area() const { return std::accumulate(values.begin(), values.end(), 0.0) / 255.0; }
    std::string Row(int y) const {
        std::string text;
        for (int x = 0; x < width; ++x) text += At(x, y) > 200 ? '#' : At(x, y) > 50 ? '+' : '.';
        return text;
    }
};

TEST(ShapeRaster, WholePixelRectanglesCoverExactlyTheirPixels) {
    ShapeRaster raster;
    raster.AddRect(2, 3, 7, 5);
    const Coverage cover(raster, 10, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 3 && y < 5;
            EXPECT_EQ(cover.At(x, y), inside ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(ShapeRaster, EdgesBetweenPixelsAreSmoothed) {
    ShapeRaster raster;
    raster.AddRect(2.5f, 1, 6.25f, 3.5f);
    const Coverage cover(raster, 8, 5);
    EXPECT_NEAR(cover.At(2, 1), 128, 2);  // half a pixel across
    EXPECT_EQ(cover.At(3, 1), 255);
    EXPECT_NEAR(cover.At(6, 1), 64, 2);   // a quarter
    EXPECT_NEAR(cover.At(4, 3), 128, 2);  // two of four sub-rows
    EXPECT_EQ(cover.At(4, 4), 0);
}

TEST(ShapeRaster, RoundPiecesHaveTheirArea) {
    ShapeRaster disc;
    disc.AddDisc(RasterPoint{20, 20}, 8);
    EXPECT_NEAR(Coverage(disc, 40, 40).Area(), 3.14159 * 64, 3.14159 * 64 * 0.02);

    // Slanted, vertical and horizontal bodies: rectangles 2r by the length.
    const RasterPoint ends[][2] = {{{5, 5}, {29, 23}}, {{10, 2}, {10, 32}}, {{32, 20}, {4, 20}}};
    const float lengths[] = {30, 30, 28};
    for (int i = 0; i < 3; ++i) {
        ShapeRaster body;
        body.AddBody(ends[i][0], ends[i][1], 3);
        EXPECT_NEAR(Coverage(body, 40, 40).Area(), lengths[i] * 6, 1) << i;
    }

    // A ring is the outer ellipse less the inner one.
    ShapeRaster ring;
    ring.AddEllipseRing(RasterPoint{30, 20}, 20, 10, 2);
    EXPECT_NEAR(Coverage(ring, 60, 40).Area(), 3.14159 * (22 * 12 - 18 * 8), 4);
    const Coverage cover(ring, 60, 40);
    EXPECT_EQ(cover.At(30, 20), 0);
    EXPECT_EQ(cover.At(10, 20), 255);
}

TEST(ShapeRaster, OverlappingPiecesCountOnce) {
    ShapeRaster raster;
    raster.AddRect(5.0f, 0, 5.5f, 4);
    raster.AddRect(5.25f, 0, 5.75f, 4);
    const Coverage cover(raster, 8, 4);
    EXPECT_NEAR(cover.At(5, 1), 191, 2);  // three quarters, not the sum of both halves
}

TEST(ShapeRaster, EvenOddPolygonsLeaveHolesWhereTheyOverlap) {
    const RasterPoint outer[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const RasterPoint inner[] = {{3, 3}, {7, 3}, {7, 7}, {3, 7}};
    ShapeRaster raster;
    raster.AddEvenOddPolygon(outer, 4);
    raster.AddEvenOddPolygon(inner, 4);
    const Coverage cover(raster, 12, 12);
    EXPECT_EQ(cover.At(1, 1), 255);
    EXPECT_EQ(cover.At(5, 5), 0);
    EXPECT_EQ(cover.At(8, 5), 255);
    EXPECT_NEAR(cover.Area(), 100 - 16, 0.01);
}

TEST(ShapeRaster, OnlyTheClipIsRendered) {
    ShapeRaster raster;
    raster.AddRect(0, 0, 20, 20);
    const Coverage cover(raster, 20, 20, RECT{5, 6, 9, 8});
    EXPECT_NEAR(cover.Area(), 4 * 2, 0.01);
    EXPECT_EQ(cover.At(5, 6), 255);
    EXPECT_EQ(cover.At(4, 6), 0);
}

TEST(StrokeGeometry, DashesRunOnAndOffAlongTheLine) {
    struct Case {
        DashPattern dash;
        const char* row;
    };
    // A one-pixel line through the middle of row 1 from x = 0 to 24.
    const Case cases[] = {
        {DashPattern{3, 2.5f}, "###..+##+..###..+##+..##"},
        {DashPattern{1, 2}, "#..#..#..#..#..#..#..#.."},
        {DashPattern{}, "########################"},
    };
    for (const Case& c : cases) {
        ShapeRaster raster;
        StrokeStyle style;
        style.dash = c.dash;
        style.roundEnds = false;
        AddStroke(raster, PathPoints{{0, 1.5f}, {24, 1.5f}}, false, style);
        const Coverage cover(raster, 24, 3);
        EXPECT_EQ(cover.Row(1), c.row);
        EXPECT_EQ(cover.Row(0), std::string(24, '.'));
    }
}

TEST(StrokeGeometry, SquareJoinsFillTheCornersOfARectangle) {
    ShapeRaster raster;
    StrokeStyle style;
    style.width = 3;
    style.roundJoins = false;
    AddStroke(raster, PathPoints{{3.5f, 3.5f}, {12.5f, 3.5f}, {12.5f, 9.5f}, {3.5f, 9.5f}}, true, style);
    const Coverage cover(raster, 16, 13);
    EXPECT_EQ(cover.Row(2), "..############..");
    EXPECT_EQ(cover.Row(6), "..###......###..");
    EXPECT_EQ(cover.Row(10), "..############..");
    EXPECT_EQ(cover.Row(11), "................");
}

TEST(StrokeGeometry, RoundEndsMakeADotOfASinglePoint) {
    ShapeRaster raster;
    StrokeStyle style;
    style.width = 6;
    AddStroke(raster, PathPoints{{10, 10}}, false, style);
    EXPECT_NEAR(Coverage(raster, 20, 20).Area(), 3.14159 * 9, 1);
}

TEST(StrokeGeometry, EllipsesAreFlattenedCloselyFromTheirRightmostPoint) {
    const PathPoints ellipse = FlattenEllipse(100, 50, 200, 80);
    ASSERT_GT(ellipse.size(), 16u);
    EXPECT_FLOAT_EQ(ellipse[0].x, 300);
    EXPECT_FLOAT_EQ(ellipse[0].y, 90);
    EXPECT_GT(ellipse[1].y, ellipse[0].y);  // clockwise on the screen
    for (size_t i = 0; i < ellipse.size(); ++i) {
        const RasterPoint a = ellipse[i], b = ellipse[(i + 1) % ellipse.size()];
        const RasterPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const float angle = std::atan2((middle.y - 90) / 40, (middle.x - 200) / 100);
        const float gap = std::hypot(200 + 100 * std::cos(angle) - middle.x, 90 + 40 * std::sin(angle) - middle.y);
        EXPECT_LT(gap, 0.2f) << i;
    }
}

TEST(StrokeGeometry, CurvesPassThroughTheirPoints) {
    const POINT points[] = {{0, 0}, {40, 10}, {60, 60}, {10, 50}};
    for (bool closed : {false, true}) {
        PathPoints curve;
        FlattenCurve(points, 4, closed, curve);
        for (const POINT& p : points) {
            const bool found = std::any_of(curve.begin(), curve.end(), [&p](RasterPoint q) {
                return std::fabs(q.x - p.x) < 1e-3f && std::fabs(q.y - p.y) < 1e-3f;
            });
            EXPECT_TRUE(found) << p.x << "," << p.y << " closed " << closed;
        }
        EXPECT_FALSE(closed && curve.back().x == 0 && curve.back().y == 0);
    }
    PathPoints single;
    FlattenCurve(points, 1, false, single);
    EXPECT_EQ(single.size(), 1u);
}

TEST(StrokeGeometry, NearnessIsMeasuredToTheSegments) {
    const PathPoints line{{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        RasterPoint point;
        bool closed;
        bool within;
    };
    const Case cases[] = {
        {{5, 1.4f}, false, true},  {{5, 1.6f}, false, false}, {{11.4f, 5}, false, true},
        {{5, 5}, false, false},    {{5, 5}, true, true},      {{5, 2.8f}, true, false},
        {{-1.6f, 0}, false, false}, {{-1.4f, 0}, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNearPolyline(line, c.closed, c.point, 1.5f), c.within) << c.point.x << "," << c.point.y;
    }
}

}  // namespace
