#pragma once
// A window for the annotation tests of shapes and the capture region as
// controls on their own: a capture region on a plain background, a tool
// manager and a stand-in capture overlay telling the region its mouse
// state, tool and limits. Mouse messages are posted to the window, where
// the region and the shapes take them themselves; what the capture overlay
// does with them is tested on the overlay.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "annotate/CanvasContainerUI.h"
#include "annotate/ToolsManager.h"
#include "tests/support/ManagedWindow.h"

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
    // The tool and size preset the region reads from its overlay.
    void SetOverlayTool(int toolType, int preset = 1);

    // The pointer rests over the point: the window hears WM_SETCURSOR there.
    void Hover(int x, int y);
    void Press(int x, int y);
    void MoveTo(int x, int y);
    void Release(int x, int y);
    // Hover, press, `steps` moves along the line, release.
    void Drag(POINT from, POINT to, int steps = 6);

    // The window's picture after every pending repaint (0xAARRGGBB).
    uint32_t Pixel(int x, int y);
    // The area the window still has to repaint.
    std::vector<RECT> PendingRepaint() const;
    void FinishRepaint();

private:
    void Post(UINT message, WPARAM wParam, int x, int y);

    CCanvasContainerUI* region_ = nullptr;
    ToolsManager tools_;
    FakeOverlay overlay_;
};

// "left,top,right,bottom", for messages and comparisons.
std::string Text(const RECT& rect);
POINT Centre(const RECT& rect);

// The screen a mosaic or a free-form fill shows: the picture's colour
// (0xRRGGBB) at each point.
uint32_t Pattern(int x, int y);
ScreenTexturePtr PatternTexture(int width, int height);

}  // namespace AnnotateTest
