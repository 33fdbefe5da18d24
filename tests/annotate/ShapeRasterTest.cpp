// The scan converter, the line geometry the shapes paint with, and the
// painter that puts coverage on a surface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

#include "annotate/ShapePainter.h"
#include "annotate/ShapeRaster.h"
#include "annotate/StrokeGeometry.h"
#include "framework/core/UIRenderer.h"

namespace {

// Coverage of the pixels of a width x height area from (0, 0).
struct Coverage {
    int width, height;
    // Row by row from the top, 0 to 255 for a pixel; what Render reports no span for stays 0.
    std::vector<int> values;

    // An empty clip stands for the whole area, and the default empty reach makes the raster keep
    // nothing. A clip passed in must lie within the width and height, since spans are stored by
    // their position in the area.
    Coverage(const ShapeRaster& raster, int w, int h, RECT clip = RECT{0, 0, 0, 0}, RECT reach = RECT{})
        : width(w), height(h), values(static_cast<size_t>(w) * h, 0) {
        if (IsRectEmpty(&clip)) clip = RECT{0, 0, w, h};
        const RECT asked = clip;
        raster.Render(
            clip,
            [this, asked](int y, int left, int right, const uint8_t* coverage) {
                // The assertion leaves just this callback, so a span outside the clip fails the
                // test and is not written into `values`. The coverage bytes start at `left`, not
                // at column 0.
                ASSERT_TRUE(y >= asked.top && y < asked.bottom && left >= asked.left && right <= asked.right);
                for (int x = left; x < right; ++x) values[static_cast<size_t>(y) * width + x] = coverage[x - left];
            },
            reach);
    }
    // The values inside `clip`, the rest 0.
    Coverage Inside(const RECT& clip) const {
        // Gives what a clipped render should produce from an unclipped one. PtInRect leaves out
        // the right and bottom edges, as the spans do.
        Coverage cut = *this;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!PtInRect(&clip, POINT{x, y})) cut.values[static_cast<size_t>(y) * width + x] = 0;
            }
        }
        return cut;
    }
    // Sizes are not compared, so both sides must have been made with the same width and height.
    bool operator==(const Coverage& other) const { return values == other.values; }
    int At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    // In pixels: one of coverage 255 counts 1 and one of 128 about a half. The 0.0 makes the sum
    // run in double.
    double Area() const { return std::accumulate(values.begin(), values.end(), 0.0) / 255.0; }
    std::string Row(int y) const {
        std::string text;
        // Pixels above 200 show as #, 51 to 200 as + and the rest as a dot, so a half covered
        // pixel of 128 is a +.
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
    // The area is about 201 pixels, and 2 percent of it allows an error of about 4.
    EXPECT_NEAR(Coverage(disc, 40, 40).Area(), 3.14159 * 64, 3.14159 * 64 * 0.02);

    // Slanted, vertical and horizontal bodies: rectangles 2r by the length.
    const RasterPoint ends[][2] = {{{5, 5}, {29, 23}}, {{10, 2}, {10, 32}}, {{32, 20}, {4, 20}}};
    // The first body runs 24 across and 18 down, which gives a length of 30. At a radius of 3 the
    // areas are 180, 180 and 168; round ends would add about 28, so the tolerance of 1 also shows
    // that the ends are flat by default.
    const float lengths[] = {30, 30, 28};
    for (int i = 0; i < 3; ++i) {
        ShapeRaster body;
        body.AddBody(ends[i][0], ends[i][1], 3);
        EXPECT_NEAR(Coverage(body, 40, 40).Area(), lengths[i] * 6, 1) << i;
    }

    // A ring is the outer ellipse less the inner one.
    ShapeRaster ring;
    // The last number is half the ring's thickness: radii 20 and 10 give an outer ellipse of 22 by
    // 12 and an inner one of 18 by 8, an area of about 377.
    ring.AddEllipseRing(RasterPoint{30, 20}, 20, 10, 2);
    EXPECT_NEAR(Coverage(ring, 60, 40).Area(), 3.14159 * (22 * 12 - 18 * 8), 4);
    const Coverage cover(ring, 60, 40);
    EXPECT_EQ(cover.At(30, 20), 0);
    // On the middle row the left side of the ring runs from x = 8 to 12, so pixel 10 is fully
    // covered.
    EXPECT_EQ(cover.At(10, 20), 255);
}

TEST(ShapeRaster, OverlappingPiecesCountOnce) {
    ShapeRaster raster;
    raster.AddRect(5.0f, 0, 5.5f, 4);
    // The strips share 5.25 to 5.5. Adding their coverage would fill the pixel to 255; their union
    // from 5 to 5.75 gives 191.
    raster.AddRect(5.25f, 0, 5.75f, 4);
    const Coverage cover(raster, 8, 4);
    EXPECT_NEAR(cover.At(5, 1), 191, 2);  // three quarters, not the sum of both halves
}

TEST(ShapeRaster, EvenOddPolygonsLeaveHolesWhereTheyOverlap) {
    const RasterPoint outer[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const RasterPoint inner[] = {{3, 3}, {7, 3}, {7, 7}, {3, 7}};
    ShapeRaster raster;
    raster.AddEvenOddPolygon(outer, 4);
    // Polygons from separate calls are counted together: a point inside both is crossed an even
    // number of times and stays empty, unlike overlapping rectangles, which merge.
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

// Rasters of every kind of piece, 80 x 60 pixels at most.
std::vector<std::function<void(ShapeRaster&)>> SamplePieces() {
    // Functions rather than finished rasters, so a test can start from a fresh raster that has
    // kept no coverage yet. The pieces must stay within 80 x 60, the area the tests render.
    return {
        [](ShapeRaster& r) { r.AddRect(3.25f, 2.5f, 70.75f, 20.5f); },  // long fully covered runs
        [](ShapeRaster& r) { r.AddDisc(RasterPoint{30, 30}, 17.3f); },
        [](ShapeRaster& r) { r.AddBody(RasterPoint{5, 50}, RasterPoint{72, 9}, 4.5f, true, false); },
        [](ShapeRaster& r) { r.AddEllipseRing(RasterPoint{40.5f, 30.5f}, 30, 20, 2); },
        [](ShapeRaster& r) {
            // The sides of the star cross each other, so its middle is enclosed twice and stays a
            // hole.
            const RasterPoint star[] = {{40, 2}, {52, 55}, {5, 20}, {75, 20}, {28, 55}};
            r.AddEvenOddPolygon(star, 5);
        },
        [](ShapeRaster& r) {
            PathPoints wave;
            // x runs from 5 to 75 and y from 10 to 50, which leaves room in the area for the width
            // of 3.
            for (int i = 0; i <= 70; ++i) wave.push_back(RasterPoint{5.0f + i, 30 + 20 * std::sin(i * 0.3f)});
            StrokeStyle style;
            style.width = 3;
            style.dash = DashPattern{6, 3};
            AddStroke(r, wave, false, style);
        },
    };
}

TEST(ShapeRaster, RenderedAgainItReplaysExactlyWhatItRenderedFirst) {
    const RECT whole{0, 0, 80, 60};
    // The whole area, a box in the middle, a single row and a strip at the right edge.
    const RECT clips[] = {whole, {10, 12, 47, 31}, {0, 25, 80, 26}, {60, 0, 80, 60}};
    int index = 0;
    for (const auto& add : SamplePieces()) {
        ShapeRaster raster;
        add(raster);
        // Rendered before the raster is given a reach, this is the reference the kept coverage is
        // measured against.
        const Coverage direct(raster, 80, 60);  // no reach: nothing is kept
        // The first render works the clip out, the second keeps the whole
        // reach, the ones after replay it.
        for (int round = 0; round < 3; ++round) {
            for (const RECT& clip : clips) {
                EXPECT_TRUE(Coverage(raster, 80, 60, clip, whole) == direct.Inside(clip)) << index << " " << round;
            }
        }
        // A reach short of the clip keeps nothing the clip needs.
        const RECT shortReach{0, 0, 40, 60};
        // Columns 40 to 79 lie outside this reach, so they have to come out right without relying
        // on coverage kept for it.
        EXPECT_TRUE(Coverage(raster, 80, 60, whole, shortReach) == direct) << index;
        ++index;
    }
}

TEST(ShapeRaster, AnAdditionDropsWhatWasKept) {
    const RECT whole{0, 0, 40, 30};
    ShapeRaster raster;
    raster.AddDisc(RasterPoint{15, 15}, 10);
    auto keep = [&] {
        // Three rounds take the raster past working out and keeping to replaying, so the next
        // addition meets coverage that is really in use.
        for (int round = 0; round < 3; ++round) Coverage(raster, 40, 30, whole, whole);
    };
    keep();
    // The disc's bounds start at 5, 5, but pixel 6, 6 is about 12 from its centre and the radius
    // is 10. The rectangle alone can cover it, and since the bounds do not change, a check of the
    // bounds would miss the addition.
    raster.AddRect(5, 5, 8, 8);  // in a corner of the disc's bounds
    EXPECT_EQ(Coverage(raster, 40, 30, whole, whole).At(6, 6), 255);
    // Coverage is kept again, so the second addition is tested against a filled raster too.
    keep();
    raster.AddRect(30, 20, 35, 25);  // beyond them
    const Coverage after(raster, 40, 30, whole, whole);
    EXPECT_EQ(after.At(32, 22), 255);
    // Dropping the kept coverage must not drop the pieces: the first rectangle and the disc are
    // still there.
    EXPECT_EQ(after.At(6, 6), 255);
    EXPECT_EQ(after.At(15, 15), 255);
}

TEST(ShapeRaster, PiecesAreTheSameOnlyWhenEveryNumberIs) {
    // The arguments change one number of the body at a time: where it starts, its width or one of
    // its end flags. The rectangle is the same throughout.
    auto make = [](float x, float width, bool round) {
        ShapeRaster raster;
        raster.AddBody(RasterPoint{x, 5}, RasterPoint{40, 25}, width, round, true);
        raster.AddRect(1, 1, 4, 4);
        return raster;
    };
    struct Case {
        ShapeRaster other;
        bool same;
    };
    const ShapeRaster raster = make(3, 2, false);
    Case cases[] = {
        {make(3, 2, false), true},
        {make(3.5f, 2, false), false},
        {make(3, 2.5f, false), false},
        {make(3, 2, true), false},
        {ShapeRaster(), false},
    };
    // The index must stay that of the empty raster in the table. It gets the same body as
    // `raster`, so the two differ just in the number of pieces.
    cases[4].other.AddBody(RasterPoint{3, 5}, RasterPoint{40, 25}, 2, false, true);  // the rectangle missing
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(raster.HasSameShapeAs(cases[i].other), cases[i].same) << i;
        // Asked both ways round because the lists may differ in length: the shorter one matches
        // the beginning of the longer and would pass if its own pieces alone were compared.
        EXPECT_EQ(cases[i].other.HasSameShapeAs(raster), cases[i].same) << i;
    }

    // Updated with a raster of another shape, it renders that one.
    ShapeRaster kept = make(3, 2, false);
    const RECT whole{0, 0, 50, 30};
    for (int round = 0; round < 3; ++round) Coverage(kept, 50, 30, whole, whole);
    // By now `kept` replays the coverage of the old shape, and the update has to discard it. The
    // expected picture comes from a fresh raster with no reach.
    kept.Update(make(20, 2, false));
    EXPECT_TRUE(Coverage(kept, 50, 30, whole, whole) == Coverage(make(20, 2, false), 50, 30));
}

// A 32-bit surface with a background pattern, its rows bottom-up like the
// window's off-screen picture shapes paint on.
class Surface {
public:
    Surface(int width, int height) : width_(width), height_(height) {
        bitmap_.Reset(Wui::CUIRenderer::CreateDib32(nullptr, width, height, &bits_));
        dc_.SelectBitmap(bitmap_.Get());
        // The multiplication wraps at 32 bits and the shift leaves 24, so the alpha byte stays
        // 0xFF. Neighbouring pixels differ, which makes a misplaced pixel show up. The pattern
        // depends on the index alone, so surfaces of one size start out alike.
        for (int i = 0; i < width * height; ++i) Pixels()[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    HDC Dc() { return dc_.Get(); }
    // In memory order.
    uint32_t* Pixels() { return reinterpret_cast<uint32_t*>(bits_); }
    // Row by row from the top.
    std::vector<uint32_t> All() {
        // GDI may hold drawing calls back in a batch; they must be finished before the bits are
        // read directly.
        GdiFlush();
        std::vector<uint32_t> rows;
        // The first row in memory is the bottom one, so walking from the last row down to 0 yields
        // the top row first.
        for (int y = height_ - 1; y >= 0; --y) rows.insert(rows.end(), Pixels() + y * width_, Pixels() + (y + 1) * width_);
        return rows;
    }

private:
    int width_, height_;
    // Points into the bitmap's own memory, so it is valid as long as `bitmap_` is.
    BYTE* bits_ = nullptr;
    Wui::UIBitmapHandle bitmap_;
    // Declared after the bitmap so that it is destroyed before it: GDI does not delete a bitmap
    // that is still selected into a device context.
    Wui::UIMemoryDc dc_{nullptr};
};

TEST(ShapePainter, AClippedPaintMatchesTheWholePaintInsideTheClip) {
    const RECT whole{0, 0, 80, 60};
    Wui::UIRegionHandle clip(CreateRectRgn(5, 4, 30, 50));
    Wui::UIRegionHandle second(CreateRectRgn(45, 20, 75, 58));
    // The two boxes share rows 20 to 49 with a gap between columns 30 and 45, so on those rows the
    // clip falls into two pieces.
    CombineRgn(clip.Get(), clip.Get(), second.Get(), RGN_OR);
    int index = 0;
    for (const auto& add : SamplePieces()) {
        ShapeRaster raster;
        add(raster);
        // Several rounds: the raster renders, then keeps, then replays.
        for (int round = 0; round < 3; ++round) {
            // New surfaces in each round: painting a translucent colour over the last round's
            // result would change the pixels again.
            Surface plain(80, 60), clipped(80, 60);
            // Taken before painting. Both surfaces start alike, so this also tells what `clipped`
            // must still show outside the clip.
            const std::vector<uint32_t> background = plain.All();
            ShapePainter(plain.Dc(), whole).Fill(raster, 0x9933AA55u);
            SelectClipRgn(clipped.Dc(), clip.Get());
            ShapePainter(clipped.Dc(), whole).Fill(raster, 0x9933AA55u);
            const std::vector<uint32_t> all = plain.All(), cut = clipped.All();
            // Counted and checked once per round, so a failure gives one message instead of up to
            // 4800.
            int wrong = 0;
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 80; ++x) {
                    const size_t i = static_cast<size_t>(y) * 80 + x;
                    const bool bad = cut[i] != (PtInRegion(clip.Get(), x, y) ? all[i] : background[i]);
                    wrong += bad;
                }
            }
            EXPECT_EQ(wrong, 0) << index << " " << round;
            // Guards against a painter that draws nothing, which would pass the comparison above.
            EXPECT_NE(all, background) << index;
        }
        ++index;
    }
}

TEST(ShapePainter, TranslucentColoursBlendChannelByChannel) {
    // Each channel c of the result: colour c * a / 255 plus background c *
    // (255 - a) / 255, both rounded to the nearest.
    auto scale = [](uint32_t pixel, uint32_t amount) {
        uint32_t result = 0;
        // Adding 127 before dividing rounds to the nearest: 0x40 at 0x80 is 64 * 128 + 127 = 8319,
        // and 8319 / 255 gives 32.
        for (int shift = 0; shift < 32; shift += 8) result |= (((pixel >> shift) & 0xFF) * amount + 127) / 255 << shift;
        return result;
    };
    struct Case {
        uint32_t background;
        uint32_t color;
    };
    const Case cases[] = {
        {0xFF204060, 0x80FF8040}, {0xFFFFFFFF, 0x66E53935}, {0xFF000000, 0x01FFFFFF},
        {0xFF7F80FF, 0xFE123456}, {0xFFC0C0C0, 0xFF1E88E5},
    };
    for (const Case& c : cases) {
        Surface surface(4, 1);
        std::fill(surface.Pixels(), surface.Pixels() + 4, c.background);
        ShapeRaster raster;
        raster.AddRect(0, 0, 4, 1);
        ShapePainter(surface.Dc(), RECT{0, 0, 4, 1}).Fill(raster, c.color);
        const uint32_t alpha = c.color >> 24;
        const uint32_t expected =
            alpha == 255 ? c.color : scale(c.color | 0xFF000000u, alpha) + scale(c.background, 255 - alpha);
        EXPECT_EQ(surface.All()[2], expected) << std::hex << c.background << " " << c.color;
    }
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
        // Round ends would reach into the gaps between the dashes.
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
    // A width of 3 around 3.5 covers 2 to 5, and around 12.5 it covers 11 to 14, so the row is
    // filled from column 2 to 13. Round joins would leave the corner pixel about half covered, a +
    // instead of a #.
    EXPECT_EQ(cover.Row(2), "..############..");
    EXPECT_EQ(cover.Row(6), "..###......###..");
    EXPECT_EQ(cover.Row(10), "..############..");
    EXPECT_EQ(cover.Row(11), "................");
}

TEST(StrokeGeometry, RoundEndsMakeADotOfASinglePoint) {
    ShapeRaster raster;
    StrokeStyle style;
    style.width = 6;
    // The path has no length, so the whole area comes from the round ends: a disc of radius 3,
    // about 28 pixels.
    AddStroke(raster, PathPoints{{10, 10}}, false, style);
    EXPECT_NEAR(Coverage(raster, 20, 20).Area(), 3.14159 * 9, 1);
}

TEST(StrokeGeometry, EllipsesAreFlattenedCloselyFromTheirRightmostPoint) {
    // The arguments are left, top, width and height, so the centre is 200, 90 and the radii are
    // 100 and 40.
    const PathPoints ellipse = FlattenEllipse(100, 50, 200, 80);
    ASSERT_GT(ellipse.size(), 16u);
    EXPECT_FLOAT_EQ(ellipse[0].x, 300);
    EXPECT_FLOAT_EQ(ellipse[0].y, 90);
    EXPECT_GT(ellipse[1].y, ellipse[0].y);  // clockwise on the screen
    for (size_t i = 0; i < ellipse.size(); ++i) {
        // The remainder joins the last point to the first, so the closing side is measured as
        // well.
        const RasterPoint a = ellipse[i], b = ellipse[(i + 1) % ellipse.size()];
        const RasterPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const float angle = std::atan2((middle.y - 90) / 40, (middle.x - 200) / 100);
        // The distance from the middle of a side to the ellipse at the same angle, which is how
        // far the side cuts inside the curve.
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
        // A closed curve must not end on its first point again; the side back to it is implied.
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
    // Closing the line adds the diagonal from 10, 10 back to 0, 0. The point 5, 5 lies on it,
    // while 5, 2.8 is about 1.56 away, just over the limit of 1.5. The last two cases measure
    // beyond the start of a segment, where its end point counts and not the endless line.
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
