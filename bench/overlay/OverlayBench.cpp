// Figures for the capture overlay on the virtual screen (1920 x 1080 unless
// QELIX_SCREEN says otherwise):
//   from the capture request to the overlay shown and painted once, less
//   the overlay's own grab of the virtual screen;
//   a new-selection drag and a move of the selection by its body: the time
//   of one move with its repaint, and how much of the screen each move
//   repaints.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/overlay/CanvasViewWnd.h"
#include "app/shell/BitmapUtils.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/factory/UIControlClasses.h"
#include "tests/support/BenchGoal.h"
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

// A capture starts long after the last one closed. Right after it, Wine is
// still taking the last window down and the next window's creation waits
// for that: 5-9 ms more in about half the runs 20 ms after, none 300 ms after.
void CloseOverlay(HWND window) {
    DestroyWindow(window);
    QelixTest::PumpFor(300);
}

// What the overlay's paints redraw: its update region, read as each paint
// arrives (the bench puts itself in front of the window's procedure).
WNDPROC overlayProcedure = nullptr;
long long paintedArea = 0;

LRESULT CALLBACK MeasuringProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        for (const RECT& r : QelixTest::PendingRepaint(window)) {
            paintedArea += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
        }
    }
    return CallWindowProcW(overlayProcedure, window, message, wParam, lParam);
}

// How long the overlay's own grab took: its grabber times itself on the
// grab's thread, and the overlay waits for that thread before it shows.
std::atomic<double> lastGrabMs{0};

HBITMAP TimedGrab() {
    const Clock::time_point start = Clock::now();
    HBITMAP grab = CaptureVirtualScreen();
    lastGrabMs = MillisecondsSince(start);
    return grab;
}

// The overlay shown and painted from the capture request, each time with
// the grab it made itself: what the overlay adds is the time it takes less
// its own grab, taken round by round, so the grab's spread from one round
// to the next cannot hide the overlay's cost or make it negative.
void ShowAndFirstPaint() {
    std::vector<double> grabs, shown, added;
    for (int round = 0; round < 12; ++round) {
        lastGrabMs = -1;
        const Clock::time_point start = Clock::now();
        CanvasViewWnd* overlay = CanvasViewWnd::StartCapture(0, BackgroundScreenGrab::Steps(TimedGrab));
        if (overlay == nullptr) {
            std::printf("the overlay could not be opened\n");
            return;
        }
        HWND window = overlay->GetHWND();
        UpdateWindow(window);
        GdiFlush();
        const double total = MillisecondsSince(start);
        CloseOverlay(window);
        if (lastGrabMs < 0) {
            std::printf("the overlay showed without its grab\n");
            return;
        }
        grabs.push_back(lastGrabMs);
        shown.push_back(total);
        added.push_back(total - lastGrabMs);
    }
    // The first round loads the skin's images.
    grabs.erase(grabs.begin());
    shown.erase(shown.begin());
    added.erase(added.begin());
    const double ours = Percentile(added, 50);
    std::printf("the overlay's own grab of the virtual screen: median %.1f ms, best %.1f ms\n", Percentile(grabs, 50),
                *std::min_element(grabs.begin(), grabs.end()));
    std::printf("overlay shown and painted from the capture request: median %.1f ms, best %.1f ms\n",
                Percentile(shown, 50), *std::min_element(shown.begin(), shown.end()));
    std::printf("ours (shown and painted less its own grab, round by round): median %.1f ms, best %.1f ms, "
                "worst %.1f ms (goal <= 30 ms)\n",
                ours, *std::min_element(added.begin(), added.end()), *std::max_element(added.begin(), added.end()));
    QelixTest::ReportGoal("overlay shown and painted less its own grab", ours, 30, "ms");
}

// A left-button drag from `from` along `pointAt(1..moves)`, each move with
// its repaint: the time each move took and the area its paints redrew.
struct DragFigures {
    std::vector<double> times;
    std::vector<long long> painted;

    void DropFirstMove() {
        times.erase(times.begin());
        painted.erase(painted.begin());
    }
};

DragFigures Drag(HWND window, POINT from, int moves, POINT (*pointAt)(POINT from, int move)) {
    // The pointer comes to rest first: the overlay hears where it is.
    SetCursorPos(from.x, from.y);
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    UpdateWindow(window);
    DragFigures figures;
    POINT point = from;
    for (int i = 1; i <= moves; ++i) {
        point = pointAt(from, i);
        SetCursorPos(point.x, point.y);  // where the pointer is: the user's hand, not the overlay's work
        paintedArea = 0;
        const Clock::time_point start = Clock::now();
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        UpdateWindow(window);
        GdiFlush();
        figures.times.push_back(MillisecondsSince(start));
        figures.painted.push_back(paintedArea);
    }
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    UpdateWindow(window);
    return figures;
}

void Report(const char* what, const DragFigures& figures, const RECT& client) {
    const std::vector<double>& times = figures.times;
    double painted = 0;
    for (long long area : figures.painted) painted += static_cast<double>(area);
    const double screenArea = static_cast<double>(client.right) * client.bottom;
    std::printf("%s, one move with its repaint: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms "
                "(goal <= 4 ms)\n",
                what, Percentile(times, 50), Percentile(times, 95), *std::max_element(times.begin(), times.end()));
    std::printf("%s, repainted a move: %.2f %% of the %ldx%ld screen on average\n", what,
                100.0 * painted / static_cast<double>(times.size()) / screenArea, client.right, client.bottom);
}

// A new selection drawn as a growing rubber band, then moved back and forth
// by its body.
void SelectionDrag() {
    CanvasViewWnd* overlay = CanvasViewWnd::StartCapture(0);
    if (overlay == nullptr) return;
    HWND window = overlay->GetHWND();
    overlayProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MeasuringProcedure)));
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);

    const POINT anchor{client.right / 5, client.bottom / 5};
    DragFigures band = Drag(window, anchor, 300, [](POINT from, int move) {
        return POINT{from.x + 200 + move * 3, from.y + 150 + move * 2};
    });
    // The first move shows the region and the size label in place of the
    // hover frame; every later one only moves the bands.
    std::printf("selection drag, the first move: %.2f ms\n", band.times.front());
    band.DropFirstMove();
    Report("selection drag", band, client);

    const POINT body{anchor.x + 100, anchor.y + 100};
    DragFigures moved = Drag(window, body, 300, [](POINT from, int move) {
        const int step = move % 80 < 40 ? move % 80 : 80 - move % 80;  // there and back
        return POINT{from.x + step * 3, from.y + step * 2};
    });
    Report("selection moved by its body", moved, client);
    CloseOverlay(window);
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    QelixTest::UseEmbeddedSkin();
    ShowAndFirstPaint();
    SelectionDrag();
    return 0;
}
