// Each shape drawn in a window by posted mouse messages, then checked pixel
// by pixel against its geometry with a tolerant band along the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ToolCursors.h"
#include "framework/core/UIRenderer.h"
#include "tests/annotate/AnnotateKit.h"

namespace {

using AnnotateTest::CanvasWindow;
using AnnotateTest::Pattern;
using AnnotateTest::PatternTexture;
using AnnotateTest::Near;
using AnnotateTest::OverWhite;

constexpr uint32_t kWhite = 0xFFFFFF;

double SegmentDistance(double x, double y, RasterPoint a, RasterPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

double PathDistance(double x, double y, const PathPoints& path, bool closed) {
    double best = 1e9;
    for (size_t i = 0; i + 1 < path.size(); ++i) best = std::min(best, SegmentDistance(x, y, path[i], path[i + 1]));
    if (closed) best = std::min(best, SegmentDistance(x, y, path.back(), path.front()));
    if (path.size() == 1) best = SegmentDistance(x, y, path[0], path[0]);
    return best;
}

// Pixels within `inner` of the line (measured from the pixel's centre,
// `centre` being 0 or 0.5) must show `ink`; pixels beyond `outer` the white
// background. Answers the pixels that do not.
int Mismatches(CanvasWindow& window, const RECT& area, const std::function<double(double, double)>& distance,
               double inner, double outer, const std::function<uint32_t(int, int)>& ink, double centre = 0.5) {
    int wrong = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const double d = distance(x + centre, y + centre);
            const uint32_t pixel = window.Pixel(x, y) & 0xFFFFFF;
            const bool bad = (d <= inner && !Near(pixel, ink(x, y))) || (d >= outer && pixel != kWhite);
            if (bad && ++wrong <= 5) ADD_FAILURE() << x << "," << y << " at " << d << ": " << std::hex << pixel;
        }
    }
    return wrong;
}

std::function<uint32_t(int, int)> Solid(uint32_t rgb) {
    return [rgb](int, int) { return rgb; };
}

PathPoints Corners(const RECT& r) {
    const auto l = static_cast<float>(r.left), t = static_cast<float>(r.top), rr = static_cast<float>(r.right),
               b = static_cast<float>(r.bottom);
    return PathPoints{{l, t}, {rr, t}, {rr, b}, {l, b}};
}

TEST(ShapeDrawing, RectangleOutlinesTheDrag) {
    CanvasWindow window;
    window.UseTool(kToolRectangle, 0xFFE02020, 1);
    Wui::CControlUI* shape = window.Draw(POINT{100, 100}, POINT{220, 180});
    ASSERT_NE(shape, nullptr);
    // Placed on the drag outset by 3; it draws 4 pixels inside that.
    EXPECT_EQ(shape->GetPos().left, 97);
    EXPECT_EQ(shape->GetPos().bottom, 183);
    const PathPoints outline = Corners(RECT{101, 101, 219, 179});
    EXPECT_EQ(Mismatches(window, RECT{80, 80, 240, 200},
                         [&](double x, double y) { return PathDistance(x, y, outline, true); }, 1.0, 2.6,
                         Solid(0xE02020), 0.0),
              0);
}

TEST(ShapeDrawing, EllipseFollowsItsRectangle) {
    CanvasWindow window;
    window.UseTool(kToolEllipse, 0xFF2050E0, 2);  // width 5
    ASSERT_NE(window.Draw(POINT{100, 100}, POINT{200, 200}), nullptr);
    auto distance = [](double x, double y) { return std::fabs(std::hypot(x - 150, y - 150) - 49); };
    EXPECT_EQ(Mismatches(window, RECT{90, 90, 210, 210}, distance, 1.7, 3.3, Solid(0x2050E0), 0.0), 0);
}

// How much black ink lies on the window's picture along the segment from
// `from` in the unit direction, `length` long: pixel centres at whole
// coordinates, coverage read between them bilinearly.
double InkAlong(CanvasWindow& window, double fromX, double fromY, double dirX, double dirY, double length) {
    auto coverage = [&window](int x, int y) { return (255 - static_cast<int>(window.Pixel(x, y) & 0xFF)) / 255.0; };
    constexpr double kStep = 0.05;
    double ink = 0;
    for (double s = kStep / 2; s < length; s += kStep) {
        const double x = fromX + s * dirX, y = fromY + s * dirY;
        const int left = static_cast<int>(std::floor(x)), top = static_cast<int>(std::floor(y));
        const double fx = x - left, fy = y - top;
        ink += kStep * ((1 - fx) * (1 - fy) * coverage(left, top) + fx * (1 - fy) * coverage(left + 1, top) +
                        (1 - fx) * fy * coverage(left, top + 1) + fx * fy * coverage(left + 1, top + 1));
    }
    return ink;
}

TEST(ShapeDrawing, FlatEllipsesKeepTheirWidthAllAround) {
    struct Case {
        POINT to;  // the drag starts at (100, 100)
        int preset;
        double width;
    };
    const Case cases[] = {{{302, 152}, 2, 5}, {{302, 152}, 1, 3}, {{152, 302}, 2, 5}, {{402, 162}, 2, 5}};
    for (const Case& c : cases) {
        CanvasWindow window;
        window.UseTool(kToolEllipse, 0xFF000000, c.preset);
        ASSERT_NE(window.Draw(POINT{100, 100}, c.to), nullptr);
        // It draws one pixel inside the drag, along pixel centres.
        const double rx = (c.to.x - 102) / 2.0, ry = (c.to.y - 102) / 2.0;
        const double cx = 101 + rx, cy = 101 + ry;
        double thinnest = 1e9, thickest = 0;
        for (int degree = 0; degree < 360; degree += 2) {
            const double angle = degree * 3.14159265358979 / 180;
            const double nx = std::cos(angle) / rx, ny = std::sin(angle) / ry, n = std::hypot(nx, ny);
            const double x = cx + rx * std::cos(angle), y = cy + ry * std::sin(angle);
            const double reach = c.width;  // the band and a margin of antialiased pixels on either side
            const double ink = InkAlong(window, x - reach * nx / n, y - reach * ny / n, nx / n, ny / n, 2 * reach);
            thinnest = std::min(thinnest, ink);
            thickest = std::max(thickest, ink);
        }
        EXPECT_NEAR(thinnest, c.width, 0.35) << c.to.x << "," << c.to.y << " width " << c.width;
        EXPECT_NEAR(thickest, c.width, 0.35) << c.to.x << "," << c.to.y << " width " << c.width;
    }
}

TEST(ShapeDrawing, DashedOutlinesAlternateAlongTheEdge) {
    struct Case {
        int lineStyle;
        int runs;  // ink runs along 110 pixels of the top edge
    };
    const Case cases[] = {{kLineSolid, 1}, {kLineDashed, 20}, {kLineDotted, 37}};
    for (const Case& c : cases) {
        CanvasWindow window;
        window.UseTool(kToolRectangle, 0xFF000000, 0);  // width 1
        Wui::CControlUI* shape = window.Draw(POINT{100, 100}, POINT{220, 180});
        ASSERT_NE(shape, nullptr);
        AsTool(shape)->SetLineStyle(c.lineStyle);
        shape->Invalidate();
        int runs = 0;
        bool inRun = false;
        for (int x = 105; x < 215; ++x) {
            const bool ink = (window.Pixel(x, 101) & 0xFF) < 0x80;
            runs += ink && !inRun;
            inRun = ink;
        }
        EXPECT_NEAR(runs, c.runs, 1) << c.lineStyle;
    }
}

TEST(ShapeDrawing, PenStrokesFollowThePointer) {
    CanvasWindow window;
    window.UseTool(kToolPen, 0xFF108010, 1);  // width 3
    // Pressed at the first point; the stroke starts where the pointer moved to.
    const std::vector<POINT> path = {{98, 99}, {100, 100}, {140, 120}, {180, 110}, {220, 160}, {200, 200}};
    auto* pen = dynamic_cast<CPencileUI*>(window.DrawPath(path));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetPoints().size(), path.size() - 1);
    PathPoints line;
    for (size_t i = 1; i < path.size(); ++i) {
        line.push_back(RasterPoint{static_cast<float>(path[i].x), static_cast<float>(path[i].y)});
    }
    EXPECT_EQ(Mismatches(window, RECT{80, 80, 240, 220},
                         [&](double x, double y) { return PathDistance(x, y, line, false); }, 1.0, 2.6,
                         Solid(0x108010)),
              0);
    // The control wraps the stroke with a margin of 5.
    EXPECT_EQ(pen->GetPos().left, 95);
    EXPECT_EQ(pen->GetPos().top, 95);
    EXPECT_EQ(pen->GetPos().bottom, 205);
}

// A shape painted unchanged paints what it kept; each change must show at
// the next paint, and nothing stays where the stroke was.
TEST(ShapeDrawing, StrokesRepaintEachChange) {
    CanvasWindow window;
    window.UseTool(kToolPen, 0xFF108010, 1);  // width 3
    const std::vector<POINT> path = {{98, 99}, {100, 100}, {140, 120}, {180, 110}, {220, 160}};
    auto* pen = dynamic_cast<CPencileUI*>(window.DrawPath(path));
    ASSERT_NE(pen, nullptr);
    window.UseTool(0);
    struct Step {
        const char* change;
        std::function<void()> apply;
        POINT offset;
        double radius;  // half the stroke width
    };
    const Step steps[] = {
        {"none", [] {}, {0, 0}, 1.5},
        {"moved", [&] { window.Drag(POINT{140, 120}, POINT{170, 160}, 3); }, {30, 40}, 1.5},
        {"move undone", [&] { window.Tools().Undo(); }, {0, 0}, 1.5},
        {"widened", [&] { pen->SetSizeLevel(2); }, {0, 0}, 2.5},
    };
    for (const Step& step : steps) {
        step.apply();
        window.Tools().ClearSelection();  // no handles on the ends
        for (int paint = 0; paint < 2; ++paint) {  // the second paints what the first kept
            pen->Invalidate();
            PathPoints line;
            for (size_t i = 1; i < path.size(); ++i) {
                line.push_back(RasterPoint{static_cast<float>(path[i].x + step.offset.x),
                                           static_cast<float>(path[i].y + step.offset.y)});
            }
            EXPECT_EQ(Mismatches(window, RECT{80, 80, 270, 220},
                                 [&](double x, double y) { return PathDistance(x, y, line, false); },
                                 step.radius - 0.5, step.radius + 1.1, Solid(0x108010)),
                      0)
                << step.change << " " << paint;
        }
    }
}

// The highlighter's colour always has alpha 0x66, and where the stroke
// crosses itself it is blended once.
TEST(ShapeDrawing, HighlighterIsTranslucentEvenWhereItCrossesItself) {
    CanvasWindow window;
    window.UseTool(kToolHighlighter, 0xFFFF0000, 0);  // width 20
    const std::vector<POINT> path = {{98, 99}, {100, 100}, {250, 200}, {250, 100}, {100, 200}};
    ASSERT_NE(window.DrawPath(path), nullptr);
    const uint32_t tint = OverWhite(0x66FF0000);
    EXPECT_TRUE(Near(window.Pixel(140, 127) & 0xFFFFFF, tint, 3));  // on one segment
    EXPECT_TRUE(Near(window.Pixel(175, 150) & 0xFFFFFF, tint, 3));  // the crossing
    EXPECT_TRUE(Near(window.Pixel(250, 150) & 0xFFFFFF, tint, 3));  // where two segments join
    EXPECT_EQ(window.Pixel(175, 110) & 0xFFFFFF, kWhite);
}

TEST(ShapeDrawing, ArrowPointsAtTheEnd) {
    CanvasWindow window;
    window.UseTool(kToolArrow, 0xFFE0A000, 1);  // width 6
    auto* arrow = dynamic_cast<CArrowToolUI*>(window.Draw(POINT{100, 300}, POINT{300, 200}));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetEndPoint().x, 300);
    const ArrowGeometry geometry = ComputeArrow(POINT{100, 300}, POINT{300, 200}, 6);
    const PathPoints head{geometry.wing1, geometry.wing2, geometry.tip};
    const PathPoints shaft{geometry.notch1, geometry.notch2, geometry.start};
    auto inside = [](double x, double y, const PathPoints& t) {
        auto side = [&](RasterPoint a, RasterPoint b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
        const double s1 = side(t[0], t[1]), s2 = side(t[1], t[2]), s3 = side(t[2], t[0]);
        return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    };
    // Inside either triangle is ink (0 away), outside the distance to them.
    auto distance = [&](double x, double y) {
        if (inside(x, y, head) || inside(x, y, shaft)) {
            return -std::min(PathDistance(x, y, head, true), PathDistance(x, y, shaft, true));
        }
        return std::min(PathDistance(x, y, head, true), PathDistance(x, y, shaft, true));
    };
    EXPECT_EQ(Mismatches(window, RECT{90, 180, 320, 320}, distance, -1.0, 1.5, Solid(0xE0A000)), 0);
}

TEST(ShapeDrawing, MosaicsShowTheProcessedScreenUnderThem) {
    CanvasWindow window;
    window.SetMosaicTexture(PatternTexture(640, 420));
    window.UseTool(kToolMosaicRect, 0xFFFF0000, 1);
    ASSERT_NE(window.Draw(POINT{50, 50}, POINT{150, 120}), nullptr);
    EXPECT_EQ(Mismatches(window, RECT{40, 40, 160, 130},
                         [](double x, double y) { return x >= 51 && x < 149 && y >= 51 && y < 119 ? 0.0 : 9.0; },
                         0.5, 1.0, Pattern, 0.0),
              0);

    // Brushes of each size preset are as wide as the preset says.
    const int widths[] = {15, 20, 30};
    for (int preset = 0; preset < 3; ++preset) {
        window.UseTool(kToolMosaicBrush, 0xFFFF0000, preset);
        const int y = 200 + preset * 70;
        auto* brush = dynamic_cast<CMosaicToolUI*>(window.DrawPath({{248, y}, {250, y}, {300, y}, {400, y}}));
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->GetBrushWidth(), widths[preset]);
        const PathPoints line{{250, static_cast<float>(y)}, {400, static_cast<float>(y)}};
        const double half = widths[preset] / 2.0;
        EXPECT_EQ(Mismatches(window, RECT{220, y - 25, 430, y + 25},
                             [&](double px, double py) { return PathDistance(px, py, line, false); }, half - 1,
                             half + 1, Pattern),
                  0)
            << preset;
    }
}

TEST(ShapeDrawing, AMosaicWithoutTextureDrawsNothing) {
    CanvasWindow window;
    window.UseTool(kToolMosaicRect, 0xFFFF0000, 1);
    Wui::CControlUI* mosaic = window.Draw(POINT{50, 50}, POINT{150, 120});
    ASSERT_NE(mosaic, nullptr);
    window.Tools().SelectShape(mosaic);
    for (POINT p : {POINT{100, 80}, POINT{51, 51}, POINT{148, 118}}) EXPECT_EQ(window.Pixel(p.x, p.y) & 0xFFFFFF, kWhite);
    EXPECT_EQ(AsTool(mosaic)->HitTest(POINT{100, 80}), kHandleBody);
}

TEST(ShapeDrawing, AClickWithoutDragLeavesNoShape) {
    CanvasWindow window;
    window.UseTool(kToolRectangle, 0xFFFF0000, 1);
    EXPECT_EQ(window.Draw(POINT{100, 100}, POINT{102, 101}, 2), nullptr);
    EXPECT_EQ(window.Tools().GetShapeCount(), 0);
    EXPECT_EQ(window.Region().GetItemCount(), 0);
    EXPECT_FALSE(window.Tools().CanUndo());
    EXPECT_NE(window.Draw(POINT{100, 100}, POINT{104, 100}, 2), nullptr);
}

}  // namespace
