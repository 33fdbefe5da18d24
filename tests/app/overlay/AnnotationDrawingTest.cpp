// Each shape drawn on the overlay's selection with the tool box, the
// palette and the mouse, then checked pixel by pixel against its geometry
// with a tolerant band along the edges; and one shape of every kind on a
// screenshot-like picture, kept as build/artifacts/annotations.png and
// checked on the screen for what it must show.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ShapeRaster.h"
#include "app/shell/ToolColors.h"
#include "framework/controls/UISlider.h"
#include "framework/core/UIGdiHolders.h"
#include "tests/app/overlay/OverlayKit.h"

namespace OverlayTest {
namespace {

// Colour indices of the palette.
constexpr int kRed = 0, kYellow = 1, kBlue = 2, kGreen = 3, kBlack = 4;

uint32_t Rgb(int colorIndex) { return GetToolColor(colorIndex) & 0xFFFFFF; }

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
// `centre` being 0 or 0.5) must show `ink`; pixels beyond `outer` the
// frozen screen. Answers the pixels that do not.
int Mismatches(Canvas& canvas, const RECT& area, const std::function<double(double, double)>& distance, double inner,
               double outer, const std::function<uint32_t(int, int)>& ink, double centre = 0.5) {
    const Picture screen = canvas.FrozenScreen();
    int wrong = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const double d = distance(x + centre, y + centre);
            const uint32_t pixel = canvas.Rgb(x, y);
            const bool bad = (d <= inner && !Near(pixel, ink(x, y))) || (d >= outer && pixel != screen.Rgb(x, y));
            if (bad && ++wrong <= 5) ADD_FAILURE() << x << "," << y << " at " << d << ": " << std::hex << pixel;
        }
    }
    return wrong;
}

std::function<uint32_t(int, int)> Solid(uint32_t rgb) {
    return [rgb](int, int) { return rgb; };
}

std::function<uint32_t(int, int)> TextureOf(const ScreenTexturePtr& texture) {
    return [texture](int x, int y) { return texture->At(x, y) & 0xFFFFFF; };
}

PathPoints Corners(const RECT& r) {
    const auto l = static_cast<float>(r.left), t = static_cast<float>(r.top), rr = static_cast<float>(r.right),
               b = static_cast<float>(r.bottom);
    return PathPoints{{l, t}, {rr, t}, {rr, b}, {l, b}};
}

TEST(AnnotationDrawing, RectangleOutlinesTheDrag) {
    Canvas canvas;
    canvas.UseTool(L"rect_button", kRed, 1);
    Wui::CControlUI* shape = canvas.Draw(POINT{100, 100}, POINT{220, 180});
    ASSERT_NE(shape, nullptr);
    // Placed on the drag outset by 3; it draws 4 pixels inside that.
    EXPECT_EQ(shape->GetPos().left, 97);
    EXPECT_EQ(shape->GetPos().bottom, 183);
    const PathPoints outline = Corners(RECT{101, 101, 219, 179});
    EXPECT_EQ(Mismatches(canvas, RECT{80, 80, 240, 200},
                         [&](double x, double y) { return PathDistance(x, y, outline, true); }, 1.0, 2.6,
                         Solid(Rgb(kRed)), 0.0),
              0);
}

TEST(AnnotationDrawing, EllipseFollowsItsRectangle) {
    Canvas canvas;
    canvas.UseTool(L"circle_button", kBlue, 2);  // width 5
    ASSERT_NE(canvas.Draw(POINT{100, 100}, POINT{200, 200}), nullptr);
    auto distance = [](double x, double y) { return std::fabs(std::hypot(x - 150, y - 150) - 49); };
    EXPECT_EQ(Mismatches(canvas, RECT{90, 90, 210, 210}, distance, 1.7, 3.3, Solid(Rgb(kBlue)), 0.0), 0);
}

// How much ink of the colour lies on the picture along the segment from
// `from` in the unit direction, `length` long, over the white page: pixel
// centres at whole coordinates, coverage read between them bilinearly.
double InkAlong(const Picture& picture, uint32_t ink, double fromX, double fromY, double dirX, double dirY,
                double length) {
    const double full = 255 - static_cast<int>(ink & 0xFF);
    auto coverage = [&](int x, int y) { return (255 - static_cast<int>(picture.Rgb(x, y) & 0xFF)) / full; };
    constexpr double kStep = 0.05;
    double total = 0;
    for (double s = kStep / 2; s < length; s += kStep) {
        const double x = fromX + s * dirX, y = fromY + s * dirY;
        const int left = static_cast<int>(std::floor(x)), top = static_cast<int>(std::floor(y));
        const double fx = x - left, fy = y - top;
        total += kStep * ((1 - fx) * (1 - fy) * coverage(left, top) + fx * (1 - fy) * coverage(left + 1, top) +
                          (1 - fx) * fy * coverage(left, top + 1) + fx * fy * coverage(left + 1, top + 1));
    }
    return total;
}

TEST(AnnotationDrawing, FlatEllipsesKeepTheirWidthAllAround) {
    struct Case {
        POINT to;  // the drag starts at (100, 100)
        int preset;
        double width;
    };
    const Case cases[] = {{{302, 152}, 2, 5}, {{302, 152}, 1, 3}, {{152, 302}, 2, 5}, {{402, 162}, 2, 5}};
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.UseTool(L"circle_button", kBlack, c.preset);
        ASSERT_NE(canvas.Draw(POINT{100, 100}, c.to), nullptr);
        const Picture shown = canvas.Screenshot();
        // It draws one pixel inside the drag, along pixel centres.
        const double rx = (c.to.x - 102) / 2.0, ry = (c.to.y - 102) / 2.0;
        const double cx = 101 + rx, cy = 101 + ry;
        double thinnest = 1e9, thickest = 0;
        for (int degree = 0; degree < 360; degree += 2) {
            const double angle = degree * 3.14159265358979 / 180;
            const double nx = std::cos(angle) / rx, ny = std::sin(angle) / ry, n = std::hypot(nx, ny);
            const double x = cx + rx * std::cos(angle), y = cy + ry * std::sin(angle);
            const double reach = c.width;  // the band and a margin of antialiased pixels on either side
            const double ink =
                InkAlong(shown, Rgb(kBlack), x - reach * nx / n, y - reach * ny / n, nx / n, ny / n, 2 * reach);
            thinnest = std::min(thinnest, ink);
            thickest = std::max(thickest, ink);
        }
        EXPECT_NEAR(thinnest, c.width, 0.35) << c.to.x << "," << c.to.y << " width " << c.width;
        EXPECT_NEAR(thickest, c.width, 0.35) << c.to.x << "," << c.to.y << " width " << c.width;
    }
}

TEST(AnnotationDrawing, DashedOutlinesAlternateAlongTheEdge) {
    struct Case {
        int lineStyle;
        int runs;  // ink runs along 110 pixels of the top edge
    };
    const Case cases[] = {{kLineSolid, 1}, {kLineDashed, 20}, {kLineDotted, 37}};
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.UseTool(L"rect_button", kBlack, 0);  // width 1
        Wui::CControlUI* shape = canvas.Draw(POINT{100, 100}, POINT{220, 180});
        ASSERT_NE(shape, nullptr);
        AsTool(shape)->SetLineStyle(c.lineStyle);
        shape->Invalidate();
        // Ink where the pen covers at least half of a pixel of the white page.
        const uint32_t halfway = ((Rgb(kBlack) & 0xFF) + 0xFF + 1) / 2;
        int runs = 0;
        bool inRun = false;
        for (int x = 105; x < 215; ++x) {
            const bool ink = (canvas.Rgb(x, 101) & 0xFF) <= halfway;
            runs += ink && !inRun;
            inRun = ink;
        }
        EXPECT_NEAR(runs, c.runs, 1) << c.lineStyle;
    }
}

TEST(AnnotationDrawing, PenStrokesFollowThePointer) {
    Canvas canvas;
    canvas.UseTool(L"brush_button", kGreen, 1);  // width 3
    // Pressed at the first point; the stroke starts where the pointer moved to.
    const std::vector<POINT> path = {{98, 99}, {100, 100}, {140, 120}, {180, 110}, {220, 160}, {200, 200}};
    auto* pen = dynamic_cast<CPencileUI*>(canvas.DrawPath(path));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetPoints().size(), path.size() - 1);
    PathPoints line;
    for (size_t i = 1; i < path.size(); ++i) {
        line.push_back(RasterPoint{static_cast<float>(path[i].x), static_cast<float>(path[i].y)});
    }
    EXPECT_EQ(Mismatches(canvas, RECT{80, 80, 240, 220},
                         [&](double x, double y) { return PathDistance(x, y, line, false); }, 1.0, 2.6,
                         Solid(Rgb(kGreen))),
              0);
    // The control wraps the stroke with a margin of 5.
    EXPECT_EQ(pen->GetPos().left, 95);
    EXPECT_EQ(pen->GetPos().top, 95);
    EXPECT_EQ(pen->GetPos().bottom, 205);
}

// A stroke ends in its whole round cap at every width, however far the
// pointer jumped to the last point.
TEST(AnnotationDrawing, StrokesEndInTheirWholeRoundCap) {
    struct Case {
        const wchar_t* tool;
        int width;
        uint32_t ink;
    };
    const Case cases[] = {
        {L"brush_button", 2, Rgb(kRed)},
        {L"brush_button", 9, Rgb(kRed)},
        {L"brush_button", 20, Rgb(kRed)},
        {L"brush_button", 31, Rgb(kRed)},
        {L"brush_button", 40, Rgb(kRed)},  // the widest the pen's slider gives
        {L"highlighter_button", 60, OverWhite(0x66000000u | Rgb(kRed))},
    };
    Canvas canvas(RECT{0, 0, 700, 560});
    int y = 45;
    for (const Case& c : cases) {
        canvas.UseTool(c.tool, kRed, 1);
        canvas->OnPenWidthChanged(c.width);
        // The last move is longer than any margin the box had before it.
        auto* stroke = dynamic_cast<CStrokeToolUI*>(canvas.DrawPath({{98, y}, {100, y}, {200, y}, {330, y}}));
        ASSERT_NE(stroke, nullptr);
        ASSERT_EQ(stroke->GetStrokeWidth(), c.width);
        canvas.Tools().ClearSelection();  // no handles on the ends
        canvas.FinishRepaint();
        const double half = c.width / 2.0;
        const PathPoints line{{100, static_cast<float>(y)}, {330, static_cast<float>(y)}};
        const int reach = static_cast<int>(half) + 4;
        EXPECT_EQ(Mismatches(canvas, RECT{100 - reach, y - reach, 330 + reach, y + reach},
                             [&](double x, double py) { return PathDistance(x, py, line, false); }, half - 0.5,
                             half + 1.1, Solid(c.ink)),
                  0)
            << "width " << c.width;
        y += 75;
    }
}

// A shape painted unchanged paints what it kept; each change must show at
// the next paint, and nothing stays where the stroke was.
TEST(AnnotationDrawing, StrokesRepaintEachChange) {
    Canvas canvas;
    canvas.UseTool(L"brush_button", kGreen, 1);  // width 3
    const std::vector<POINT> path = {{98, 99}, {100, 100}, {140, 120}, {180, 110}, {220, 160}};
    auto* pen = dynamic_cast<CPencileUI*>(canvas.DrawPath(path));
    ASSERT_NE(pen, nullptr);
    canvas.UseNoTool();
    struct Step {
        const char* change;
        std::function<void()> apply;
        POINT offset;
        double radius;  // half the stroke width
    };
    const Step steps[] = {
        {"none", [] {}, {0, 0}, 1.5},
        {"moved", [&] { canvas.Drag(POINT{140, 120}, POINT{170, 160}, 3); }, {30, 40}, 1.5},
        {"move undone", [&] { canvas.Tools().Undo(); }, {0, 0}, 1.5},
        {"widened", [&] { pen->SetSizeLevel(2); }, {0, 0}, 2.5},
    };
    for (const Step& step : steps) {
        step.apply();
        canvas.Tools().ClearSelection();  // no handles on the ends
        for (int paint = 0; paint < 2; ++paint) {  // the second paints what the first kept
            pen->Invalidate();
            PathPoints line;
            for (size_t i = 1; i < path.size(); ++i) {
                line.push_back(RasterPoint{static_cast<float>(path[i].x + step.offset.x),
                                           static_cast<float>(path[i].y + step.offset.y)});
            }
            EXPECT_EQ(Mismatches(canvas, RECT{80, 80, 270, 220},
                                 [&](double x, double y) { return PathDistance(x, y, line, false); },
                                 step.radius - 0.5, step.radius + 1.1, Solid(Rgb(kGreen))),
                      0)
                << step.change << " " << paint;
        }
    }
}

// The highlighter's colour always has alpha 0x66, and where the stroke
// crosses itself it is blended once.
TEST(AnnotationDrawing, HighlighterIsTranslucentEvenWhereItCrossesItself) {
    Canvas canvas;
    canvas.UseTool(L"highlighter_button", kRed, 0);  // width 20
    const std::vector<POINT> path = {{98, 99}, {100, 100}, {250, 200}, {250, 100}, {100, 200}};
    ASSERT_NE(canvas.DrawPath(path), nullptr);
    const uint32_t tint = OverWhite(0x66000000u | Rgb(kRed));
    EXPECT_TRUE(Near(canvas.Rgb(140, 127), tint, 3));  // on one segment
    EXPECT_TRUE(Near(canvas.Rgb(175, 150), tint, 3));  // the crossing
    EXPECT_TRUE(Near(canvas.Rgb(250, 150), tint, 3));  // where two segments join
    EXPECT_EQ(canvas.Rgb(175, 110), 0xFFFFFFu);
}

TEST(AnnotationDrawing, ArrowPointsAtTheEnd) {
    Canvas canvas;
    canvas.UseTool(L"arrow_button", kYellow, 1);  // width 6
    auto* arrow = dynamic_cast<CArrowToolUI*>(canvas.Draw(POINT{100, 300}, POINT{300, 200}));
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
    EXPECT_EQ(Mismatches(canvas, RECT{90, 180, 320, 320}, distance, -1.0, 1.5, Solid(Rgb(kYellow))), 0);
}

// Wherever the pointer goes, the tip stays 15 pixels inside the selection
// (3, 3 - 637, 417), so the head is never cut by its edge.
TEST(AnnotationDrawing, TheArrowsTipStaysFifteenPixelsInsideTheSelection) {
    struct Case {
        POINT to;
        POINT tip;
    };
    const Case cases[] = {
        {{300, 200}, {300, 200}},  // well inside
        {{16, 200}, {18, 200}},    // 13 inside the left edge
        {{632, 200}, {622, 200}},  // 5 inside the right edge
        {{637, 200}, {622, 200}},  // on it
        {{700, 200}, {622, 200}},  // beyond it
        {{300, 10}, {300, 18}},    // 7 inside the top edge
        {{300, 412}, {300, 402}},  // 5 inside the bottom edge
        {{-50, 600}, {18, 402}},   // beyond a corner
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.UseTool(L"arrow_button", kYellow, 1);
        auto* arrow = dynamic_cast<CArrowToolUI*>(canvas.Draw(POINT{320, 210}, c.to));
        ASSERT_NE(arrow, nullptr) << c.to.x << "," << c.to.y;
        EXPECT_EQ(arrow->GetEndPoint().x, c.tip.x) << c.to.x << "," << c.to.y;
        EXPECT_EQ(arrow->GetEndPoint().y, c.tip.y) << c.to.x << "," << c.to.y;
    }
}

// A slider of the palette dragged with the real pointer far beyond the bar,
// over the selection, moves its thumb and draws nothing there.
TEST(AnnotationDrawing, ADragThatBeganOnAPaletteSliderNeverDraws) {
    struct Case {
        const wchar_t* tool;
        const wchar_t* panel;  // the option that shows the slider, or null
        const wchar_t* slider;
    };
    const Case cases[] = {
        {L"masaic_button", nullptr, L"mosaic_level_slider"},
        {L"brush_button", L"pen_tune_toggle_option", L"pen_width_slider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slider);
        Canvas canvas;
        canvas.UseTool(c.tool, kRed, 2);
        if (c.panel != nullptr) canvas.Click(c.panel);
        auto* slider = static_cast<Wui::CSliderUI*>(canvas.Control(c.slider)->GetInterfaceByName(L"Slider"));
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(canvas.IsShown(c.slider));
        ASSERT_TRUE(XDrag(canvas.ToScreen(Centre(slider->GetThumbRect())), canvas.ToScreen(POINT{320, 150}), 6));
        EXPECT_EQ(canvas.Tools().GetShapeCount(), 0);
        EXPECT_EQ(Mismatches(canvas, Deflated(SelectionOf(canvas), 30), [](double, double) { return 99.0; }, 0, 1,
                             Solid(0)),
                  0);
    }
}

// An arrow drawn with the real pointer to the selection's corner, or past
// it, paints only inside the selection: the selection keeps its size, and
// so does the copy.
TEST(AnnotationDrawing, AnArrowToTheCornerLeavesTheSelectionItsSize) {
    const RECT selection{300, 300, 700, 600};
    const POINT ends[] = {{690, 590}, {760, 660}};
    for (const POINT& end : ends) {
        SCOPED_TRACE(testing::Message() << end.x << "," << end.y);
        Canvas canvas(RECT{297, 297, 703, 603});
        ASSERT_EQ(Text(SelectionOf(canvas)), Text(selection));
        canvas.UseTool(L"arrow_button", kRed, 2);
        ASSERT_TRUE(XDrag(canvas.ToScreen(POINT{400, 400}), canvas.ToScreen(end)));
        ASSERT_EQ(canvas.Tools().GetShapeCount(), 1);
        EXPECT_EQ(Text(SelectionOf(canvas)), Text(selection));
        EXPECT_EQ(std::wstring(canvas.Control(L"size_label")->GetText().GetData()), L"400 X 300");
        const Picture copy = ReadPicture(Wui::UIBitmapHandle(canvas->RenderSelection()).Get());
        EXPECT_EQ(copy.width, 400);
        EXPECT_EQ(copy.height, 300);
        if (end.x == ends[0].x) canvas.SaveScreenshot(L"overlay-arrow-at-edge.png");
    }
}

// The mosaics show the screen as their source processed it, not the
// screen itself; outside them the screen shows.
TEST(AnnotationDrawing, MosaicsShowTheProcessedScreenUnderThem) {
    Canvas canvas(RECT{0, 0, 640, 420}, PatternColor);
    canvas.UseTool(L"masaic_button", -1, -1);
    canvas.Click(L"rect_type_option");
    auto* box = dynamic_cast<CMosaicRectToolUI*>(canvas.Draw(POINT{50, 50}, POINT{150, 120}));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->GetTexture());
    EXPECT_EQ(Mismatches(canvas, RECT{40, 40, 160, 130},
                         [](double x, double y) { return x >= 51 && x < 149 && y >= 51 && y < 119 ? 0.0 : 9.0; },
                         0.5, 1.0, TextureOf(box->GetTexture()), 0.0),
              0);

    // Brushes of each size preset are as wide as the preset says.
    canvas.Click(L"pencil_type_option");
    const int widths[] = {15, 20, 30};
    for (int preset = 0; preset < 3; ++preset) {
        canvas.UseTool(L"masaic_button", -1, preset);
        const int y = 200 + preset * 70;
        auto* brush = dynamic_cast<CMosaicToolUI*>(canvas.DrawPath({{248, y}, {250, y}, {300, y}, {400, y}}));
        ASSERT_NE(brush, nullptr);
        ASSERT_TRUE(brush->GetTexture());
        EXPECT_EQ(brush->GetBrushWidth(), widths[preset]);
        const PathPoints line{{250, static_cast<float>(y)}, {400, static_cast<float>(y)}};
        const double half = widths[preset] / 2.0;
        EXPECT_EQ(Mismatches(canvas, RECT{220, y - 25, 430, y + 25},
                             [&](double px, double py) { return PathDistance(px, py, line, false); }, half - 1,
                             half + 1, TextureOf(brush->GetTexture())),
                  0)
            << preset;
    }
}

TEST(AnnotationDrawing, AClickWithoutDragLeavesNoShape) {
    Canvas canvas;
    canvas.UseTool(L"rect_button", kRed, 1);
    EXPECT_EQ(canvas.Draw(POINT{100, 100}, POINT{102, 101}, 2), nullptr);
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 0);
    EXPECT_EQ(canvas.Region().GetItemCount(), 0);
    EXPECT_FALSE(canvas.Tools().CanUndo());
    EXPECT_NE(canvas.Draw(POINT{100, 100}, POINT{104, 100}, 2), nullptr);
}

TEST(AnnotationDrawing, ShowsOneShapeOfEachKind) {
    const RECT region{40, 30, 721, 491};
    Canvas canvas(region, ScreenshotLike(760, 520, region));

    canvas.UseTool(L"rect_button", kRed, 1);
    ASSERT_NE(canvas.Draw(POINT{90, 80}, POINT{300, 200}), nullptr);
    canvas.UseTool(L"circle_button", kBlue, 2);
    Wui::CControlUI* ellipse = canvas.Draw(POINT{360, 70}, POINT{560, 190});
    ASSERT_NE(ellipse, nullptr);
    canvas.UseTool(L"arrow_button", kYellow, 1);
    ASSERT_NE(canvas.Draw(POINT{620, 420}, POINT{480, 260}), nullptr);
    canvas.UseTool(L"brush_button", kGreen, 1);
    ASSERT_NE(canvas.DrawPath({{98, 300}, {100, 300}, {140, 270}, {180, 320}, {220, 280}, {260, 330}, {300, 290}}),
              nullptr);
    canvas.UseTool(L"highlighter_button", kYellow, 0);
    ASSERT_NE(canvas.DrawPath({{98, 380}, {100, 380}, {200, 375}, {320, 385}}), nullptr);
    canvas.UseTool(L"masaic_button", -1, 2);
    canvas.Click(L"pencil_type_option");
    ASSERT_NE(canvas.DrawPath({{368, 430}, {370, 430}, {420, 400}, {470, 440}}), nullptr);
    canvas.Click(L"rect_type_option");
    canvas.Click(L"glass_algo_option");
    Wui::CControlUI* blurred = canvas.Draw(POINT{120, 420}, POINT{330, 470});
    ASSERT_NE(blurred, nullptr);
    canvas.UseNoTool();
    canvas.Tools().SelectShape(ellipse);
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 7);
    // Drawing on the region never moved it (a stroke made at the press and
    // not placed yet once pulled it to the window's corner).
    EXPECT_EQ(canvas.Region().GetPos().left, 40);
    EXPECT_EQ(canvas.Region().GetPos().top, 30);

    // The blurred rectangle shows its source, not the picture under it.
    const ScreenTexturePtr& texture = static_cast<CMosaicRectToolUI*>(blurred)->GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(canvas.Rgb(200, 440), texture->At(200, 440) & 0xFFFFFF);

    canvas.FinishRepaint();
    const Picture shown = QelixTest::ClientPicture(canvas.Handle());
    EXPECT_TRUE(SavePicture(shown, L"annotations.png"));

    // The screen shows each shape where it was drawn, in its colour, and the
    // picture under it where it leaves it uncovered.
    const Picture underneath = canvas.FrozenScreen();
    const auto closeTo = [](int colorIndex) {
        return [colorIndex](uint32_t rgb) { return Near(rgb, Rgb(colorIndex), 24); };
    };
    const auto orangeTinted = [](uint32_t rgb) {
        const uint32_t red = rgb >> 16 & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb & 0xFF;
        return red > 0xE0 && green > 0xB0 && green < 0xE0 && blue < 0xC0;
    };
    ExpectAddedInk(shown, underneath,
                   {
                       {"the rectangle's left side", {84, 100, 97, 180}, closeTo(kRed), 120},
                       {"the rectangle's top side", {110, 74, 280, 87}, closeTo(kRed), 250},
                       {"the ellipse's top", {420, 64, 500, 77}, closeTo(kBlue), 120},
                       {"the ellipse's left", {354, 110, 367, 150}, closeTo(kBlue), 60},
                       {"the arrow's shaft", {540, 330, 560, 350}, closeTo(kYellow), 38},
                       {"the arrow's head", {478, 258, 500, 280}, closeTo(kYellow), 85},
                       {"the pen's stroke", {135, 262, 225, 325}, closeTo(kGreen), 150},
                       {"the highlighter's stroke", {100, 370, 320, 388}, orangeTinted, 1500},
                       {"the selected ellipse's frame", {354, 62, 566, 198}, [](uint32_t rgb) { return rgb == 0x00A200; },
                        350},
                   });
    int changedByTheBrush = 0;
    for (int y = 395; y < 445; ++y) {
        for (int x = 370; x < 470; ++x) changedByTheBrush += shown.Rgb(x, y) != underneath.Rgb(x, y);
    }
    EXPECT_GT(changedByTheBrush, 500) << "the mosaic brush's stroke";
    EXPECT_EQ(shown.Rgb(200, 440), texture->At(200, 440) & 0xFFFFFF) << "the blurred rectangle";
    for (const POINT inside : {POINT{195, 140}, POINT{460, 130}}) {
        EXPECT_EQ(shown.Rgb(inside.x, inside.y), underneath.Rgb(inside.x, inside.y))
            << "inside an outline at " << inside.x << "," << inside.y;
    }
}

}  // namespace
}  // namespace OverlayTest
