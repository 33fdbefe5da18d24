// Mouse and keyboard messages sent to a real window reach the right
// controls as events: press, move and release, hover, capture and focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/UIControl.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::Describe;
using QelixTest::EventLog;
using QelixTest::ProbeControl;
using QelixTest::TestContainer;
using Wui::CControlUI;
using Wui::UIEventType;

struct Step {
    UINT message;
    int x;
    int y;
    WPARAM wParam;
};

struct Notes : Wui::INotifyUI {
    std::vector<std::wstring> seen;
    // Stores each notification as "type:sender", with "-" for one without a sender, so that a test
    // can compare whole sequences as text.
    void Notify(Wui::UINotifyRecord& record) override {
        const Wui::CUIString name = record.sender != nullptr ? record.sender->GetName() : Wui::CUIString(L"-");
        seen.push_back(std::wstring(record.type.GetData()) + L":" + name.GetData());
    }
};

// Two probes side by side, a and b, on a 300x200 window.
class Routing : public ::testing::Test {
protected:
    // The probes are added but the window is not shown yet. A test or a derived fixture can
    // therefore add or change controls first and then call Show itself.
    Routing() {
        QelixTest::ParkCursor();
        root = new TestContainer();
        a = Add(L"a", 10, 10, 100, 50);
        b = Add(L"b", 150, 10, 100, 50);
    }

    // A probe without input flags is no tab stop, so the Tab tests expect the focus to pass over
    // it.
    ProbeControl* Add(const wchar_t* name, int x, int y, int width, int height, UINT inputFlags = 0) {
        auto* probe = new ProbeControl(name, &log, inputFlags);
        root->Add(QelixTest::Place(probe, x, y, width, height));
        return probe;
    }

    void Show() {
        window.Show(root);
        // Recording starts only after the window is shown. The events that showing it causes, such
        // as the first focus, are therefore missing from both logs.
        window.Manager().AddNotifier(&notes);
        log.clear();
    }

    void Run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            // Windows sends these two messages with screen coordinates and the other mouse
            // messages with client ones. The steps use client coordinates throughout, and the
            // choice is made here.
            if (step.message == WM_MOUSEWHEEL || step.message == WM_CONTEXTMENU) {
                window.SendMouseAtScreen(step.message, step.x, step.y, step.wParam);
            } else {
                window.SendMouse(step.message, step.x, step.y, step.wParam);
            }
        }
    }

    QelixTest::ManagedWindow window{300, 200};
    EventLog log;
    Notes notes;
    TestContainer* root;
    ProbeControl* a;
    ProbeControl* b;
};

TEST_F(Routing, ButtonsMovesAndReleasesReachThePressedControl) {
    Show();
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::wstring> events;
    };
    // A left press captures the mouse: moves and the release go to a even over b, and the change
    // of hover waits for the first move after the release. A right press does not, so b gets the
    // move and the release, yet no MouseEnter. After a middle press the move still goes to a, but
    // the release goes to b. A double click arrives without SetFocus or ButtonDown, and the wheel
    // event comes before the enter and move it causes.
    const Case cases[] = {
        {"left press, drag onto b, release",
         {{WM_MOUSEMOVE, 20, 20, 0},
          {WM_LBUTTONDOWN, 20, 20, MK_LBUTTON},
          {WM_MOUSEMOVE, 160, 20, MK_LBUTTON},
          {WM_LBUTTONUP, 160, 20, 0},
          {WM_MOUSEMOVE, 160, 20, 0}},
         {L"a:MouseEnter", L"a:MouseMove", L"a:SetFocus", L"a:ButtonDown", L"a:MouseMove", L"a:ButtonUp",
          L"a:MouseLeave", L"b:MouseEnter", L"b:MouseMove"}},
        {"right press on a, release on b, context menu",
         {{WM_MOUSEMOVE, 20, 20, 0},
          {WM_RBUTTONDOWN, 20, 20, MK_RBUTTON},
          {WM_MOUSEMOVE, 160, 20, MK_RBUTTON},
          {WM_RBUTTONUP, 160, 20, 0},
          {WM_CONTEXTMENU, 160, 20, 0}},
         {L"a:MouseEnter", L"a:MouseMove", L"a:SetFocus", L"a:RightButtonDown", L"b:MouseMove", L"b:RightButtonUp",
          L"b:ContextMenu"}},
        {"middle press on a, release on b, move off",
         {{WM_MOUSEMOVE, 20, 20, 0},
          {WM_MBUTTONDOWN, 20, 20, MK_MBUTTON},
          {WM_MOUSEMOVE, 160, 20, MK_MBUTTON},
          {WM_MBUTTONUP, 160, 20, 0},
          {WM_MOUSEMOVE, 200, 150, 0}},
         {L"a:MouseEnter", L"a:MouseMove", L"a:SetFocus", L"a:MiddleButtonDown", L"a:MouseMove",
          L"b:MiddleButtonUp", L"a:MouseLeave"}},
        {"double click",
         {{WM_LBUTTONDBLCLK, 20, 20, MK_LBUTTON}, {WM_LBUTTONUP, 20, 20, 0}},
         {L"a:DoubleClick", L"a:ButtonUp"}},
        {"wheel over b",
         {{WM_MOUSEWHEEL, 160, 20, MAKEWPARAM(0, 120)}},
         {L"b:ScrollWheel", L"b:MouseEnter", L"b:MouseMove"}},
    };
    for (const Case& c : cases) {
        // Each case starts without focus or hover, so a:SetFocus and a:MouseEnter appear again in
        // every case that expects them. The log is cleared last, because this reset can itself
        // cause events.
        window.Manager().SetFocus(nullptr);
        window.SendMouse(WM_MOUSEMOVE, 280, 180);  // nothing hovered
        log.clear();
        Run(c.steps);
        EXPECT_EQ(Describe(log), c.events) << c.name;
        EXPECT_FALSE(window.Manager().IsCaptured()) << c.name;
    }
}

TEST_F(Routing, EventsCarryTheirPointButtonsAndWheelDelta) {
    Show();
    // There is no move before this press, so the log starts with the focus and the button.
    // MouseEnter follows only after the wheel message.
    window.SendMouse(WM_LBUTTONDOWN, 30, 25, MK_LBUTTON | MK_SHIFT);
    EXPECT_TRUE(window.Manager().IsCaptured());
    EXPECT_EQ(GetCapture(), window.Handle());
    window.SendMouse(WM_LBUTTONUP, 31, 26, MK_SHIFT);
    EXPECT_EQ(GetCapture(), nullptr);
    window.SendMouseAtScreen(WM_MOUSEWHEEL, 30, 25, MAKEWPARAM(0, static_cast<WORD>(-120)));
    ASSERT_EQ(Describe(log), (std::vector<std::wstring>{L"a:SetFocus", L"a:ButtonDown", L"a:ButtonUp",
                                                         L"a:ScrollWheel", L"a:MouseEnter", L"a:MouseMove"}));
    // Entry 0 is the focus event, so the press is entry 1, the release entry 2 and the wheel entry
    // 3. The key state of the press carries both the button and the Shift bit of the message.
    EXPECT_EQ(log[1].event.keyState, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(log[1].event.mouse.x, 30);
    EXPECT_EQ(log[1].event.mouse.y, 25);
    EXPECT_EQ(log[1].event.sender, a);
    EXPECT_EQ(log[2].event.mouse.x, 31);
    // The event's low word gives the direction and its high word the signed distance of the
    // message, here -120.
    EXPECT_EQ(LOWORD(log[3].event.wParam), 1);  // towards the user
    EXPECT_EQ(HIWORD(log[3].event.wParam), static_cast<WORD>(-120));
    // The release was at x = 31, so 30 shows that the wheel message moved the stored point too.
    EXPECT_EQ(window.Manager().GetMousePos().x, 30);
    // A button press also leaves the capture when the window loses the focus.
    window.SendMouse(WM_LBUTTONDOWN, 30, 25, MK_LBUTTON);
    // No button release is sent, so losing the focus alone has to end the capture.
    SendMessageW(window.Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(window.Manager().IsCaptured());
}

TEST_F(Routing, HoverAndLeaveFollowTheTrackingMessages) {
    a->SetToolTip(L"tip of a");
    Show();
    window.SendMouse(WM_MOUSEMOVE, 20, 20);
    window.SendMouse(WM_MOUSEHOVER, 20, 20);
    EXPECT_NE(window.Manager().GetToolTipWindow(), nullptr);
    // A hover ends the tracking; the next move starts it again.
    window.SendMouse(WM_MOUSELEAVE, 0, 0);
    // The leave sent just before gives no event, since the hover had already ended the tracking.
    // The control therefore still counts as hovered, and this move is logged without a new
    // MouseEnter.
    window.SendMouse(WM_MOUSEMOVE, 21, 20);
    window.SendMouse(WM_MOUSELEAVE, 0, 0);  // the pointer is far outside
    EXPECT_EQ(Describe(log), (std::vector<std::wstring>{L"a:MouseEnter", L"a:MouseMove", L"a:MouseHover",
                                                         L"a:MouseMove", L"a:MouseLeave"}));
    EXPECT_FALSE(IsWindowVisible(window.Manager().GetToolTipWindow()));
    // Nothing comes by itself afterwards.
    QelixTest::PumpFor(600);
    // The log still holds the five events compared above, so no late hover or leave arrived while
    // messages were pumped.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(Routing, ADestroyedHoverControlHearsNothingMore) {
    Show();
    window.SendMouse(WM_MOUSEMOVE, 20, 20);
    window.SendMouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    // The control is detached first and then deleted by the test, while it holds the hover, the
    // focus and the mouse press at once.
    root->Remove(a);
    delete a;
    log.clear();
    // The press is still active, so b receives the move without a MouseEnter. The release reaches
    // no control, and b is entered only by the next move.
    window.SendMouse(WM_MOUSEMOVE, 160, 20, MK_LBUTTON);
    window.SendMouse(WM_LBUTTONUP, 160, 20);
    EXPECT_FALSE(window.Manager().IsCaptured());  // the press ends even without its control
    window.SendMouse(WM_MOUSEMOVE, 160, 20);
    window.SendMouse(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Describe(log), (std::vector<std::wstring>{L"b:MouseMove", L"b:MouseEnter", L"b:MouseMove",
                                                         L"b:MouseLeave"}));
    EXPECT_EQ(window.Manager().GetFocusControl(), nullptr);
}

TEST_F(Routing, MessageFiltersComeFirstAndStillMoveTheMousePoint) {
    struct Swallow : Wui::IMessageFilterUI {
        UINT message;
        LRESULT FilterMessage(UINT seen, WPARAM, LPARAM, bool& handled) override {
            // Only the chosen message is marked as handled. For that one the 7 becomes the result
            // of the window message, which the test reads back.
            handled = seen == message;
            return 7;
        }
    } swallow;
    swallow.message = WM_LBUTTONDOWN;
    Show();
    window.Manager().AddMessageFilter(&swallow);
    EXPECT_EQ(window.SendMouse(WM_LBUTTONDOWN, 40, 30, MK_LBUTTON), 7);
    EXPECT_TRUE(log.empty());
    // The press never reached a control, yet the stored mouse point has moved to it.
    EXPECT_EQ(window.Manager().GetMousePos().x, 40);
    EXPECT_TRUE(window.Manager().RemoveMessageFilter(&swallow));
    // The second removal fails because the filter is no longer registered. After that the same
    // press reaches the control as usual.
    EXPECT_FALSE(window.Manager().RemoveMessageFilter(&swallow));
    window.SendMouse(WM_LBUTTONDOWN, 40, 30, MK_LBUTTON);
    EXPECT_EQ(Describe(log), (std::vector<std::wstring>{L"a:SetFocus", L"a:ButtonDown"}));
}

// Focus moves: Tab order, Alt+letter, and focus asked for in code.
class Focus : public Routing {
protected:
    // Of the five probes added here only the first and the last can take the focus by Tab: one has
    // no tab stop flag, one is hidden and one is disabled. Both states are set before Show, so the
    // first focus already takes them into account.
    Focus() {
        first = Add(L"first", 10, 80, 40, 20, Wui::kInputTabStop);
        Add(L"plain", 60, 80, 40, 20);
        hidden = Add(L"hidden", 110, 80, 40, 20, Wui::kInputTabStop);
        disabled = Add(L"disabled", 160, 80, 40, 20, Wui::kInputTabStop);
        last = Add(L"last", 210, 80, 40, 20, Wui::kInputTabStop);
        hidden->SetVisible(false);
        disabled->SetEnabled(false);
        Show();
    }

    // Tab through the message loop, Shift held or not.
    void Tab(bool shift) {
        // The Shift state is written into the thread's keyboard table, where 0x80 means that the
        // key is down. The key message is posted, not sent, so that it passes through the message
        // loop. Shift is released again afterwards, or the next Tab would also run backwards.
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(window.Handle(), WM_KEYDOWN, VK_TAB, 0);
        QelixTest::PumpFor(20);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }

    const wchar_t* FocusName() {
        CControlUI* focus = window.Manager().GetFocusControl();
        // The string is static so that the returned pointer stays valid after the call. The next
        // call overwrites it, so the result has to be compared at once.
        static Wui::CUIString name;
        name = focus != nullptr ? focus->GetName() : Wui::CUIString(L"none");
        return name.GetData();
    }

    ProbeControl* first;
    ProbeControl* hidden;
    ProbeControl* disabled;
    ProbeControl* last;
};

TEST_F(Focus, ShowingTheWindowFocusesTheFirstTabStop) { EXPECT_STREQ(FocusName(), L"first"); }

TEST_F(Focus, TabWalksTheVisibleEnabledTabStopsAndWraps) {
    window.Manager().SetFocus(nullptr);
    struct Case {
        bool shift;
        const wchar_t* focus;
    };
    // From no focus the walk goes to first, then last, and wraps to first. With Shift it wraps
    // back to last and then steps to first.
    const Case forward[] = {{false, L"first"}, {false, L"last"}, {false, L"first"}, {true, L"last"},
                            {true, L"first"}};
    for (const Case& c : forward) {
        Tab(c.shift);
        EXPECT_STREQ(FocusName(), c.focus);
    }
    // The Tab key itself reaches the control that took the focus.
    const std::vector<std::wstring> events = Describe(log);
    ASSERT_GE(events.size(), 3u);
    // The control first takes the focus and then receives the key and the character of the same
    // Tab press.
    EXPECT_EQ(std::vector<std::wstring>(events.end() - 3, events.end()),
              (std::vector<std::wstring>{L"first:SetFocus", L"first:KeyDown", L"first:Char"}));
    // The last entry is the character, so the key press is the one before it.
    EXPECT_EQ(log[log.size() - 2].event.key, VK_TAB);

    window.Manager().SetFocus(nullptr);
    Tab(true);
    EXPECT_STREQ(FocusName(), L"first");  // Shift+Tab without a focus also starts at the first
}

TEST_F(Focus, FocusOnAHiddenOrDisabledControlOnlyDropsTheOldOne) {
    for (ProbeControl* target : {hidden, disabled}) {
        window.Manager().SetFocus(first);
        ASSERT_STREQ(FocusName(), L"first");
        log.clear();
        notes.seen.clear();
        window.Manager().SetFocus(target);
        EXPECT_STREQ(FocusName(), L"none");
        EXPECT_EQ(Describe(log), std::vector<std::wstring>{L"first:KillFocus"});
        // The event goes to the control that loses the focus, but its sender is the one that was
        // asked to take it. The notification that follows names the old control.
        EXPECT_EQ(log[0].event.sender, target);
        EXPECT_EQ(notes.seen, std::vector<std::wstring>{L"killfocus:first"});
    }
}

TEST_F(Focus, AltLetterFocusesTheControlALabelNames) {
    // The label itself never takes the focus: its letter leads to the control added right after
    // it. The save control has a letter of its own and is focused directly.
    auto* label = Add(L"label", 10, 120, 40, 20);
    label->SetClassName(L"TestLabelUI");
    label->SetShortcut(L'n');
    auto* field = Add(L"field", 60, 120, 40, 20);
    auto* save = Add(L"save", 110, 120, 40, 20);
    save->SetShortcut(L'S');

    LRESULT result = 0;
    // Alt with a letter arrives as WM_SYSCHAR. The case of the letter does not matter, as n is
    // found by N and S by s.
    EXPECT_TRUE(window.Manager().FilterLoopMessage(WM_SYSCHAR, L'N', 0, result));
    EXPECT_EQ(window.Manager().GetFocusControl(), field);
    EXPECT_TRUE(window.Manager().FilterLoopMessage(WM_SYSCHAR, L's', 0, result));
    EXPECT_EQ(window.Manager().GetFocusControl(), save);
    // A letter that no control uses is reported as not handled and leaves the focus where it was.
    EXPECT_FALSE(window.Manager().FilterLoopMessage(WM_SYSCHAR, L'q', 0, result));
    EXPECT_EQ(window.Manager().GetFocusControl(), save);
}

TEST_F(Focus, PendingFocusLandsOnTheControlAfterTheNextLayout) {
    window.Manager().SetFocus(first);
    // The focus starts on another control, so finding it on last shows that the pending request
    // was carried out while messages were pumped.
    window.Manager().SetPendingFocus(last);
    QelixTest::PumpFor(100);
    EXPECT_STREQ(FocusName(), L"last");
}

TEST_F(Focus, ClosingBehindAnotherWindowLeavesItTheKeyboard) {
    ASSERT_STREQ(FocusName(), L"first");
    QelixTest::TestWindow other(100, 100);
    // The native keyboard focus moves to the other window, while the manager still has its own
    // focus control. Closing must drop that control without taking the keyboard back.
    SetFocus(other.Handle());
    LRESULT result = 0;
    window.Manager().HandleWindowMessage(WM_CLOSE, 0, 0, result);
    EXPECT_EQ(GetFocus(), other.Handle());
    EXPECT_STREQ(FocusName(), L"none");
    EXPECT_EQ(Describe(log), std::vector<std::wstring>{L"first:KillFocus"});
}

TEST_F(Focus, NoActivateLeavesTheNativeFocusAlone) {
    QelixTest::TestWindow other(100, 100);
    for (bool noActivate : {true, false}) {
        window.Manager().SetNoActivate(noActivate);
        // The control focus is cleared in each round, so the press on the first probe at (20, 85)
        // has to set it anew.
        window.Manager().SetFocus(nullptr);
        SetFocus(other.Handle());
        window.SendMouse(WM_LBUTTONDOWN, 20, 85, MK_LBUTTON);
        window.SendMouse(WM_LBUTTONUP, 20, 85);
        // With the setting on, the keyboard stays with the other window. With it off, the same
        // click brings it to this one.
        EXPECT_EQ(GetFocus() == window.Handle(), !noActivate);
    }
}

}  // namespace
