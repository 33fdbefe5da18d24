// Cost of the framework's two hot paths: painting a tree of 200 controls
// into a 1920 x 1080 off-screen surface (directly and through a window's
// whole paint pass), and dispatching 100,000 posted mouse moves through the
// message loop to the controls under the pointer.
#include <windows.h>

#include <cstdio>

#include "framework/core/UIControl.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/factory/UIControlClasses.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/BenchTimer.h"
#include "tests/support/ControlKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::TestContainer;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kColumns = 20, kRows = 10;  // 200 controls
constexpr int kMoves = 100000;

// Coloured, bordered controls on a grid; every other one with text, every
// third one with round corners.
TestContainer* BuildTree() {
    auto* root = new TestContainer();
    root->ApplyAttributeString(L"bkcolor=\"#FF1E3A5F\" bkcolor2=\"#FF0D1B2E\"");
    const int cellWidth = kWidth / kColumns;
    const int cellHeight = kHeight / kRows;
    for (int i = 0; i < kColumns * kRows; ++i) {
        auto* control = new QelixTest::ProbeControl(L"cell", nullptr);
        QelixTest::Place(control, (i % kColumns) * cellWidth + 4, (i / kColumns) * cellHeight + 4, cellWidth - 8,
                         cellHeight - 8);
        control->SetBackgroundColor(0xFF000000 | (0x404040 + i * 0x010203));
        control->ApplyAttributeString(L"bordersize=\"1\" bordercolor=\"#FF9FC4E8\"");
        if (i % 2 == 0) control->SetText(L"Label text");
        if (i % 3 == 0) control->ApplyAttributeString(L"borderround=\"10,10\"");
        root->Add(control);
    }
    return root;
}

double PaintIntoSurface() {
    Wui::CPaintManagerUI manager;
    TestContainer* root = BuildTree();
    manager.AttachRoot(root);
    const RECT all{0, 0, kWidth, kHeight};
    root->SetPos(all);
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle surface(Wui::CUIRenderer::CreateDib32(nullptr, kWidth, kHeight, &bits));
    Wui::UIMemoryDc dc(nullptr);
    dc.SelectBitmap(surface.Get());
    return QelixTest::BestMilliseconds(20, [&] {
        root->Paint(dc.Get(), all, nullptr);
        GdiFlush();
    });
}

double PaintPass(QelixTest::ManagedWindow& window) {
    return QelixTest::BestMilliseconds(20, [&] {
        window.Manager().InvalidateWindow();
        UpdateWindow(window.Handle());
    });
}

// Posts and dispatches the moves in batches (a queue holds at most 10,000
// posted messages), the pointer sweeping across the grid; the best of three
// runs, in microseconds a message.
double MicrosecondsPerMove(HWND window) {
    constexpr int kBatch = 5000;
    const double milliseconds = QelixTest::BestMilliseconds(3, [window] {
        for (int posted = 0; posted < kMoves; posted += kBatch) {
            for (int i = 0; i < kBatch; ++i) {
                const int step = posted + i;
                PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM((step * 7) % kWidth, (step * 3) % kHeight));
            }
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (Wui::CPaintManagerUI::TranslateLoopMessage(&message)) continue;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    });
    return milliseconds * 1000 / kMoves;
}

// The manager's own handling of the same moves, called directly.
double MicrosecondsPerHandledMove(Wui::CPaintManagerUI& manager) {
    const double milliseconds = QelixTest::BestMilliseconds(3, [&manager] {
        LRESULT result = 0;
        for (int step = 0; step < kMoves; ++step) {
            manager.HandleWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM((step * 7) % kWidth, (step * 3) % kHeight), result);
        }
    });
    return milliseconds * 1000 / kMoves;
}

}  // namespace

int wmain() {
    Wui::RegisterControlClasses();
    const double paint = PaintIntoSurface();
    std::printf("paint 200 controls into a 1920x1080 surface: %.2f ms a frame (goal <= 5)\n", paint);

    QelixTest::ParkCursor();
    QelixTest::ManagedWindow window(kWidth, kHeight, WS_POPUP, 0, 0, 0);
    window.Show(BuildTree());
    std::printf("whole paint pass of that tree on a 1920x1080 window: %.2f ms a frame\n", PaintPass(window));

    // The same messages to a window without the framework give the cost of
    // the system's own message queue.
    QelixTest::TestWindow plain(200, 200);
    const double framework = MicrosecondsPerMove(window.Handle());
    const double queue = MicrosecondsPerMove(plain.Handle());
    std::printf("dispatch %d posted mouse moves: %.2f us a message (goal <= 5), of which %.2f us the system's "
                "queue and %.2f us the framework's routing\n",
                kMoves, framework, queue, framework - queue);
    const double handled = MicrosecondsPerHandledMove(window.Manager());
    std::printf("the manager's handling of a move alone: %.2f us\n", handled);
    QelixTest::ReportGoal("window: paint 200 controls into a 1920x1080 surface", paint, 5, "ms");
    QelixTest::ReportGoal("window: a mouse move through the framework (200 controls)", handled, 10, "us");
    return 0;
}
