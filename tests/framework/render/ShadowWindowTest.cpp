/*
 * Checks the shadow as a real window that accompanies an owner window: its settings, its
 * placement, and its life beside the owner. Most of the tests go through a paint manager that is
 * bound to the owner with Init and hands out the shadow, which is then enabled, configured and
 * created. Windows reacts through messages, so the tests pump the queue after a change before they
 * look at rectangles, visibility or screen pixels.
 */
#include <gtest/gtest.h>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIShadow.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace {

using Wui::CPaintManagerUI;
using Wui::CShadowUI;

// A failed call leaves the rectangle all zero.
RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

TEST(ShadowSettings, RangesOfTheAttributes) {
    CShadowUI shadow;
    EXPECT_FALSE(shadow.SetSize(40));
    EXPECT_FALSE(shadow.SetSize(-36));
    EXPECT_FALSE(shadow.SetSharpness(36));
    EXPECT_FALSE(shadow.SetSharpness(-1));
    EXPECT_FALSE(shadow.SetDarkness(256));
    EXPECT_FALSE(shadow.SetPosition(0, 36));
    EXPECT_FALSE(shadow.SetImage(nullptr));
    EXPECT_FALSE(shadow.SetShadowCorner(RECT{0, -1, 0, 0}));
    // Refused values must leave the settings alone, so these are still the defaults.
    EXPECT_EQ(shadow.GetShape().size, 0);
    EXPECT_EQ(shadow.GetShape().sharpness, 5);
    EXPECT_EQ(shadow.GetShape().darkness, 150);
    // -35 is the lowest size allowed, one above the -36 refused earlier.
    EXPECT_TRUE(shadow.SetSize(-35));
    EXPECT_TRUE(shadow.SetColor(0x12345678));
}

TEST(ShadowSettings, CopyGivesAnotherWindowTheSameShadow) {
    CShadowUI source, target;
    // The size, sharpness and darkness set here differ from the defaults 0, 5 and 150, so a field
    // that isn't copied shows up. The two offsets differ from each other, which exposes a swap.
    source.SetEnabled(true);
    source.SetSize(9);
    source.SetSharpness(7);
    source.SetDarkness(40);
    source.SetPosition(2, -3);
    source.SetColor(0xFF102030);
    source.CopySettingsTo(&target);
    EXPECT_TRUE(target.IsEnabled());
    EXPECT_EQ(target.GetShape().size, 9);
    EXPECT_EQ(target.GetShape().sharpness, 7);
    EXPECT_EQ(target.GetShape().darkness, 40);
    EXPECT_EQ(target.GetShape().offsetX, 2);
    EXPECT_EQ(target.GetShape().offsetY, -3);
    EXPECT_EQ(target.GetShape().color, 0xFF102030u);
}

class ShadowWindow : public ::testing::Test {
protected:
    // Init comes first because it ties the manager to the owner window. The shadow is configured
    // before Create, so it is made with its final settings, and the pump lets the resulting
    // messages be handled before the test looks.
    void Attach(int size, int sharpness, int darkness, int x = 0, int y = 0) {
        manager.Init(window.Handle());
        CShadowUI* shadow = manager.GetShadow();
        shadow->SetEnabled(true);
        shadow->SetSize(size);
        shadow->SetSharpness(sharpness);
        shadow->SetDarkness(darkness);
        shadow->SetPosition(x, y);
        shadow->Create(&manager);
        QelixTest::PumpFor(50);
    }

    // Members are destroyed in reverse order, so the manager goes while the owner window still
    // exists.
    QelixTest::TestWindow window{400, 280};
    CPaintManagerUI manager;
};

TEST_F(ShadowWindow, SitsAroundTheOwnerGrownByItsSize) {
    Attach(12, 10, 15);
    HWND shadow = manager.GetShadow()->GetHandle();
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(IsWindowVisible(shadow));
    // Only these two bits are compared. Together they let mouse input pass through the shadow to
    // what lies beneath it.
    EXPECT_EQ(GetWindowLongW(shadow, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT),
              WS_EX_LAYERED | WS_EX_TRANSPARENT);
    const RECT owner = WindowRect(window.Handle());
    const RECT rect = WindowRect(shadow);
    EXPECT_EQ(rect.left, owner.left - 12);
    EXPECT_EQ(rect.top, owner.top - 12);
    EXPECT_EQ(rect.right - rect.left, owner.right - owner.left + 24);
    EXPECT_EQ(rect.bottom - rect.top, owner.bottom - owner.top + 24);

    // The shadow follows the owner.
    SetWindowPos(window.Handle(), nullptr, owner.left + 30, owner.top + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    QelixTest::PumpFor(50);
    // The distance of 12 to the owner stays the same after the move.
    EXPECT_EQ(WindowRect(shadow).left, owner.left + 30 - 12);
    EXPECT_EQ(WindowRect(shadow).top, owner.top + 20 - 12);
}

// The shadow keeps its picture while nothing changes; a new owner size or
// a new setting draws it again.
TEST_F(ShadowWindow, IsDrawnAgainForANewOwnerSizeOrSetting) {
    Attach(12, 10, 15);
    HWND shadow = manager.GetShadow()->GetHandle();
    // The shadow must exceed the owner's current size by grownBy on both sides, hence the factor
    // of two; step names the failing stage.
    auto expectAround = [&](int grownBy, const char* step) {
        const RECT owner = WindowRect(window.Handle());
        const RECT rect = WindowRect(shadow);
        EXPECT_EQ(rect.right - rect.left, owner.right - owner.left + 2 * grownBy) << step;
        EXPECT_EQ(rect.bottom - rect.top, owner.bottom - owner.top + 2 * grownBy) << step;
    };
    const RECT owner = WindowRect(window.Handle());
    for (const SIZE size : {SIZE{520, 330}, SIZE{300, 200}}) {
        SetWindowPos(window.Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        QelixTest::PumpFor(50);
        expectAround(12, size.cx > owner.right - owner.left ? "grown" : "shrunk");
    }
    // There is no second Create here: changing the setting alone has to lead to a redraw.
    manager.GetShadow()->SetSize(5);
    QelixTest::PumpFor(50);
    expectAround(5, "smaller shadow");
}

// What the screen shows beside the owner's right edge: the shadow's colour,
// whether the owner was on the screen when its shadow was made or showed
// later (its shadow then shows after the owner's first paint).
TEST(ShadowOnScreen, ShowsBesideTheOwner) {
    const struct {
        const wchar_t* name;
        bool ownerShownFirst;
    } cases[] = {{L"shadow-owner-shown-first.png", true}, {L"shadow-owner-shown-later.png", false}};
    for (const auto& c : cases) {
        QelixTest::TestWindow owner{400, 280};
        // Hiding comes before Init and Create, so the shadow is made for an owner that isn't
        // visible yet.
        if (!c.ownerShownFirst) ShowWindow(owner.Handle(), SW_HIDE);
        CPaintManagerUI manager;
        manager.Init(owner.Handle());
        CShadowUI* shadow = manager.GetShadow();
        shadow->SetEnabled(true);
        shadow->SetSize(12);
        shadow->SetSharpness(4);
        shadow->SetDarkness(255);
        shadow->SetColor(0x00FF00FF);
        shadow->Create(&manager);
        if (!c.ownerShownFirst) ShowWindow(owner.Handle(), SW_SHOWNORMAL);
        QelixTest::PumpFor(200);
        const RECT rect = WindowRect(owner.Handle());
        // The capture reaches 20 pixels past the owner on each side, which shifts the owner's own
        // coordinates by 20. For an owner of 400 by 280, the first pixel right of it at half
        // height is (420, 160).
        const QelixTest::Picture around =
            QelixTest::ScreenPicture(RECT{rect.left - 20, rect.top - 20, rect.right + 20, rect.bottom + 20});
        QelixTest::SavePicture(around, c.name);
        ASSERT_FALSE(around.IsEmpty());
        // The solid part of the shadow: the first pixels beyond the edge.
        const int x = rect.right - rect.left + 20, y = (rect.bottom - rect.top) / 2 + 20;
        // The strip is one pixel high and 12 wide, the shadow's full size. The limits accept
        // strong magenta only, so the faded outer pixels may miss, and half of the strip is
        // enough.
        const int magenta = around.Count(RECT{x, y, x + 12, y + 1}, [](uint32_t rgb) {
            return (rgb >> 16) > 0xC0 && (rgb >> 8 & 0xFF) < 0x40 && (rgb & 0xFF) > 0xC0;
        });
        EXPECT_GE(magenta, 6) << testing::PrintToString(c.name);
    }
}

TEST_F(ShadowWindow, PositionShiftsTheShadow) {
    Attach(12, 10, 15, 1, 1);
    const RECT owner = WindowRect(window.Handle());
    const RECT rect = WindowRect(manager.GetShadow()->GetHandle());
    // The shadow starts 12 to the left of the owner and is shifted right by 1, which leaves 11;
    // the same holds for the top.
    EXPECT_EQ(rect.left, owner.left - 11);
    EXPECT_EQ(rect.top, owner.top - 11);
}

TEST_F(ShadowWindow, SecondCreateDoesNotSubclassAgain) {
    Attach(8, 4, 60);
    // Taken after the first Create, so it is the procedure in place with the shadow attached. If a
    // second Create stored that one as the procedure to forward to, messages could circle without
    // end.
    const LONG_PTR procedure = GetWindowLongPtrW(window.Handle(), GWLP_WNDPROC);
    HWND shadow = manager.GetShadow()->GetHandle();
    manager.GetShadow()->Create(&manager);
    EXPECT_EQ(GetWindowLongPtrW(window.Handle(), GWLP_WNDPROC), procedure);
    EXPECT_EQ(manager.GetShadow()->GetHandle(), shadow);
    // The owner still works: a message reaches the original procedure and back.
    EXPECT_EQ(SendMessageW(window.Handle(), WM_NULL, 0, 0), 0);
}

TEST_F(ShadowWindow, MinimisingHidesAndRestoringShows) {
    Attach(8, 4, 60);
    // The same handle is checked through both steps, so the window must be hidden and shown again,
    // not replaced by a new one.
    HWND shadow = manager.GetShadow()->GetHandle();
    ShowWindow(window.Handle(), SW_MINIMIZE);
    QelixTest::PumpFor(100);
    EXPECT_FALSE(IsWindowVisible(shadow));
    ShowWindow(window.Handle(), SW_RESTORE);
    QelixTest::PumpFor(100);
    EXPECT_TRUE(IsWindowVisible(shadow));
}

TEST_F(ShadowWindow, DisabledOrSizeZeroMakesNoWindowOrPicture) {
    // Attach isn't used because Create has to run once before the shadow is enabled.
    manager.Init(window.Handle());
    manager.GetShadow()->Create(&manager);  // not enabled
    EXPECT_EQ(manager.GetShadow()->GetHandle(), nullptr);
    // The size is never set and stays at its default of 0. Enabling alone is enough for a window
    // to be made, but not for a picture.
    manager.GetShadow()->SetEnabled(true);
    manager.GetShadow()->Create(&manager);
    HWND shadow = manager.GetShadow()->GetHandle();
    ASSERT_NE(shadow, nullptr);
    QelixTest::PumpFor(50);
    // Size 0 in computed mode never draws: the window keeps its empty size.
    const RECT rect = WindowRect(shadow);
    EXPECT_EQ(rect.right - rect.left, 0);
}

TEST_F(ShadowWindow, ManagerGoneFirstLeavesTheOwnerWorking) {
    // Allocated by hand so that it can be deleted while the owner lives on; the fixture's own
    // manager is never initialised in this test.
    auto* early = new CPaintManagerUI;
    early->Init(window.Handle());
    early->GetShadow()->SetEnabled(true);
    early->GetShadow()->SetSize(6);
    early->GetShadow()->Create(early);
    delete early;
    // Messages to the owner must not reach the deleted shadow.
    SetWindowPos(window.Handle(), nullptr, 50, 50, 300, 200, SWP_NOZORDER);
    QelixTest::PumpFor(50);
    // Getting here means the owner handled the move and resize after its shadow was gone, and the
    // window itself must have survived.
    EXPECT_TRUE(IsWindow(window.Handle()));
}

}  // namespace
