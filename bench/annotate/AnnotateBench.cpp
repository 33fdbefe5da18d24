// Cost of the annotation layer: a whole frame of 500 shapes of every kind
// over a 1920 x 1080 capture, an undo snapshot and restore of those 500
// shapes, and the repaint of one pen stroke of 10,000 points.
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/CanvasContainerUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ToolFactory.h"
#include "annotate/ToolsManager.h"
#include "app/shell/BitmapUtils.h"
#include "framework/core/UIRenderer.h"
#include "framework/factory/UIControlClasses.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchScreenshot.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/TestWindow.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kColumns = 25, kRows = 20;  // 500 shapes

// A shown window with the capture as background, and the canvas and tools the shapes go into.
// Members are destroyed in reverse order, after the destructor body has taken the shapes out of
// the container.
struct Scene {
    QelixTest::ManagedWindow window{kWidth, kHeight, WS_POPUP, 0, 0, 0};
    CCanvasContainerUI* region = nullptr;
    ToolsManager tools;
    Wui::UIBitmapHandle screen = QelixTest::MakeScreenshotBitmap(kWidth, kHeight);
    // Declared after `screen`, whose handle it is built from, and so also destroyed before it.
    MosaicSourceCache sources{screen.Get()};

    Scene() {
        window.Manager().AddBitmapImage(L"screen", CropBitmap(screen.Get(), RECT{0, 0, kWidth, kHeight}), kWidth,
                                        kHeight, false);
        auto* root = new Wui::CContainerUI();
        root->SetBackgroundImage(L"screen");
        region = new CCanvasContainerUI();
        region->ApplyAttributeString(L"float=\"true\" inset=\"3,3,3,3\" bordersize=\"5\" bordercolor=\"#FF00A200\"");
        root->Add(region);
        tools.SetContainer(region);
        window.Show(root);
        region->SetRegionRect(RECT{0, 0, kWidth, kHeight});
    }
    // Runs before any member is destroyed, so the shapes are detached while the window and the
    // mosaic sources still exist.
    ~Scene() { tools.RemoveAllFromContainer(); }

    // A shape has to go to both: the canvas paints it, and the tools select it and record it for
    // undo.
    void Add(Wui::CControlUI* shape) {
        region->Add(shape);
        tools.AddShape(shape, true);
    }

    // Invalidating alone would leave the paint to a message loop. UpdateWindow sends WM_PAINT at
    // once, so the whole paint falls inside the timed lambda.
    double Frame() {
        return QelixTest::BestMilliseconds(20, [this] {
            window.Manager().InvalidateWindow();
            UpdateWindow(window.Handle());
        });
    }
};

// One shape in a cell of the grid, the kinds taking turns.
void AddShapeInCell(Scene& scene, int index) {
    // A cell is 1920 / 25 = 76 by 1080 / 20 = 54 pixels, and the box inside it is 60 by 42. Index
    // 26 falls in column 1, row 1, giving the box 84, 60, 144, 102.
    const int cellWidth = kWidth / kColumns, cellHeight = kHeight / kRows;
    const int left = (index % kColumns) * cellWidth + 8, top = (index / kColumns) * cellHeight + 6;
    const RECT box{left, top, left + cellWidth - 16, top + cellHeight - 12};
    const uint32_t colors[] = {0xFFE53935, 0xFF1E88E5, 0xFF43A047, 0xFFFFB300};
    // Four colours against seven kinds share no factor, so a kind meets all the colours as the
    // index grows.
    const uint32_t color = colors[index % 4];
    // MeasureKinds relies on this cycle of seven and on the order of the cases. Of 500 shapes,
    // kinds 0 to 2 get 72 each and the others 71.
    switch (index % 7) {
        case 0:
        case 1: {
            Wui::CControlUI* shape = CreateToolByType(index % 7 == 0 ? kToolRectangle : kToolEllipse, color, 1);
            shape->SetPos(box);
            scene.Add(shape);
            break;
        }
        case 2: {
            auto* arrow = static_cast<CArrowToolUI*>(CreateToolByType(kToolArrow, color, 1));
            // An arrow is placed by its two end points instead of a box: from the lower left to
            // the upper right, 12 pixels in from the edges.
            arrow->SetStartPoint(POINT{box.left + 12, box.bottom - 12});
            arrow->SetEndPoint(POINT{box.right - 12, box.top + 12});
            scene.Add(arrow);
            break;
        }
        case 3:
        case 4: {
            auto* stroke = static_cast<CStrokeToolUI*>(
                CreateToolByType(index % 7 == 3 ? kToolPen : kToolHighlighter, color, index % 7 == 3 ? 1 : 0));
            // A wave across the cell, points a few pixels apart.
            for (int i = 0; i < 20; ++i) {
                // With a box 42 high, the wave swings (42 - 24) / 2 = 9 pixels to either side of
                // the middle, so it stays inside the box.
                const double wave = std::sin(i * 0.6) * (box.bottom - box.top - 24) / 2;
                // Multiplying before dividing by 19 keeps the integer rounding from adding up: the
                // last point, i = 19, lands exactly 40 pixels after the first.
                stroke->AddPoint(POINT{box.left + 10 + i * (box.right - box.left - 20) / 19,
                                       static_cast<LONG>((box.top + box.bottom) / 2 + wave)});
            }
            // The points are in the same coordinates as the box, and the box encloses them all.
            stroke->SetPos(box);
            scene.Add(stroke);
            break;
        }
        case 5: {
            auto* mosaic = static_cast<CMosaicRectToolUI*>(CreateToolByType(kToolMosaicRect, color, 1));
            // The texture comes from the scene's cache, asked for with the same arguments for each
            // shape of this kind.
            mosaic->SetTextureBitmap(scene.sources.Get(1, 10));
            mosaic->SetPos(box);
            scene.Add(mosaic);
            break;
        }
        default: {
            auto* brush = static_cast<CMosaicToolUI*>(CreateToolByType(kToolMosaicBrush, 0, 0));
            brush->SetTextureBitmap(scene.sources.Get(2, 0));
            for (int i = 0; i < 10; ++i) {
                const POINT p{box.left + 10 + i * (box.right - box.left - 20) / 9, (box.top + box.bottom) / 2 + (i % 3) * 4};
                // Each segment starts and ends at the same point; the ten of them are spread over
                // 40 pixels, at heights 0, 4 and 8 below the middle.
                brush->AddSegment(p, p);
            }
            brush->SetPos(box);
            scene.Add(brush);
            break;
        }
    }
}

// Every shape selected and recorded as one undo step, which undo restores.
void MeasureUndo(Scene& scene) {
    // Larger than any real time, so the first round replaces both.
    double snapshot = 1e300, restore = 1e300;
    for (int round = 0; round < 20; ++round) {
        // Selecting is done again in each round, before the clock starts, so it is not part of
        // either figure.
        for (Wui::CControlUI* shape : scene.tools.GetShapes()) scene.tools.SelectShape(shape);
        const auto start = std::chrono::steady_clock::now();
        scene.tools.PushUndo(kUndoModified, scene.tools.GetShapes().front());
        const auto recorded = std::chrono::steady_clock::now();
        // Takes back the step just pushed, so the rounds don't pile up undo steps.
        scene.tools.Undo();
        const auto restored = std::chrono::steady_clock::now();
        // The two minima are kept apart and may come from different rounds: rounds of 2 + 3 ms and
        // 3 + 1 ms report 2 + 1 = 3 ms together.
        snapshot = std::min(snapshot, std::chrono::duration<double, std::milli>(recorded - start).count());
        restore = std::min(restore, std::chrono::duration<double, std::milli>(restored - recorded).count());
    }
    std::printf("undo of a move of %d shapes: snapshot %.2f ms, restore %.2f ms, together %.2f ms (goal <= 5)\n",
                scene.tools.GetShapeCount(), snapshot, restore, snapshot + restore);
    QelixTest::ReportGoal("annotate: undo of a move of every shape", snapshot + restore, 5, "ms");
}

// Each kind's shapes painted straight into a surface, without the picture
// under them.
void MeasureKinds(Scene& scene) {
    BYTE* bits = nullptr;
    // Declared before the DC so that it is destroyed after it; GDI does not delete a bitmap that
    // is still selected into a DC.
    Wui::UIBitmapHandle surface(Wui::CUIRenderer::CreateDib32(nullptr, kWidth, kHeight, &bits));
    Wui::UIMemoryDc dc(nullptr);
    dc.SelectBitmap(surface.Get());
    // In the order of the cases in AddShapeInCell; a kind added there needs its name here and the
    // sevens below changed.
    const char* names[] = {"rectangle", "ellipse", "arrow", "pen", "highlighter", "mosaic", "brush"};
    std::printf("a shape alone, by kind:");
    for (int kind = 0; kind < 7; ++kind) {
        std::vector<Wui::CControlUI*> shapes;
        // Shapes were added in index order, so every seventh one is of the same kind: kind 0 takes
        // 0, 7, up to 497.
        for (size_t i = kind; i < scene.tools.GetShapes().size(); i += 7) shapes.push_back(scene.tools.GetShapes()[i]);
        const double milliseconds = QelixTest::BestMilliseconds(10, [&] {
            for (Wui::CControlUI* shape : shapes) shape->Paint(dc.Get(), shape->GetPos(), nullptr);
        });
        // Milliseconds for the whole group become microseconds for one shape: 0.72 ms for 72
        // shapes is 10 us.
        std::printf(" %s %.1f us%s", names[kind], milliseconds * 1000 / shapes.size(), kind < 6 ? "," : "\n");
    }
}

// Uses a scene of its own, so that no other shape has to be repainted under or over the stroke.
void MeasurePenStroke() {
    Scene scene;
    auto* pen = static_cast<CPencileUI*>(CreateToolByType(kToolPen, 0xFFE53935, 1));
    // A scribble across most of the screen, points a pixel or two apart as
    // a mouse drag gives them.
    for (int i = 0; i < 10000; ++i) {
        // One full turn of 2 pi over the loop, which closes the curve. Its x runs from 260 to 1660
        // and its y from 160 to 920.
        const double t = 6.2831853 * i / 10000;
        pen->AddPoint(POINT{static_cast<LONG>(960 + 700 * std::sin(3 * t)), static_cast<LONG>(540 + 380 * std::sin(4 * t + 0.5))});
    }
    // The curve's extent with 10 pixels to spare on each side; it has to follow any change to the
    // formula above.
    pen->SetPos(RECT{250, 150, 1670, 930});
    scene.Add(pen);
    // Gets the paint left over from adding the stroke done before the timing begins.
    UpdateWindow(scene.window.Handle());
    const double repaint = QelixTest::BestMilliseconds(20, [&] {
        pen->Invalidate();
        UpdateWindow(scene.window.Handle());
    });
    const RECT area = pen->GetPos();
    // The same area painted without the stroke. The pen is hidden until UpdateWindow has painted
    // and shown again afterwards, so each run starts from the same state.
    const double background = QelixTest::BestMilliseconds(20, [&] {
        scene.window.Manager().Invalidate(area);
        pen->SetVisible(false);
        UpdateWindow(scene.window.Handle());
        pen->SetVisible(true);
    });
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle surface(Wui::CUIRenderer::CreateDib32(nullptr, kWidth, kHeight, &bits));
    Wui::UIMemoryDc dc(nullptr);
    dc.SelectBitmap(surface.Get());
    // The stroke without window or background, painted into a memory bitmap. With the figure above
    // it shows which part of a repaint costs the time.
    const double alone = QelixTest::BestMilliseconds(20, [&] { pen->Paint(dc.Get(), area, nullptr); });
    std::printf("repaint of a %d-point pen stroke (%ldx%ld): %.2f ms (goal <= 2); the picture under it alone %.2f ms, "
                "the stroke alone %.2f ms\n",
                static_cast<int>(pen->GetPoints().size()), area.right - area.left, area.bottom - area.top, repaint,
                background, alone);
    QelixTest::ReportGoal("annotate: repaint of a long pen stroke", repaint, 2, "ms");
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    QelixTest::ParkCursor();
    {
        // The block ends this scene, window included, before MeasurePenStroke creates its own.
        Scene scene;
        // Has to be taken before the shapes are added, as it stands for the capture alone.
        const double empty = scene.Frame();
        for (int i = 0; i < kColumns * kRows; ++i) AddShapeInCell(scene, i);
        const double full = scene.Frame();
        std::printf("frame of %d shapes over a %dx%d capture: %.2f ms (goal <= 8), the capture alone %.2f ms\n",
                    scene.tools.GetShapeCount(), kWidth, kHeight, full, empty);
        QelixTest::ReportGoal("annotate: frame of a full screen of shapes", full, 8, "ms");
        MeasureUndo(scene);
        MeasureKinds(scene);
    }
    MeasurePenStroke();
    return 0;
}
