// The overlay shows its first frame before it builds what that frame does
// not show (the bars, the loupe's read-outs, the free-form texture). Input
// that comes before the first paint, right after the hot key, is answered
// exactly as it would be after it; the first frame shows the desktop
// dimmed however long the dimming takes.
#include <gtest/gtest.h>

#include <string>

#include "app/shell/BitmapUtils.h"

#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

// The colour under the pointer copied with H right after a move, both
// sent before the overlay has painted anything (or after its first paint):
// what the clipboard then holds.
std::wstring CopiedColour(POINT client, Overlay::FirstPaint firstPaint) {
    QelixTest::EmptyTheClipboard();
    Overlay overlay(0, firstPaint);
    if (!overlay.IsOpen()) return L"(no overlay)";
    const POINT screen = overlay.ToScreen(client);
    SetCursorPos(screen.x, screen.y);
    ::PostMessageW(overlay.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW('H', MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(overlay.Handle(), WM_KEYDOWN, 'H', scan | 1);
    ::PostMessageW(overlay.Handle(), WM_KEYUP, 'H', scan | 0xC0000001);
    overlay.WaitClosed();
    return QelixTest::ClipboardText();
}

TEST(FirstFrame, AKeyBeforeTheFirstPaintReadsTheLoupeAsAfterIt) {
    ClearSettingsFile();
    const RECT screen{0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    PatternWindow known(screen);
    QelixTest::PumpFor(50);
    const POINT point{Scaled(420), Scaled(310)};
    const std::wstring afterFirstPaint = CopiedColour(point, Overlay::FirstPaint::kWait);
    EXPECT_EQ(afterFirstPaint.rfind(L"HEX (", 0), 0u) << "copied: " << testing::PrintToString(afterFirstPaint);
    EXPECT_EQ(CopiedColour(point, Overlay::FirstPaint::kPending), afterFirstPaint);
}

// The dimming of a large screen on a busy machine.
bool SlowDimming(HBITMAP picture, HBITMAP dimmed) {
    Sleep(400);
    return DimBitmapInto(picture, dimmed);
}

TEST(FirstFrame, ShowsTheDesktopDimmedHoweverLongTheDimmingTakes) {
    ClearSettingsFile();
    // The pointer rests on a window of its own, which the first frame shows
    // as it is; the known window lies far from it and its loupe.
    PatternWindow pointed(RECT{Scaled(20), Scaled(20), Scaled(120), Scaled(120)});
    const RECT known{Scaled(500), Scaled(400), Scaled(900), Scaled(650)};
    PatternWindow desktop(known);
    SetCursorPos(Scaled(70), Scaled(70));
    QelixTest::PumpFor(50);
    const Picture before = QelixTest::ScreenPicture(known);

    Overlay overlay(0, Overlay::FirstPaint::kPending, BackgroundScreenGrab::Steps(CaptureVirtualScreen, SlowDimming));
    ASSERT_TRUE(overlay.IsOpen());
    // The first paint and nothing after it: no message is handled.
    UpdateWindow(overlay.Handle());
    GdiFlush();
    const Picture shown = QelixTest::ScreenPicture(known);
    SavePicture(shown, L"overlay-first-frame-slow-dimming.png");
    ASSERT_EQ(shown.width, before.width);
    ASSERT_EQ(shown.height, before.height);
    int undimmed = 0, black = 0, otherwise = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const uint32_t pixel = shown.Rgb(x, y);
            if (IsDimmedOf(pixel, before.Rgb(x, y))) continue;
            if (pixel == before.Rgb(x, y)) {
                ++undimmed;
            } else if (pixel == 0) {
                ++black;
            } else {
                ++otherwise;
            }
        }
    }
    EXPECT_EQ(undimmed, 0);
    EXPECT_EQ(black, 0);
    EXPECT_EQ(otherwise, 0);
}

}  // namespace
}  // namespace OverlayTest
