// The overlay shows its first frame before it builds what that frame does
// not show (the bars, the loupe's read-outs, the free-form texture). Input
// that comes before the first paint, right after the hot key, is answered
// exactly as it would be after it.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace OverlayTest
