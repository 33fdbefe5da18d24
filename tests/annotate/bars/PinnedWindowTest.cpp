// The pinned-image window: the close button shown while the mouse is over
// it, dragging (half transparent, capture released however the drag ends),
// closing by Esc or the button, and the image freed on every close path.
#include <gtest/gtest.h>
#include <windows.h>

#include "annotate/ClipPreview.h"
#include "framework/core/UIControl.h"
#include "tests/annotate/bars/BarWindow.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/NotepadWindow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

// Drives a pinned-image window through hovering, dragging and closing, and checks its close
// button, opacity, mouse capture and the life of its bitmap. The fixture creates the window, hands
// it a red bitmap and keeps the raw handle, so that a test can ask GDI afterwards whether the
// object still exists. Many steps send messages straight to the window procedure and look at the
// result when the call returns, while closing is waited for by pumping messages. Stacking on the
// screen and following the cursor are tested with real input instead.
bool IsBitmap(HBITMAP bitmap) { return GetObjectType(bitmap) == OBJ_BITMAP; }

TEST(PinCloseButton, SitsEightPixelsInsideTheTopRightCorner) {
    struct Case {
        LONG clientRight;
        int dpi;
        RECT expected;
    };
    // At 96 dpi the margin is 8 and the side 24, so a width of 400 gives left = 400 - 8 - 24 =
    // 368. At 144 dpi both grow by half, to 12 and 36. A width of 20 would give -12: left stops at
    // 0 and the button keeps its full side, reaching past the client area. A width of 32 is the
    // exact fit.
    const Case cases[] = {{400, 96, {368, 8, 392, 32}}, {20, 96, {0, 8, 24, 32}}, {32, 96, {0, 8, 24, 32}},
                          {400, 144, {352, 12, 388, 48}}, {30, 144, {0, 12, 36, 48}}};
    for (const Case& c : cases) {
        const RECT rect = PinCloseButtonRect(c.clientRight, c.dpi);
        EXPECT_TRUE(EqualRect(&rect, &c.expected)) << c.clientRight << " at " << c.dpi << ": " << rect.left << ","
                                                   << rect.top << "," << rect.right << "," << rect.bottom;
    }
}

// A pinned 200 x 150 red image at (300, 200).
class PinnedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QelixTest::ParkCursor();
        QelixTest::UseEmbeddedSkin();
        pin = new ClipPreview();
        window = pin->Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a null window.
        ASSERT_NE(window, nullptr);
        MoveWindow(window, 300, 200, 200, 150, TRUE);
        // The window takes over this bitmap. The fixture keeps the handle just to ask whether the
        // object is still there and must not delete it.
        image = QelixTest::SolidBitmap(200, 150, 0xFFFF0000);
        pin->SetImage(image, Wui::CUIRect(300, 200, 500, 350));
        QelixTest::PumpFor(30);
    }
    void TearDown() override {
        // A test that closed the pin leaves a dead handle here, so the window is destroyed only if
        // it still exists.
        if (IsWindow(window)) DestroyWindow(window);
        QelixTest::PumpFor(10);
    }
    // SendMessageW returns after the window procedure has run, so the effect can be checked on the
    // next line. The coordinates are client ones, and the real cursor does not move.
    LRESULT Mouse(UINT message, int x, int y, WPARAM keys = 0) {
        return SendMessageW(window, message, keys, MAKELPARAM(x, y));
    }
    Wui::CControlUI* CloseButton() { return pin->GetManager().FindControlByName(L"pin_close_button"); }
    // A window without the layered style counts as opaque, and so does one whose attributes cannot
    // be read, since alpha starts at 255. A drag may thus end by dropping the style or by setting
    // alpha back to 255.
    BYTE Opacity() {
        BYTE alpha = 255;
        DWORD flags = 0;
        if ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) return 255;
        GetLayeredWindowAttributes(window, nullptr, &alpha, &flags);
        return alpha;
    }
    // Waits with the message loop running, because the window may still exist when the message
    // that closes it returns.
    bool Closes() { return QelixTest::PumpUntil([&] { return !IsWindow(window); }, 2000); }
    RECT Frame() {
        RECT frame{};
        GetWindowRect(window, &frame);
        return frame;
    }

    ClipPreview* pin = nullptr;
    HWND window = nullptr;
    HBITMAP image = nullptr;
};

TEST_F(PinnedWindow, TheCloseButtonShowsWhileTheMouseIsOver) {
    EXPECT_FALSE(CloseButton()->IsVisible());
    Mouse(WM_MOUSEMOVE, 50, 50);
    EXPECT_TRUE(CloseButton()->IsVisible());
    // The client area is 200 wide, so the button starts at 200 - 8 - 24 = 168.
    const RECT expected{168, 8, 192, 32};
    EXPECT_TRUE(EqualRect(&CloseButton()->GetPos(), &expected));
    Mouse(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(CloseButton()->IsVisible());
    // A second entry checks that leaving did not switch the hover handling off for good.
    Mouse(WM_MOUSEMOVE, 60, 60);
    EXPECT_TRUE(CloseButton()->IsVisible());
}

TEST_F(PinnedWindow, TheCloseButtonClosesWithoutMovingAndFreesTheImage) {
    const RECT before = Frame();
    // The point (180, 20) lies inside the button's (168, 8)-(192, 32); moving there first makes
    // the button visible before it is pressed.
    Mouse(WM_MOUSEMOVE, 180, 20);
    Mouse(WM_LBUTTONDOWN, 180, 20, MK_LBUTTON);
    EXPECT_FALSE(pin->IsDragging());
    Mouse(WM_LBUTTONUP, 180, 20);
    // Read before any pumping, while the window still exists. For a destroyed window Frame would
    // return an empty rectangle and the comparison would fail.
    const RECT after = Frame();
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_TRUE(Closes());
    EXPECT_FALSE(IsBitmap(image));
}

// Another program's window under the pin, clicked beside it (the click
// comes from the X server, as the user's does): the pin stays on top on
// the screen, for it has no taskbar button to bring it back.
TEST_F(PinnedWindow, StaysAboveAnotherProgramsWindowClickedBesideIt) {
    QelixTest::NotepadWindow notepad(RECT{200, 150, 700, 500});
    ASSERT_NE(notepad.Handle(), nullptr);
    // The point lies inside notepad's rectangle but outside the pin, which covers (300, 200)-(500,
    // 350).
    QelixTest::ClickScreen(POINT{620, 450});
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return notepad.IsForeground(); }));
    // The pin less 10 pixels on each side, 180 x 130 = 23400 pixels, all of which must be red. The
    // close button would cover some of them, so it must be hidden as well.
    const RECT inside{310, 210, 490, 340};
    const int area = (inside.right - inside.left) * (inside.bottom - inside.top);
    const auto pinShown = [&] {
        const QelixTest::Picture shown = QelixTest::ScreenPicture(inside);
        return shown.Count(RECT{0, 0, shown.width, shown.height}, 0xFF0000u) == area;
    };
    EXPECT_TRUE(QelixTest::PumpUntil(pinShown, 2000)) << "notepad covers the pin";
    EXPECT_TRUE(notepad.IsForeground());   // the click went to notepad, which keeps the keyboard
    const QelixTest::Picture screen = QelixTest::ScreenPicture(RECT{150, 100, 750, 550});
    QelixTest::SaveBgraPng(screen.pixels.data(), screen.width, screen.height,
                           QelixTest::ArtifactPath(L"pin-above-clicked-window.png"));
}

TEST_F(PinnedWindow, EscClosesAndFreesTheImage) {
    ASSERT_TRUE(IsBitmap(image));
    SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(Closes());
    EXPECT_FALSE(IsBitmap(image));
}

TEST_F(PinnedWindow, ADragIsHalfTransparentAndEndsByAnyPath) {
    struct Case {
        const char* name;
        void (*end)(HWND window);
    };
    const Case cases[] = {
        {"button up", [](HWND w) { SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(60, 60)); }},
        {"lost capture", [](HWND) { QelixTest::TestWindow other(50, 50); SetCapture(other.Handle()); ReleaseCapture(); }},
        {"a move without the button", [](HWND w) { SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(70, 70)); }},
    };
    // The rounds share one window, so each later round also shows that a new drag can start after
    // the previous ending. Half of 255, rounded down, is the expected 127.
    for (const Case& c : cases) {
        Mouse(WM_LBUTTONDOWN, 60, 60, MK_LBUTTON);
        EXPECT_TRUE(pin->IsDragging()) << c.name;
        EXPECT_EQ(Opacity(), 127) << c.name;
        EXPECT_EQ(GetCapture(), window) << c.name;
        c.end(window);
        EXPECT_FALSE(pin->IsDragging()) << c.name;
        EXPECT_EQ(Opacity(), 255) << c.name;
        EXPECT_NE(GetCapture(), window) << c.name;
    }
}

TEST_F(PinnedWindow, EscDuringADragReleasesTheCaptureAtOnce) {
    Mouse(WM_LBUTTONDOWN, 60, 60, MK_LBUTTON);
    ASSERT_EQ(GetCapture(), window);
    SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    // Checked before pumping: destroying the window gives up the capture too, which would hide a
    // missing release.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Closes());
}

TEST_F(PinnedWindow, TheLeftButtonDragsTheWindow) {
    const RECT before = Frame();
    SetForegroundWindow(window);
    // 60 pixels in from the corner is well away from the close button, so the press starts a drag.
    SetCursorPos(before.left + 60, before.top + 60);
    QelixTest::PumpFor(30);
    INPUT press{INPUT_MOUSE};
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    // SendInput queues the press at the cursor's current position, so messages must be pumped
    // before the drag shows.
    SendInput(1, &press, sizeof press);
    QelixTest::PumpFor(30);
    EXPECT_TRUE(pin->IsDragging());
    EXPECT_EQ(Opacity(), 127);
    // Four steps of (10, 5) move the cursor by (40, 20) in all, and the window must follow by the
    // same amount without changing its width.
    for (int step = 1; step <= 4; ++step) {
        SetCursorPos(before.left + 60 + 10 * step, before.top + 60 + 5 * step);
        QelixTest::PumpFor(20);
    }
    INPUT release{INPUT_MOUSE};
    release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &release, sizeof release);
    QelixTest::PumpFor(30);
    const RECT after = Frame();
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_EQ(after.right - after.left, 200);
    EXPECT_FALSE(pin->IsDragging());
    EXPECT_EQ(Opacity(), 255);
}

TEST(PinnedImages, EveryImageIsFreedWhenTheWindowGoesAndAnUnusableOneAtOnce) {
    QelixTest::UseEmbeddedSkin();
    auto* pin = new ClipPreview();
    HWND window = pin->Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    ASSERT_NE(window, nullptr);
    HBITMAP first = QelixTest::SolidBitmap(40, 30, 0xFF00FF00);
    HBITMAP second = QelixTest::SolidBitmap(40, 30, 0xFF0000FF);
    HBITMAP empty = QelixTest::SolidBitmap(40, 30, 0xFF0000FF);
    pin->SetImage(first, Wui::CUIRect(0, 0, 40, 30));
    pin->SetImage(second, Wui::CUIRect(0, 0, 40, 30));
    // A rectangle of width 0 makes the image unusable. The window still takes ownership and frees
    // it at once, while the images given before stay alive.
    pin->SetImage(empty, Wui::CUIRect(0, 0, 0, 30));
    EXPECT_FALSE(IsBitmap(empty));
    EXPECT_TRUE(IsBitmap(first));
    EXPECT_TRUE(IsBitmap(second));
    DestroyWindow(window);  // no WM_CLOSE: destroyed from outside
    // DestroyWindow has finished by the time it returns, so no pumping is needed. The first image,
    // though replaced by the second, lives until this point.
    EXPECT_FALSE(IsBitmap(first));
    EXPECT_FALSE(IsBitmap(second));
}

}  // namespace
