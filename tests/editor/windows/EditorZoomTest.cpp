// The editor's stage: the fit, the zoom commands and their limits, shapes
// that stay on their image pixels through zooms and resizes, the processed
// image the mosaics show, and the top bar that is never part of the stage.
#include <gtest/gtest.h>

#include <cmath>

#include "annotate/BoxToolUI.h"
#include "app/shell/BitmapUtils.h"
#include "editor/EditStageUI.h"
#include "editor/EditorGeometry.h"
#include "editor/ImageResampler.h"
#include "framework/core/UIDpi.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIRenderer.h"
#include "libs/json/JsonWriter.h"
#include "tests/editor/windows/EditorKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

using EditorTest::Editor;

// Drives a real editor window through zooms, resizes, strokes and undo, then checks the zoom,
// shapes, stage and screen pixels it ends up with. Tests open an image, work the window through
// the `Editor` helper's clicks and drags or through `SetZoom`, and compare the result with one
// worked out separately. Strokes are usually given in image pixels and turned into window points
// at the current zoom, so the zoom has to be set before a point is asked for. The fixture holds no
// state of its own, and each test opens its own editors.
class EditorZoomTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no editor is opened without
        // its skin.
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        QelixTest::ParkCursor();
    }
};

// Puts a record into one string, so two records are equal only if every field and every written
// digit agree; there is no tolerance for a shape that drifts slightly.
std::string Compact(const Json::Value& value) { return Json::FastWriter().write(value); }

// Works out the fit from the canvas as it is laid out now, so it has to be called again after a
// resize. The margin is 12 pixels at 96 dpi and grows with the main monitor's dpi: at 144 dpi it
// is 12 * 144 / 96 = 18.
double FitOf(Editor& editor) {
    const int margin = MulDiv(12, Wui::CUIDpi::GetMainMonitorDpi(), 96);
    return FitScale(editor.Control(L"canvas_area")->GetPos(), editor.Window().GetImageSize(), margin);
}

TEST_F(EditorZoomTest, ImagesOpenAtTheirFitAndZoomWithinTheLimits) {
    struct Case {
        SIZE image;
        int zoomOuts;
        int zoomIns;
    };
    const Case cases[] = {
        {{2000, 1000}, 0, 0},
        {{100, 100}, 0, 0},       // never enlarged to fit
        {{300, 12000}, 1, 0},     // a fit below 0.1: zooming out stays there
        {{300, 12000}, 0, 1},     // and zooming in goes up from it
        {{100, 100}, 0, 9},       // 1.25^9 passes 4: held at 4
        {{2000, 1000}, 12, 0},    // down to 0.1
    };
    // Each case follows the buttons with its own running value, clamped after every click just as
    // the window should clamp. With nine clicks from 1.0, the sixth gives about 3.81, the seventh
    // would give 4.77 and is held at 4, and the last two change nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.image.cx) + "x" + std::to_string(c.image.cy));
        Wui::UIBitmapHandle bitmap = EditorTest::PatternBitmap(c.image.cx, c.image.cy);
        auto editor = Editor::OpenBitmap(bitmap.Release(), L"");
        ASSERT_TRUE(editor);
        EditImageWnd& window = editor->Window();
        const double fit = FitOf(*editor);
        EXPECT_NEAR(window.GetZoom(), fit, 1e-9);
        EXPECT_EQ(editor->TextOf(L"zoom_label"), ZoomLabelText(fit));
        double expected = fit;
        for (int i = 0; i < c.zoomOuts; ++i) {
            editor->Click(L"zoom_out_button");
            expected = ClampZoom(expected / kZoomStep, fit);
        }
        for (int i = 0; i < c.zoomIns; ++i) {
            editor->Click(L"zoom_in_button");
            expected = ClampZoom(expected * kZoomStep, fit);
        }
        EXPECT_NEAR(window.GetZoom(), expected, 1e-9);
        // The lower limit is 0.1 or the fit, whichever is smaller, so a very tall image can still
        // be seen whole. The 1e-12 only absorbs floating point rounding.
        EXPECT_GE(window.GetZoom(), std::min(fit, 0.1) - 1e-12);
        EXPECT_LE(window.GetZoom(), 4.0);
        EXPECT_EQ(editor->TextOf(L"zoom_label"), ZoomLabelText(expected));
        const RECT& stage = window.GetStage()->GetPos();
        // The stage's width is rounded to the nearest pixel and is never less than one: 2000
        // pixels at 0.1 make 200.
        EXPECT_EQ(stage.right - stage.left, std::max(1, static_cast<int>(c.image.cx * expected + 0.5)));
        // The label doubles as a button that returns to exactly 1.0 from whatever zoom the case
        // ended at, including both limits.
        editor->Click(L"zoom_label");
        EXPECT_DOUBLE_EQ(window.GetZoom(), 1.0);
    }
}

// Draws one shape of each kind with the editor's tools.
void DrawOneOfEach(Editor& editor) {
    struct Stroke {
        const wchar_t* tool;
        POINT from, to;  // image pixels
    };
    const Stroke strokes[] = {
        {L"rect_button", {40, 30}, {160, 110}},   {L"circle_button", {200, 40}, {330, 150}},
        {L"arrow_button", {60, 300}, {250, 190}}, {L"brush_button", {300, 300}, {420, 250}},
        {L"highlighter_button", {400, 60}, {550, 70}}, {L"mosaic_button", {450, 250}, {560, 360}},
    };
    for (const Stroke& stroke : strokes) {
        editor.Click(stroke.tool);
        editor.Click(stroke.tool);  // hides the palette, which may lie over the stroke
        // The ends are converted from image pixels at the moment of the drag, so the same table
        // draws the same shapes on the image at any zoom, as long as the points are in view.
        editor.Drag(editor.OnImage(stroke.from.x, stroke.from.y), editor.OnImage(stroke.to.x, stroke.to.y), 8);
    }
    // Leaves no drawing tool active, so later mouse input in a test cannot add a seventh shape.
    editor.Click(L"select_button");
}

TEST_F(EditorZoomTest, EveryShapeKeepsItsImagePixelsThroughFiftyZoomSteps) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"zoom.png", 640, 420));
    ASSERT_TRUE(editor);
    EditImageWnd& window = editor->Window();
    RECT opened{};
    GetWindowRect(editor->Handle(), &opened);
    window.SetZoom(0.83);  // a zoom at which window pixels are not image pixels
    DrawOneOfEach(*editor);
    // These pointers are used again after the fifty steps, so the test also relies on zooming and
    // resizing to keep the same shape objects rather than build new ones.
    const std::vector<Wui::CControlUI*> shapes = window.GetTools().GetShapes();
    ASSERT_EQ(shapes.size(), 6u);
    std::vector<std::string> image;
    std::vector<std::string> shown;
    for (Wui::CControlUI* shape : shapes) {
        // Two records are kept per shape: the one in image pixels must never change, while the
        // tool's own follows the window and need only match again at the same zoom and window
        // size.
        image.push_back(Compact(window.GetImageRecord(shape)));
        Json::Value record;
        AsTool(shape)->ToJson(record);
        shown.push_back(Compact(record));
    }

    for (int step = 0; step < 50; ++step) {
        // Two steps in and one out, so the zoom climbs slowly while both buttons are used: 0.83
        // goes to 1.0375, 1.297 and back to 1.0375.
        editor->Click(step % 3 == 2 ? L"zoom_out_button" : L"zoom_in_button");
        if (step == 20) editor->Resize(1180, 820);
        // Starting again from 0.3 at the upper limit keeps the remaining steps changing the zoom,
        // and takes the shapes through a shrunken stage as well as an enlarged one.
        if (window.GetZoom() >= 4.0) window.SetZoom(0.3);
    }
    // Were the image position worked out again from rounded window pixels at each step, the errors
    // would add up and show here.
    for (size_t i = 0; i < shapes.size(); ++i) EXPECT_EQ(Compact(window.GetImageRecord(shapes[i])), image[i]) << i;
    // Back at the zoom they were drawn at, they are where they were drawn.
    editor->Resize(opened.right - opened.left, opened.bottom - opened.top);
    // The window size and the zoom both decide where the stage lies, so both are restored before
    // the window records are compared.
    window.SetZoom(0.83);
    for (size_t i = 0; i < shapes.size(); ++i) {
        Json::Value record;
        AsTool(shapes[i])->ToJson(record);
        EXPECT_EQ(Compact(record), shown[i]) << i;
    }
}

TEST_F(EditorZoomTest, AMosaicShowsTheProcessedImageUnderItselfAtEveryZoom) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"mosaic.png", 400, 300));
    ASSERT_TRUE(editor);
    EditImageWnd& window = editor->Window();
    EXPECT_EQ(window.GetMosaicTexture(), nullptr);  // no mosaic, no texture
    editor->Click(L"mosaic_button");
    editor->Click(L"rect_type_option");
    ASSERT_EQ(window.GetCurrentTool(), kToolMosaicRect);
    editor->Drag(editor->OnImage(100, 80), editor->OnImage(300, 220), 6);
    ASSERT_TRUE(window.HasMosaicShape());

    // The expected picture is made here from the base image, apart from the editor's texture. With
    // cells of 10, the point (205, 145) lies in the cell from 200 to 209 across and 140 to 149
    // down, well inside the dragged rectangle.
    Wui::UIBitmapHandle processed(PixelateBitmap(window.GetBaseImage(), 10));
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadBitmapPixels(processed.Get(), &pixels, &width, &height));
    for (double zoom : {1.0, 1.25, 2.5, 0.6}) {
        window.SetZoom(zoom);
        editor->Settle();
        // The middle of a mosaic cell, whose neighbours are alike.
        const POINT at = editor->OnImage(205, 145);
        uint32_t expected = 0;
        // Pixels are four bytes each in top-down rows, so this one starts at (145 * 400 + 205) * 4
        // = 232820. The masks below drop the top byte, which is not part of the colour.
        std::memcpy(&expected, &pixels[(static_cast<size_t>(145) * width + 205) * 4], 4);
        EXPECT_EQ(editor->Pixel(at.x, at.y) & 0xFFFFFF, expected & 0xFFFFFF) << zoom;
    }
}

// At 4.0 this image makes a stage of 2400 x 32000 pixels, so a texture of the whole stage would be
// far larger than the window can show.
TEST_F(EditorZoomTest, TheMosaicTextureCoversOnlyTheShownStageWhileMosaicsExist) {
    Wui::UIBitmapHandle capture = EditorTest::PatternBitmap(600, 8000);
    auto editor = Editor::OpenBitmap(capture.Release(), L"");
    ASSERT_TRUE(editor);
    EditImageWnd& window = editor->Window();
    window.SetZoom(4.0);
    EXPECT_EQ(window.GetMosaicTexture(), nullptr);
    editor->Click(L"mosaic_button");
    editor->Click(L"rect_type_option");
    const RECT canvas = editor->Control(L"canvas_area")->GetPos();
    editor->Drag(POINT{canvas.left + 200, canvas.top + 100}, POINT{canvas.left + 400, canvas.top + 300}, 4);
    ASSERT_EQ(window.GetTools().GetShapeCount(), 1);
    const ScreenTexturePtr texture = window.GetMosaicTexture();
    ASSERT_NE(texture, nullptr);
    const RECT shown = window.GetStage()->GetVisibleRect();
    // The texture is measured from the window's origin, not from the stage's corner: its size
    // equals the visible part's right and bottom edges.
    EXPECT_EQ(texture->GetWidth(), shown.right);
    EXPECT_EQ(texture->GetHeight(), shown.bottom);
    EXPECT_EQ(shown.top, canvas.top);  // the stage overhangs the canvas

    editor->Click(L"select_button");
    // This drag starts and ends 50 pixels outside the mosaic on every side, so it selects the
    // shape by enclosing it instead of moving it.
    editor->Drag(POINT{canvas.left + 150, canvas.top + 50}, POINT{canvas.left + 450, canvas.top + 350}, 4);
    editor->Key(VK_DELETE);
    EXPECT_EQ(window.GetTools().GetShapeCount(), 0);
    EXPECT_EQ(window.GetMosaicTexture(), nullptr);
    editor->Key('Z', true);
    // Undoing the deletion brings the mosaic back, and the texture dropped with it has to be there
    // again.
    EXPECT_NE(window.GetMosaicTexture(), nullptr);
}

// The scaled picture of the stage is kept between paints: after every zoom
// and resize the window shows the image scaled to the stage's new place
// and size.
TEST_F(EditorZoomTest, TheShownImageFollowsEveryZoomAndResize) {
    Wui::UIBitmapHandle bitmap = EditorTest::PatternBitmap(2400, 1500);
    auto editor = Editor::OpenBitmap(bitmap.Release(), L"");
    ASSERT_TRUE(editor);
    EditImageWnd& window = editor->Window();
    struct Step {
        const char* name;
        double zoom;  // 0: keep
        SIZE client;  // empty: keep
    };
    const Step steps[] = {
        {"fit", 0, {}},      {"in", 1.6, {}},   {"out", 0.3, {}},
        {"far in", 3.0, {}}, {"smaller window", 0, {1050, 640}},
        {"back", 0.7, {}},   {"larger window", 0, {1300, 900}},
        {"in again", 2.0, {}},
    };
    for (const Step& step : steps) {
        if (step.zoom > 0) window.SetZoom(step.zoom);
        if (step.client.cx > 0) editor->Resize(step.client.cx, step.client.cy);
        editor->Settle();
        const CEditStageUI& stage = *window.GetStage();
        const RECT visible = stage.GetVisibleRect();
        ASSERT_FALSE(IsRectEmpty(&visible)) << step.name;
        // The middle and two opposite corners are sampled, since a picture kept at an old place or
        // size may still look right at one point. RECT's right and bottom are exclusive, so -3 is
        // as far inside the edge as +2 is on the other side.
        const POINT points[] = {{(visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2},
                                {visible.left + 2, visible.top + 2},
                                {visible.right - 3, visible.bottom - 3}};
        for (const POINT& at : points) {
            uint32_t expected = 0;
            // The whole stage is the target but only one pixel is drawn, so the expected colour
            // comes from the same scaling as the full picture, without a buffer for it.
            DrawImageScaled(stage.GetPixels(), stage.GetPos(), RECT{at.x, at.y, at.x + 1, at.y + 1}, &expected, 1);
            EXPECT_EQ(editor->Pixel(at.x, at.y) & 0xFFFFFF, expected & 0xFFFFFF)
                << step.name << " at " << at.x << "," << at.y;
        }
    }
}

// The stage reads the image the right way up whatever the row order of its
// bitmap: the system reports a positive height for top-down bitmaps too.
TEST_F(EditorZoomTest, TheStageReadsTheImageTheRightWayUp) {
    const int width = 64, height = 48;
    Wui::UIBitmapHandle bottomUp;
    {
        BYTE* bits = nullptr;
        Wui::UIWindowDc screen;
        bottomUp.Reset(Wui::CUIRenderer::CreateDib32(screen.Get(), width, height, &bits));
        ASSERT_TRUE(bottomUp);
        auto* rows = reinterpret_cast<uint32_t*>(bits);
        for (int y = 0; y < height; ++y) {
            // The rows are filled from the last one up: image row 0 goes to memory row 47, at
            // index 47 * 64 = 3008.
            for (int x = 0; x < width; ++x) rows[(height - 1 - y) * width + x] = EditorTest::PatternPixel(x, y);
        }
    }
    struct Case {
        const char* name;
        HBITMAP bitmap;
    };
    const Case cases[] = {
        {"top-down", EditorTest::PatternBitmap(width, height).Release()},
        {"bottom-up", bottomUp.Release()},
    };
    for (const Case& c : cases) {
        auto editor = Editor::OpenBitmap(c.bitmap, L"");
        ASSERT_TRUE(editor) << c.name;
        const PixelView& view = editor->Window().GetStage()->GetPixels();
        ASSERT_EQ(view.height, height) << c.name;
        // The points lie off the middle row, so a flipped read gives another row: (13, 5) would
        // come from row 42.
        for (const POINT& at : {POINT{0, 0}, POINT{13, 5}, POINT{0, height - 1}, POINT{width - 1, height - 2}}) {
            EXPECT_EQ(view.Row(at.y)[at.x] & 0xFFFFFF, EditorTest::PatternPixel(at.x, at.y) & 0xFFFFFF)
                << c.name << " at " << at.x << "," << at.y;
        }
    }
}

TEST_F(EditorZoomTest, TheTopBarIsNeverPartOfTheStage) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"overhang.png", 800, 600));
    ASSERT_TRUE(editor);
    EditImageWnd& window = editor->Window();
    window.SetZoom(4.0);
    // The stage is held by reference and follows the window, while the canvas is a copy taken
    // after the zoom.
    const RECT& stage = window.GetStage()->GetPos();
    const RECT canvas = editor->Control(L"canvas_area")->GetPos();
    ASSERT_LT(stage.top, 0);  // the stage lies under the top bar too
    editor->Click(L"rect_button");
    // A drag that starts on the top bar draws nothing.
    editor->Drag(POINT{canvas.left + 300, canvas.top / 2}, POINT{canvas.left + 400, canvas.top + 200}, 4);
    EXPECT_EQ(window.GetTools().GetShapeCount(), 0);
    // One that starts on the canvas and leaves it upwards stays inside it.
    editor->Drag(POINT{canvas.left + 300, canvas.top + 200}, POINT{canvas.left + 400, 2}, 4);
    ASSERT_EQ(window.GetTools().GetShapeCount(), 1);
    // The drag ended at y = 2, above the canvas, so the shape's top must have been held at the
    // canvas edge.
    EXPECT_GE(window.GetTools().GetShapes()[0]->GetPos().top, canvas.top);
    // Clicking undo undoes and draws nothing.
    editor->Click(L"undo_button");
    // Zero proves two things: the rectangle was undone, and the click on the button started no new
    // one although the rectangle tool had been chosen.
    EXPECT_EQ(window.GetTools().GetShapeCount(), 0);
}

TEST_F(EditorZoomTest, ScreenshotsAtTheFitAtItsSizeAndAtFourTimes) {
    auto editor = Editor::OpenFile(EditorTest::WritePattern(L"shots.png", 1600, 1000));
    ASSERT_TRUE(editor);
    EditImageWnd& window = editor->Window();
    // The fit has to be below 1.0, or the first two pictures would show the same zoom.
    ASSERT_LT(window.GetZoom(), 1.0);
    DrawOneOfEach(*editor);
    ASSERT_EQ(window.GetTools().GetShapeCount(), 6);
    const struct {
        double zoom;  // 0 keeps the fit
        const wchar_t* name;
    } shots[] = {{0, L"editor-fit.png"}, {1.0, L"editor-100.png"}, {4.0, L"editor-400.png"}};
    // The fit comes first because a zoom of 0 keeps whatever is set, and the later shots replace
    // it. The pictures are only saved for viewing; no pixels are compared.
    for (const auto& shot : shots) {
        if (shot.zoom > 0) window.SetZoom(shot.zoom);
        editor->Settle();
        EXPECT_TRUE(QelixTest::SaveWindowPng(editor->Handle(), QelixTest::ArtifactPath(shot.name)));
    }
}

}  // namespace
