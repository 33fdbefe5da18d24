// Cost of painting the colour picker's HSV surface (240 x 220, square 180
// high): an ordinary repaint reuses every computed bitmap; a step of a drag
// rebuilds only what its key names (the opacity bar after a square or hue
// step, the square after a hue step to another degree).
#include <windows.h>

#include <cstdio>

#include "editor/color/HsvColorUI.h"
#include "framework/core/UIPaintManager.h"
#include "framework/factory/UIControlClasses.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/ManagedWindow.h"

namespace {

double PaintAfter(QelixTest::ManagedWindow& window, int rounds, void (*change)(QelixTest::ManagedWindow&, int)) {
    int step = 0;
    return QelixTest::BestMilliseconds(rounds, [&] {
        change(window, step++);
        window.Manager().InvalidateWindow();
        UpdateWindow(window.Handle());
    });
}

void Nothing(QelixTest::ManagedWindow&, int) {}

// Moves within the square: saturation and value change.
void SquareStep(QelixTest::ManagedWindow& window, int step) {
    window.SendMouse(WM_MOUSEMOVE, 20 + step % 200, 20 + step % 160, MK_LBUTTON);
}

// Moves along the hue bar by whole degrees.
void HueStep(QelixTest::ManagedWindow& window, int step) {
    window.SendMouse(WM_MOUSEMOVE, 20 + step * 7 % 200, 204, MK_LBUTTON);
}

void OpacityStep(QelixTest::ManagedWindow& window, int step) {
    window.SendMouse(WM_MOUSEMOVE, 20 + step % 200, 224, MK_LBUTTON);
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    QelixTest::ManagedWindow window(260, 240, WS_POPUP, 0, 0, 0);
    auto* hsv = new CHsvColorUI();
    hsv->ApplyAttributeString(L"squareheight=\"180\" barheight=\"12\" barpadding=\"0\"");
    window.Show(hsv);
    const double repaint = PaintAfter(window, 50, &Nothing);
    window.SendMouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    const double square = PaintAfter(window, 50, &SquareStep);
    window.SendMouse(WM_LBUTTONUP, 20, 20);
    window.SendMouse(WM_LBUTTONDOWN, 20, 204, MK_LBUTTON);
    const double hue = PaintAfter(window, 50, &HueStep);
    window.SendMouse(WM_LBUTTONUP, 20, 204);
    window.SendMouse(WM_LBUTTONDOWN, 20, 224, MK_LBUTTON);
    const double opacity = PaintAfter(window, 50, &OpacityStep);
    window.SendMouse(WM_LBUTTONUP, 20, 224);
    std::printf("HSV surface 260 x 240, best of 50 paints:\n");
    std::printf("  repaint, nothing changed        %.2f ms\n", repaint);
    std::printf("  square drag step (opacity bar)  %.2f ms\n", square);
    std::printf("  hue drag step (square, bar)     %.2f ms\n", hue);
    std::printf("  opacity drag step (nothing)     %.2f ms\n", opacity);
    return 0;
}
