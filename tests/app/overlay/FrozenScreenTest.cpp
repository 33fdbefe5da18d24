// The overlay freezes the whole virtual screen: it covers it, shows the
// frozen picture pixel for pixel inside the selection and dimmed outside
// it, and every capture after a closed one gets a fresh overlay and grab.
#include <gtest/gtest.h>

#include <atomic>

#include "annotate/CanvasContainerUI.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

constexpr RECT kKnown{300, 200, 700, 500};

// Differences of the overlay's picture from the expected one over an area.
int CountDifferences(const Picture& shown, const Picture& screen, const RECT& area, bool dimmed) {
    int differences = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const bool same = dimmed ? IsDimmedOf(shown.Rgb(x, y), screen.Rgb(x, y)) : shown.Rgb(x, y) == screen.Rgb(x, y);
            differences += !same;
        }
    }
    return differences;
}

TEST(FrozenScreen, TheSelectionShowsTheScreenExactlyAndTheRestDimmed) {
    PatternWindow known(kKnown);
    const Picture screen = GrabScreen();
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());

    RECT frame{};
    GetWindowRect(overlay.Handle(), &frame);
    const RECT virtualScreen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                             GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                             GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    EXPECT_EQ(Text(frame), Text(virtualScreen));
    EXPECT_TRUE(GetWindowLongW(overlay.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    const Picture frozen = ReadPicture(overlay->GetFrozenScreen());
    ASSERT_EQ(frozen.width, screen.width);
    ASSERT_EQ(frozen.height, screen.height);
    EXPECT_EQ(CountDifferences(frozen, screen, RECT{0, 0, screen.width, screen.height}, false), 0);

    const int dpi = QelixTest::ScreenDpi();
    const RECT client = known.ClientRect();
    const POINT from{client.left + MulDiv(40, dpi, 96), client.top + MulDiv(30, dpi, 96)};
    const POINT to{client.right - MulDiv(50, dpi, 96), client.bottom - MulDiv(20, dpi, 96)};
    overlay.Select(from, to);
    RECT selection;
    overlay->GetSelectionRect(&selection);
    EXPECT_EQ(Text(selection), Text(RECT{from.x, from.y, to.x, to.y}));
    const Picture shown = overlay.Screenshot();
    ASSERT_EQ(shown.width, screen.width);
    const int margin = MulDiv(16, dpi, 96);  // the frame and its handles
    EXPECT_EQ(CountDifferences(shown, screen, Deflated(selection, margin), false), 0);
    // Beside the selection, away from the size label above it and the tool
    // box below it.
    EXPECT_EQ(CountDifferences(shown, screen, RECT{selection.right + margin, 0, screen.width, selection.bottom}, true), 0);
    EXPECT_EQ(CountDifferences(shown, screen, RECT{0, 0, selection.left - margin, selection.bottom}, true), 0);
    overlay.SaveScreenshot(dpi == 96 ? L"overlay-selection-100.png" : L"overlay-selection-150.png");
}

TEST(FrozenScreen, EachCaptureGetsAFreshOverlayAndGrab) {
    CanvasViewWnd* first = nullptr;
    {
        Overlay overlay;
        ASSERT_TRUE(overlay.IsOpen());
        first = &overlay.Get();
        EXPECT_EQ(CanvasViewWnd::GetOpen(), first);
        overlay->Close(1);
        ASSERT_TRUE(overlay.WaitClosed());
    }
    EXPECT_EQ(CanvasViewWnd::GetOpen(), nullptr);
    PatternWindow later(RECT{100, 100, 260, 220});
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    const Picture frozen = ReadPicture(overlay->GetFrozenScreen());
    EXPECT_EQ(frozen.Rgb(150, 150), PatternColor(150 - later.ClientRect().left, 150 - later.ClientRect().top));
    EXPECT_EQ(overlay->GetToolsManager().GetShapeCount(), 0);
}

// What a slow grab found of the overlay while it ran: whether its window
// existed (being set up meanwhile) and whether it showed.
std::atomic<bool> windowDuringGrab{false};
std::atomic<bool> shownDuringGrab{false};

void NoteOverlayDuringGrab() {
    Sleep(300);
    HWND window = FindWindowExW(nullptr, nullptr, L"UIScrCaptureFrame", nullptr);
    windowDuringGrab = window != nullptr;
    shownDuringGrab = window != nullptr && IsWindowVisible(window);
}

HBITMAP SlowGrab() {
    NoteOverlayDuringGrab();
    return CaptureVirtualScreen();
}

HBITMAP SlowFailingGrab() {
    NoteOverlayDuringGrab();
    return nullptr;
}

TEST(FrozenScreen, TheWindowIsSetUpDuringTheGrabAndShowsOnlyAfterIt) {
    PatternWindow known(kKnown);
    // The pointer on the known window, which the first frame shows as it is
    // (the loupe below the pointer) and the rest dimmed.
    const POINT pointer{(kKnown.left + kKnown.right) / 2, (kKnown.top + kKnown.bottom) / 2};
    SetCursorPos(pointer.x, pointer.y);
    const Picture screen = GrabScreen();
    windowDuringGrab = shownDuringGrab = false;
    Overlay opened(0, Overlay::FirstPaint::kWait, SlowGrab);
    ASSERT_TRUE(opened.IsOpen());
    EXPECT_TRUE(windowDuringGrab);
    EXPECT_FALSE(shownDuringGrab);
    EXPECT_TRUE(IsWindowVisible(opened.Handle()));
    const Picture frozen = ReadPicture(opened->GetFrozenScreen());
    ASSERT_EQ(frozen.width, screen.width);
    ASSERT_EQ(frozen.height, screen.height);
    EXPECT_EQ(CountDifferences(frozen, screen, RECT{0, 0, screen.width, screen.height}, false), 0);
    const int margin = Scaled(16);
    const Picture shown = opened.Screenshot();
    EXPECT_EQ(CountDifferences(shown, screen, RECT{0, 0, screen.width, kKnown.top - margin}, true), 0);
    const RECT hovered{kKnown.left + margin, kKnown.top + margin, kKnown.right - margin, pointer.y};
    EXPECT_EQ(CountDifferences(shown, screen, hovered, false), 0);
    opened.SaveScreenshot(QelixTest::ScreenDpi() == 96 ? L"overlay-after-slow-grab-100.png"
                                                      : L"overlay-after-slow-grab-150.png");
}

TEST(FrozenScreen, AFailedGrabFailsTheCaptureAndLeavesNoWindow) {
    windowDuringGrab = shownDuringGrab = false;
    Overlay failed(0, Overlay::FirstPaint::kWait, SlowFailingGrab);
    EXPECT_FALSE(failed.IsOpen());
    EXPECT_TRUE(windowDuringGrab);
    EXPECT_FALSE(shownDuringGrab);
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, L"UIScrCaptureFrame", nullptr), nullptr);
    EXPECT_EQ(CanvasViewWnd::GetOpen(), nullptr);
    Overlay next;
    EXPECT_TRUE(next.IsOpen());
}

// Dimmings that found a picture deleted under them.
std::atomic<int> dimmingsOfDeletedPictures{0};

// A slow dimming that looks at its pictures once it has taken its time.
bool DimmingThatChecksItsPictures(HBITMAP picture, HBITMAP dimmed) {
    Sleep(300);
    const bool kept = GetObjectType(picture) == OBJ_BITMAP && GetObjectType(dimmed) == OBJ_BITMAP;
    if (!kept) ++dimmingsOfDeletedPictures;
    return kept && DimBitmapInto(picture, dimmed);
}

// The skin with an overlay layout that names an image "desktopimage"
// itself: the overlay cannot keep its grab under that name.
std::wstring SkinThatTakesTheGrabsName() {
    const std::wstring folder = QelixTest::OutputPath(L"skin-taking-desktopimage");
    const std::string copy = QelixTest::UnixPath(folder);
    const QelixTest::HostResult made = QelixTest::RunHost(
        "rm -rf " + QelixTest::ShellQuote(copy) + " && cp -r " + QelixTest::ShellQuote(QelixTest::SourceUnixPath("skin")) +
        " " + QelixTest::ShellQuote(copy) + " && cp " + QelixTest::ShellQuote(copy + "/tools/bubble2.png") + " " +
        QelixTest::ShellQuote(copy + "/desktopimage") + " && sed -i 's|<Window>|<Window><Image name=\"desktopimage\" />|' " +
        QelixTest::ShellQuote(copy + "/main_canvas.xml"));
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return folder;
}

TEST(FrozenScreen, AGrabTheOverlayCannotKeepIsNotDeletedWhileItIsDimmed) {
    // At another scale the overlay sets up its images anew, the layout's
    // among them, and the name is free again.
    if (QelixTest::ScreenDpi() != 96) GTEST_SKIP() << "the layout's images are dropped at this scale";
    const std::wstring skin = SkinThatTakesTheGrabsName();
    dimmingsOfDeletedPictures = 0;
    QelixTest::UseSkinFolder(skin);
    CanvasViewWnd* overlay = CanvasViewWnd::StartCapture(0, BackgroundScreenGrab::Steps(CaptureVirtualScreen,
                                                                                         DimmingThatChecksItsPictures));
    QelixTest::UseEmbeddedSkin();
    EXPECT_EQ(overlay, nullptr);
    EXPECT_EQ(dimmingsOfDeletedPictures, 0);
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, L"UIScrCaptureFrame", nullptr), nullptr);
    Overlay next;
    EXPECT_TRUE(next.IsOpen());
}

TEST(FrozenScreen, AnOpenOverlayIsLeftAsItIsByAnotherCapture) {
    Overlay overlay;
    ASSERT_TRUE(overlay.IsOpen());
    EXPECT_EQ(CanvasViewWnd::StartCapture(0), &overlay.Get());
    EXPECT_EQ(CanvasViewWnd::StartCapture(0)->GetHWND(), overlay.Handle());
}

}  // namespace
}  // namespace OverlayTest
