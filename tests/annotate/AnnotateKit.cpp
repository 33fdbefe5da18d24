/*
 * Puts a capture region, a tool manager and the fake overlay into a real window, drives them with
 * mouse messages and reads the result back from the renderer's offscreen bitmap. Gestures build on
 * Post, which pumps messages after posting; Pixel paints first, so tests can compare colours right
 * after a change. Pattern and PatternTexture give a picture whose colour at a point can be
 * computed.
 */
#include "tests/annotate/AnnotateKit.h"

#include "annotate/ToolFactory.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/DesktopState.h"
#include "tests/support/TestWindow.h"

namespace AnnotateTest {

CanvasWindow::CanvasWindow(int width, int height, RECT region) : ManagedWindow(width, height, WS_POPUP, 0, 30, 30) {
    auto* root = new Wui::CContainerUI();
    root->SetBackgroundColor(0xFFFFFFFF);
    region_ = new CCanvasContainerUI();
    region_->ApplyAttributeString(L"float=\"true\" inset=\"3,3,3,3\" bordersize=\"5\" bordercolor=\"#FF00A200\"");
    region_->SetOverlay(&overlay_);
    root->Add(region_);
    // Lets the overlay report the bounds of the shapes; without it, it answers with an empty
    // rectangle.
    overlay_.tools = &tools_;
    tools_.SetContainer(region_);
    Show(root);
    region_->SetRegionRect(IsRectEmpty(&region) ? RECT{0, 0, width, height} : region);
    FinishRepaint();
}

// Runs while the region, the manager and the overlay still exist, as members and base class are
// destroyed only after this body.
CanvasWindow::~CanvasWindow() { tools_.RemoveAllFromContainer(); }

Wui::CControlUI* CanvasWindow::AddShape(int toolType, const RECT& pos) {
    Wui::CControlUI* shape = CreateToolByType(toolType, 0xFFFF0000u, 0);
    region_->Add(shape);
    tools_.AddShape(shape, true);
    shape->SetPos(pos, true);
    return shape;
}

void CanvasWindow::SetOverlayTool(int toolType, int preset) {
    overlay_.tool = toolType;
    overlay_.preset = preset;
}

void CanvasWindow::Post(UINT message, WPARAM wParam, int x, int y) {
    ::PostMessageW(Handle(), message, wParam, MAKELPARAM(x, y));
    QelixTest::PumpUntil([] { return true; });
}

// Moves the real pointer too, so code asking Windows for its position agrees with the message.
// Posting a move does not produce WM_SETCURSOR, so that is sent directly, and its handler has run
// when Hover returns.
void CanvasWindow::Hover(int x, int y) {
    const POINT screen = ToScreen(x, y);
    SetCursorPos(screen.x, screen.y);
    Post(WM_MOUSEMOVE, 0, x, y);
    ::SendMessageW(Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void CanvasWindow::Press(int x, int y) { Post(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
void CanvasWindow::MoveTo(int x, int y) { Post(WM_MOUSEMOVE, MK_LBUTTON, x, y); }
// No button flag, since the button is already up when this message arrives.
void CanvasWindow::Release(int x, int y) { Post(WM_LBUTTONUP, 0, x, y); }

void CanvasWindow::Drag(POINT from, POINT to, int steps) {
    Hover(from.x, from.y);
    Press(from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps rounding from adding up: 100 to 200 in 3 steps gives
        // 133, 166 and exactly 200.
        MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    }
    Release(to.x, to.y);
}

// Returns 0 for a point outside the client area or when there is no bitmap.
uint32_t CanvasWindow::Pixel(int x, int y) {
    UpdateWindow(Handle());
    RECT client{};
    GetClientRect(Handle(), &client);
    const auto* bits = reinterpret_cast<const uint32_t*>(Manager().GetOffscreenBits());
    if (bits == nullptr || x < 0 || y < 0 || x >= client.right || y >= client.bottom) return 0;
    // Rows are stored bottom-up: in a client area 420 high, y = 0 is row 419.
    return bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x];
}

std::vector<RECT> CanvasWindow::PendingRepaint() const { return QelixTest::PendingRepaint(Handle()); }

void CanvasWindow::FinishRepaint() {
    UpdateWindow(Handle());
    QelixTest::PumpUntil([] { return true; });
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Red follows x and green follows y, each wrapping at 256; (250, 180) gives 0xEE8440. The fixed
// blue of 0x40 keeps it distinct from a white background.
uint32_t Pattern(int x, int y) { return static_cast<uint32_t>((x * 3) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | 0x40; }

ScreenTexturePtr PatternTexture(int width, int height) {
    BYTE* bits = nullptr;
    // The negative height asks for top-down rows, so y * width + x addresses a pixel directly,
    // unlike in Pixel.
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * width + x] = 0xFF000000u | Pattern(x, y);
    }
    return ScreenTexture::FromBitmap(bitmap.Get());
}

}  // namespace AnnotateTest
