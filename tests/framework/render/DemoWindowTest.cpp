// A window painted by the render engine alone: image, nine-grid, SVG,
// gradient, borders, plain and markup text, with a computed drop shadow.
// Its screenshots are kept in the test output folder.
#include <gtest/gtest.h>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "tests/framework/render/RenderFixtures.h"
#include "tests/support/HostTools.h"
#include "tests/support/TestWindow.h"

namespace {

using Wui::CPaintManagerUI;
using Wui::CUIRenderer;
using RenderTest::Surface;

constexpr int kWidth = 480, kHeight = 300;

// The system calls DemoProcedure without anything of the test's, so the manager reaches it through
// this pointer. It is set only while the test's local manager is ready for painting; while it is
// null, WM_PAINT goes to DefWindowProcW.
CPaintManagerUI* demoManager = nullptr;

// Later calls paint over earlier ones: the gradient must come first because it covers the whole
// area, and the half-transparent fill blends with it inside the rounded outline.
void PaintDemo(HDC dc, CPaintManagerUI* manager) {
    const RECT all{0, 0, kWidth, kHeight};
    CUIRenderer::GradientFill(dc, all, 0xFFDDEEFF, 0xFFFFFFFF, true, 64);
    CUIRenderer::DrawImageSpec(dc, manager, RECT{20, 20, 60, 30}, all, L"file='images/frames.png'");
    CUIRenderer::DrawImageSpec(dc, manager, RECT{20, 50, 220, 100}, all, L"file='images/grid.png' corner='4,4,4,4'");
    CUIRenderer::DrawImageSpec(dc, manager, RECT{240, 10, 270, 40}, all, L"file='images/square.svg'");
    CUIRenderer::DrawRoundRect(dc, RECT{240, 50, 460, 100}, 2, 12, 12, 0xFF3366CC);
    CUIRenderer::FillRect(dc, RECT{250, 60, 450, 90}, 0x8033CC66);
    RECT title{20, 115, 460, 140};
    CUIRenderer::DrawPlainText(dc, manager, title, L"qelix render engine", 0xFF202020, 1, DT_SINGLELINE | DT_VCENTER);
    RECT markup{20, 150, 460, 260};
    int links = 0;
    CUIRenderer::DrawMarkupText(dc, manager, markup,
                                L"<b>Bold</b>, <c #FFCC0000>red</c>, <u>underlined</u>, <a demo>a link</a> and an "
                                L"inline frame <i images/frames.png 4 2> in markup that wraps onto a second line.",
                                0xFF000000, nullptr, nullptr, links, 1, DT_WORDBREAK);
    CUIRenderer::DrawLine(dc, RECT{20, 270, 460, 270}, 1, 0xFF808080);
}

LRESULT CALLBACK DemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && demoManager != nullptr) {
        PAINTSTRUCT paint;
        // BeginPaint also validates the window; without it the system would keep sending WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        // The picture is composed in memory and reaches the window in a single copy, so no
        // half-painted state is shown.
        Surface buffer(kWidth, kHeight, 0xFFFFFFFF);
        PaintDemo(buffer.Dc(), demoManager);
        BitBlt(dc, 0, 0, kWidth, kHeight, buffer.Dc(), 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(DemoWindow, PaintsAndKeepsItsScreenshot) {
    // The image names in PaintDemo are relative, so the fixture skin has to be open before
    // anything is painted.
    ASSERT_TRUE(RenderTest::OpenFixtureSkin());
    QelixTest::TestWindow window(kWidth, kHeight, &DemoProcedure);
    // Declared after the window and therefore destroyed before it.
    CPaintManagerUI manager;
    manager.Init(window.Handle(), L"demo");
    // Id 1 is the font that both text calls in PaintDemo ask for.
    manager.AddFont(1, L"Arial", 16, false, false, false);
    manager.GetShadow()->SetEnabled(true);
    manager.GetShadow()->SetSize(10);
    manager.GetShadow()->SetSharpness(8);
    manager.GetShadow()->SetDarkness(90);
    manager.GetShadow()->Create(&manager);
    // The pointer is set before the window is invalidated, and the paint message is handled only
    // while messages are pumped. Copying the window before the pump would miss the picture.
    demoManager = &manager;
    InvalidateRect(window.Handle(), nullptr, FALSE);
    QelixTest::PumpFor(300);

    // The client area as the window shows it.
    Surface client(kWidth, kHeight);
    HDC windowDc = GetDC(window.Handle());
    BitBlt(client.Dc(), 0, 0, kWidth, kHeight, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(window.Handle(), windowDc);
    EXPECT_TRUE(client.SavePng(QelixTest::OutputPath(L"demo_window.png")));

    // The screen around it, shadow included.
    RECT frame{};
    GetWindowRect(window.Handle(), &frame);
    // 20 pixels on each side leave room for the shadow, whose size is 10.
    InflateRect(&frame, 20, 20);
    Surface screen(frame.right - frame.left, frame.bottom - frame.top);
    // The shadow has a window handle of its own, so the demo window's DC would not contain it; the
    // DC of the whole screen does.
    HDC screenDc = GetDC(nullptr);
    BitBlt(screen.Dc(), 0, 0, screen.Width(), screen.Height(), screenDc, frame.left, frame.top, SRCCOPY);
    ReleaseDC(nullptr, screenDc);
    EXPECT_TRUE(screen.SavePng(QelixTest::OutputPath(L"demo_screen.png")));
    // Cleared before the local manager goes out of scope, so that a later WM_PAINT cannot reach a
    // destroyed object.
    demoManager = nullptr;

    // The points follow from the rects in PaintDemo: the nine-grid fills 20,50 to 220,100, so its
    // centre is 120,75, and the SVG fills 240,10 to 270,40, so 255,25 is its middle.
    EXPECT_EQ(client.Rgb(20, 50), 0xFF0000u);   // nine-grid corner
    EXPECT_EQ(client.Rgb(120, 75), 0x0000FFu);  // its centre
    EXPECT_EQ(client.Rgb(25, 25), 0xFF0000u);   // first frame of the image
    EXPECT_EQ(client.Rgb(255, 25), 0xFF0000u);  // the SVG
    // Counts only pixels of the exact colour; smoothed glyph edges do not match it.
    EXPECT_GT(client.Count(0xCC0000), 0);        // red markup text
    EXPECT_NE(manager.GetShadow()->GetHandle(), nullptr);
    EXPECT_TRUE(IsWindowVisible(manager.GetShadow()->GetHandle()));
}

}  // namespace
