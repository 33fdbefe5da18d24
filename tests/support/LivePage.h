#pragma once
// The tests' own page program: a maximised window with a standard vertical
// scroll bar, on a thread of its own (it reads its messages and repaints on
// its own time, as another program does), showing LivePageRows. The wheel
// scrolls it three lines a notch and the scroll bar tells its place in
// lines (in pixels for LivePageKind::kFramedPixels); a clock in its header
// and a label over its view tick every 100 ms; a growing page loads more
// lines when the view comes near its end.
#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

#include "tests/support/LivePageRows.h"

namespace QelixTest {

class LivePage {
public:
    static constexpr int kLinesANotch = 3;

    LivePage();
    ~LivePage();
    LivePage(const LivePage&) = delete;
    LivePage& operator=(const LivePage&) = delete;

    HWND Handle() const { return window_; }
    // Shows a page of that kind from line `topLine` (as far as it goes),
    // painted by the time this returns.
    void Show(LivePageKind kind, int topLine = 0);
    // Keeps the page's thread from its messages for that long from now, as
    // a busy program is.
    void Hold(DWORD milliseconds);
    // The first line shown, as the scroll bar tells it (whole lines).
    int TopLine() const;
    // The lines the page has now, and the most its view can start at.
    int Lines() const;
    int LastTopLine() const;
    // The client area in screen coordinates.
    RECT ClientRect() const;

private:
    class Window;
    void Run();

    std::thread thread_;
    HWND window_ = nullptr;
    HANDLE ready_ = nullptr;
    std::atomic<int> unitRows_{1};  // pixel rows a unit of the scroll bar stands for
};

}  // namespace QelixTest
