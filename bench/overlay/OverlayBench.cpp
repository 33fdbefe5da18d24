// Figures for the capture overlay on the virtual screen (1920 x 1080 unless
// QELIX_SCREEN says otherwise):
//   from the capture request to the overlay shown and painted once;
//   a new-selection drag: the time of one move with its repaint, and how
//   much of the screen each move repaints.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/capture/CanvasViewWnd.h"
#include "tests/support/DesktopState.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Percentile(std::vector<double> values, int percent) {
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) * percent / 100];
}

void CloseOverlay(HWND window) {
    DestroyWindow(window);
    QelixTest::PumpFor(20);
}

// Pixels the window still has to repaint.
long long PendingArea(HWND window) {
    long long area = 0;
    for (const RECT& r : QelixTest::PendingRepaint(window)) {
        area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    }
    return area;
}

void ShowAndFirstPaint() {
    std::vector<double> times;
    for (int round = 0; round < 12; ++round) {
        const Clock::time_point start = Clock::now();
        CanvasViewWnd* overlay = CanvasViewWnd::StartCapture(0);
        if (overlay == nullptr) {
            std::printf("the overlay could not be opened\n");
            return;
        }
        HWND window = overlay->GetHWND();
        UpdateWindow(window);
        GdiFlush();
        times.push_back(MillisecondsSince(start));
        CloseOverlay(window);
    }
    times.erase(times.begin());  // the first round loads the skin's images
    std::printf("overlay shown and painted from the capture request: median %.1f ms, best %.1f ms (goal <= 80 ms)\n",
                Percentile(times, 50), *std::min_element(times.begin(), times.end()));
}

void SelectionDrag() {
    CanvasViewWnd* overlay = CanvasViewWnd::StartCapture(0);
    if (overlay == nullptr) return;
    HWND window = overlay->GetHWND();
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    const POINT anchor{client.right / 5, client.bottom / 5};
    SetCursorPos(anchor.x, anchor.y);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(anchor.x, anchor.y));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(anchor.x, anchor.y));
    UpdateWindow(window);
    std::vector<double> times;
    long long repainted = 0;
    const int moves = 300;
    for (int i = 1; i <= moves; ++i) {
        const POINT point{anchor.x + 200 + i * 3, anchor.y + 150 + i * 2};
        SetCursorPos(point.x, point.y);  // where the pointer is: the user's hand, not the overlay's work
        const Clock::time_point start = Clock::now();
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        repainted += PendingArea(window);
        UpdateWindow(window);
        GdiFlush();
        times.push_back(MillisecondsSince(start));
    }
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(anchor.x + 200 + moves * 3, anchor.y + 150 + moves * 2));
    const double screenArea = static_cast<double>(client.right) * client.bottom;
    // The first move shows the region and the size label in place of the
    // hover frame; every later one only moves the bands.
    std::printf("selection drag, the first move: %.2f ms\n", times.front());
    times.erase(times.begin());
    std::printf("selection drag, one move with its repaint: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms "
                "(goal <= 4 ms)\n",
                Percentile(times, 50), Percentile(times, 95), *std::max_element(times.begin(), times.end()));
    std::printf("selection drag, repainted a move: %.2f %% of the %ldx%ld screen on average\n",
                100.0 * static_cast<double>(repainted) / moves / screenArea, client.right, client.bottom);
    CloseOverlay(window);
}

}  // namespace

int wmain() {
    QelixTest::UseEmbeddedSkin();
    ShowAndFirstPaint();
    SelectionDrag();
    return 0;
}
