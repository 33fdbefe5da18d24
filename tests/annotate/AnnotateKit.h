#pragma once
// A window for the annotation tests: a capture region on a plain
// background, a tool manager, a stand-in capture overlay, and the drawing
// steps the capture overlay takes with the mouse (create a shape at the
// first drag step, shape it while the mouse drags, keep or drop it at the
// release; press on a shape to select and move it). Gestures arrive as
// posted mouse messages.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "annotate/CanvasContainerUI.h"
#include "annotate/ToolsManager.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ScreenCapture.h"

namespace AnnotateTest {

class FakeOverlay : public ICaptureOverlay {
public:
    int GetMouseState() override { return mouseState; }
    void GetToolAndBrushPreset(int* toolType, int* sizePreset) override {
        *toolType = tool;
        *sizePreset = preset;
    }
    void GetSelectionLimits(RECT* rect) override { *rect = limits; }
    void GetAnnotationBounds(RECT* rect) override { *rect = tools != nullptr ? tools->GetShapesBounds() : RECT{}; }
    void UpdateSelectionLayout() override { ++layoutUpdates; }
    void ShowToast(const wchar_t* text) override { toasts.emplace_back(text); }

    int mouseState = 6;
    int tool = 0;
    int preset = 1;
    RECT limits{-3, -3, 10000, 10000};
    ToolsManager* tools = nullptr;
    int layoutUpdates = 0;
    std::vector<std::wstring> toasts;
};

class CanvasWindow : public QelixTest::ManagedWindow {
public:
    // The region covers the client area unless `region` says where.
    explicit CanvasWindow(int width = 640, int height = 420, RECT region = RECT{});
    ~CanvasWindow() override;

    CCanvasContainerUI& Region() { return *region_; }
    ToolsManager& Tools() { return tools_; }
    FakeOverlay& Overlay() { return overlay_; }

    // A shape made by the factory, added and placed as the window would.
    Wui::CControlUI* AddShape(int toolType, const RECT& pos);
    // The tool drawn with from now on (0: presses only select and move).
    void UseTool(int toolType, uint32_t color = 0xFFFF0000u, int preset = 1);
    void SetMosaicTexture(ScreenTexturePtr texture) { texture_ = std::move(texture); }

    // The pointer rests over the point: the window hears WM_SETCURSOR there.
    void Hover(int x, int y);
    void Press(int x, int y);
    void MoveTo(int x, int y);
    void Release(int x, int y);
    // Hover, press, `steps` moves along the line, release.
    void Drag(POINT from, POINT to, int steps = 6);
    // Draws with the current tool and answers the shape made, or null.
    Wui::CControlUI* Draw(POINT from, POINT to, int steps = 6);
    // Presses at the first point and moves through all of them: the
    // freehand path of the pen, highlighter or brush mosaic (as in the
    // capture overlay, the press point itself is not part of the stroke).
    Wui::CControlUI* DrawPath(const std::vector<POINT>& points);

    // The window's picture after every pending repaint (0xAARRGGBB).
    uint32_t Pixel(int x, int y);
    // The area the window still has to repaint.
    std::vector<RECT> PendingRepaint() const;
    void FinishRepaint();

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Post(UINT message, WPARAM wParam, int x, int y);
    void BeginGesture(POINT point);
    void ContinueGesture(POINT point);
    void EndGesture(POINT point);
    void ShapeTheNewShape(POINT point);
    RECT Bounds();

    enum class Gesture { None, Draw, Move, Handle };
    CCanvasContainerUI* region_ = nullptr;
    ToolsManager tools_;
    FakeOverlay overlay_;
    ScreenTexturePtr texture_;
    int tool_ = 0;
    uint32_t color_ = 0xFFFF0000u;
    int preset_ = 1;
    Gesture gesture_ = Gesture::None;
    POINT anchor_{};
    POINT last_{};
    RECT strokeBox_{};
    bool strokeStarted_ = false;
    Wui::CControlUI* current_ = nullptr;
};

// "left,top,right,bottom", for messages and comparisons.
std::string Text(const RECT& rect);
POINT Centre(const RECT& rect);

// The screen a mosaic or a free-form fill shows: the picture's colour
// (0xRRGGBB) at each point.
uint32_t Pattern(int x, int y);
ScreenTexturePtr PatternTexture(int width, int height);

// The screenshot-like picture (QelixTest::MakeScreenshot) the annotation
// windows show under their region.
QelixTest::Picture ScreenshotPicture(int width, int height);
// Each ink's pixels that the annotations added over that picture.
void ExpectAddedInk(const QelixTest::Picture& shown, const QelixTest::Picture& underneath,
                    const std::vector<QelixTest::Ink>& inks);

// A premultiplied colour's channels blended over white, as 0xRRGGBB.
uint32_t OverWhite(uint32_t argb);
// Whether two colours differ by at most `tolerance` in each channel.
bool Near(uint32_t a, uint32_t b, int tolerance = 8);

}  // namespace AnnotateTest
