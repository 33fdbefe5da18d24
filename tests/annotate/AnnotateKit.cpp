#include "tests/annotate/AnnotateKit.h"

#include <gtest/gtest.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ToolFactory.h"
#include "framework/core/UIRenderer.h"
#include "tests/support/BenchScreenshot.h"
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
    overlay_.tools = &tools_;
    tools_.SetContainer(region_);
    Show(root);
    region_->SetRegionRect(IsRectEmpty(&region) ? RECT{0, 0, width, height} : region);
    FinishRepaint();
}

CanvasWindow::~CanvasWindow() { tools_.RemoveAllFromContainer(); }

Wui::CControlUI* CanvasWindow::AddShape(int toolType, const RECT& pos) {
    Wui::CControlUI* shape = CreateToolByType(toolType, 0xFFFF0000u, 0);
    region_->Add(shape);
    tools_.AddShape(shape, true);
    shape->SetPos(pos, true);
    return shape;
}

void CanvasWindow::UseTool(int toolType, uint32_t color, int preset) {
    tool_ = toolType;
    color_ = color;
    preset_ = preset;
    overlay_.tool = toolType;
    overlay_.preset = preset;
}

void CanvasWindow::Post(UINT message, WPARAM wParam, int x, int y) {
    ::PostMessageW(Handle(), message, wParam, MAKELPARAM(x, y));
    QelixTest::PumpUntil([] { return true; });
}

void CanvasWindow::Hover(int x, int y) {
    const POINT screen = ToScreen(x, y);
    SetCursorPos(screen.x, screen.y);
    Post(WM_MOUSEMOVE, 0, x, y);
    ::SendMessageW(Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void CanvasWindow::Press(int x, int y) { Post(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
void CanvasWindow::MoveTo(int x, int y) { Post(WM_MOUSEMOVE, MK_LBUTTON, x, y); }
void CanvasWindow::Release(int x, int y) { Post(WM_LBUTTONUP, 0, x, y); }

void CanvasWindow::Drag(POINT from, POINT to, int steps) {
    Hover(from.x, from.y);
    Press(from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
        MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    }
    Release(to.x, to.y);
}

Wui::CControlUI* CanvasWindow::Draw(POINT from, POINT to, int steps) {
    const int before = tools_.GetShapeCount();
    Drag(from, to, steps);
    return tools_.GetShapeCount() > before ? tools_.GetShapes().back() : nullptr;
}

Wui::CControlUI* CanvasWindow::DrawPath(const std::vector<POINT>& points) {
    const int before = tools_.GetShapeCount();
    Hover(points.front().x, points.front().y);
    Press(points.front().x, points.front().y);
    for (const POINT& point : points) MoveTo(point.x, point.y);
    Release(points.back().x, points.back().y);
    return tools_.GetShapeCount() > before ? tools_.GetShapes().back() : nullptr;
}

uint32_t CanvasWindow::Pixel(int x, int y) {
    UpdateWindow(Handle());
    RECT client{};
    GetClientRect(Handle(), &client);
    const auto* bits = reinterpret_cast<const uint32_t*>(Manager().GetOffscreenBits());
    if (bits == nullptr || x < 0 || y < 0 || x >= client.right || y >= client.bottom) return 0;
    return bits[static_cast<size_t>(client.bottom - 1 - y) * client.right + x];
}

std::vector<RECT> CanvasWindow::PendingRepaint() const { return QelixTest::PendingRepaint(Handle()); }

void CanvasWindow::FinishRepaint() {
    UpdateWindow(Handle());
    QelixTest::PumpUntil([] { return true; });
}

RECT CanvasWindow::Bounds() {
    RECT bounds{};
    region_->GetToolRect(&bounds);
    return bounds;
}

LRESULT CanvasWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message == WM_LBUTTONDOWN) BeginGesture(point);
    if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) != 0) ContinueGesture(point);
    if (message == WM_LBUTTONUP) EndGesture(point);
    return ManagedWindow::HandleMessage(message, wParam, lParam);
}

void CanvasWindow::BeginGesture(POINT point) {
    anchor_ = last_ = point;
    current_ = nullptr;
    strokeStarted_ = false;
    if (Wui::CControlUI* shape = tools_.FindShapeAtPoint(point)) {
        gesture_ = AsTool(shape)->HitTest(point) == kHandleBody ? Gesture::Move : Gesture::Handle;
        if (!tools_.IsSelected(shape)) tools_.ClearSelection();
        tools_.SelectShape(shape);
        tools_.PushUndo(kUndoModified, shape);
        return;
    }
    gesture_ = Gesture::Draw;
    tools_.ClearSelection();
}

void CanvasWindow::ContinueGesture(POINT point) {
    if (gesture_ == Gesture::Move) {
        tools_.MoveSelection(point.x - last_.x, point.y - last_.y, Bounds());
        last_ = point;
    }
    if (gesture_ == Gesture::Draw && tool_ != 0) ShapeTheNewShape(point);
}

void CanvasWindow::EndGesture(POINT point) {
    if (gesture_ == Gesture::Draw && current_ != nullptr) {
        if (std::abs(point.x - anchor_.x) < 3 && std::abs(point.y - anchor_.y) < 3) {
            region_->Remove(current_);
            tools_.RemoveShape(current_);
        } else {
            tools_.PushUndo(kUndoAdded, current_);
        }
    }
    current_ = nullptr;
    gesture_ = Gesture::None;
}

void CanvasWindow::ShapeTheNewShape(POINT point) {
    if (current_ == nullptr) {
        current_ = CreateToolByType(tool_, color_, preset_);
        if (current_ == nullptr) return;
        region_->Add(current_);
        tools_.AddShape(current_, true);
        if (auto* arrow = dynamic_cast<CArrowToolUI*>(current_)) arrow->SetStartPoint(anchor_);
        if (auto* brush = dynamic_cast<CMosaicToolUI*>(current_)) brush->SetTextureBitmap(texture_);
        if (auto* mosaic = dynamic_cast<CMosaicRectToolUI*>(current_)) mosaic->SetTextureBitmap(texture_);
    }
    const RECT b = Bounds();
    auto inside = [&b](POINT p, int margin) {
        return POINT{std::min(std::max(p.x, b.left + margin), b.right - margin),
                     std::min(std::max(p.y, b.top + margin), b.bottom - margin)};
    };
    auto placeAroundStroke = [&](int margin) {
        if (!strokeStarted_) strokeBox_ = RECT{point.x, point.y, point.x, point.y};
        strokeStarted_ = true;
        strokeBox_ = RECT{std::min(strokeBox_.left, point.x), std::min(strokeBox_.top, point.y),
                          std::max(strokeBox_.right, point.x), std::max(strokeBox_.bottom, point.y)};
        current_->SetPos(RECT{std::max(strokeBox_.left - margin, b.left), std::max(strokeBox_.top - margin, b.top),
                              std::min(strokeBox_.right + margin, b.right),
                              std::min(strokeBox_.bottom + margin, b.bottom)},
                         true);
    };
    const bool moved = point.x != anchor_.x || point.y != anchor_.y;
    if (auto* stroke = dynamic_cast<CStrokeToolUI*>(current_)) {
        if (!moved) return;
        placeAroundStroke(tool_ == kToolHighlighter ? 30 : 5);
        stroke->AddPoint(inside(point, 4));
    } else if (auto* brush = dynamic_cast<CMosaicToolUI*>(current_)) {
        if (!moved) return;
        placeAroundStroke(15);
        const POINT at = inside(point, 15);
        brush->AddSegment(at, at);
    } else if (auto* arrow = dynamic_cast<CArrowToolUI*>(current_)) {
        POINT end = point;
        if (end.x < b.left) end.x = b.left + 15;
        if (end.x > b.right) end.x = b.right - 15;
        if (end.y < b.top) end.y = b.top + 15;
        if (end.y > b.bottom) end.y = b.bottom - 15;
        arrow->SetEndPoint(end);
    } else {
        current_->SetPos(RECT{std::max(std::min(anchor_.x, point.x), b.left) - 3,
                              std::max(std::min(anchor_.y, point.y), b.top) - 3,
                              std::min(std::max(anchor_.x, point.x), b.right) + 3,
                              std::min(std::max(anchor_.y, point.y), b.bottom) + 3},
                         true);
    }
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

uint32_t Pattern(int x, int y) { return static_cast<uint32_t>((x * 3) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | 0x40; }

ScreenTexturePtr PatternTexture(int width, int height) {
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, width, -height, &bits));
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * width + x] = 0xFF000000u | Pattern(x, y);
    }
    return ScreenTexture::FromBitmap(bitmap.Get());
}

QelixTest::Picture ScreenshotPicture(int width, int height) {
    const std::vector<uint8_t> rgba = QelixTest::MakeScreenshot(width, height);
    QelixTest::Picture picture{width, height, std::vector<uint32_t>(rgba.size() / 4)};
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = 0xFF000000u | rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
    }
    return picture;
}

void ExpectAddedInk(const QelixTest::Picture& shown, const QelixTest::Picture& underneath,
                    const std::vector<QelixTest::Ink>& inks) {
    for (const QelixTest::Ink& ink : inks) {
        EXPECT_GE(QelixTest::CountAdded(shown, underneath, ink.area, ink.match), ink.least) << ink.what;
    }
}

uint32_t OverWhite(uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    auto channel = [alpha](uint32_t value) { return (value * alpha + 255 * (255 - alpha) + 127) / 255; };
    return channel((argb >> 16) & 0xFF) << 16 | channel((argb >> 8) & 0xFF) << 8 | channel(argb & 0xFF);
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace AnnotateTest
