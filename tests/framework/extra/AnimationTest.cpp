// The animation table stepped by posted timer ticks, the sliding tab layout
// and the fading button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/controls/UIStateImages.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIStackLayout.h"
#include "framework/extra/UIAnimation.h"
#include "framework/extra/UIAnimationTabLayout.h"
#include "framework/extra/UIFadeButton.h"
#include "tests/framework/extra/ExtraKit.h"

namespace {

using ExtraTest::ExtraWindow;
using Strings = std::vector<std::wstring>;

// A control that runs animations and writes down every callback.
class AnimatedProbe : public Wui::CControlUI, public Wui::CUIAnimation {
public:
    // The probe is its own owner control. The owner supplies the paint manager that runs the
    // timers, and without one BeginAnimation refuses to start.
    AnimatedProbe() { SetOwnerControl(this); }

    void HandleEvent(Wui::UIEventRecord& event) override {
        // The timer's wParam carries the animation id. This call is what moves an animation on; if
        // it were dropped, timers would fire but no frame would be delivered.
        if (event.type == Wui::UIEventType::Timer) OnAnimationTimer(static_cast<int>(event.wParam));
        CControlUI::HandleEvent(event);
    }
    void OnAnimationBegin(int id, bool firstPass) override {
        // The entry is written before the hook runs, so whatever the hook sets off is logged after
        // it. The same order holds for frames.
        log.push_back(L"begin " + std::to_wstring(id) + (firstPass ? L" first" : L""));
        if (onBegin) onBegin(id);
    }
    void OnAnimationFrame(int, int frame, int id) override {
        log.push_back(std::to_wstring(id) + L":" + std::to_wstring(frame));
        if (onFrame) onFrame(frame, id);
    }
    void OnAnimationEnd(int id) override { log.push_back(L"end " + std::to_wstring(id)); }

    Strings log;
    std::function<void(int)> onBegin;
    std::function<void(int, int)> onFrame;
};

// Gives the log entries for the frames from first to last, both included: 0 to 15 makes sixteen.
// The result is empty when first is greater than last.
Strings Frames(int id, int first, int last) {
    Strings frames;
    for (int frame = first; frame <= last; ++frame) {
        frames.push_back(std::to_wstring(id) + L":" + std::to_wstring(frame));
    }
    return frames;
}

class Animations : public ::testing::Test {
protected:
    // The probe has to sit in the tree of a shown window to have a paint manager. The fixture only
    // borrows the pointer and does not delete it.
    Animations() {
        auto* root = new Wui::CVerticalLayoutUI();
        probe = new AnimatedProbe();
        root->Add(probe);
        window.Show(root);
    }

    ExtraWindow window;
    AnimatedProbe* probe;
};

TEST_F(Animations, AnAnimationDeliversEveryFrameOnceThenEnds) {
    ASSERT_TRUE(probe->BeginAnimation(10, 15, 1, false));
    // Frames run from 0 to 15 inclusive, which takes sixteen ticks. After fifteen, frames 0 to 14
    // have been delivered and the frame reported is the next one due, 15.
    window.Tick(15);
    EXPECT_TRUE(probe->IsAnimating(1));
    EXPECT_EQ(probe->GetAnimationFrame(1), 15);
    // The last frame and the end callback come in the same tick.
    window.Tick();
    EXPECT_FALSE(probe->IsAnimating(1));
    Strings expected{L"begin 1 first"};
    for (const std::wstring& frame : Frames(1, 0, 15)) expected.push_back(frame);
    expected.push_back(L"end 1");
    EXPECT_EQ(probe->log, expected);
    window.Tick();  // its timer is gone
    EXPECT_EQ(probe->log.size(), expected.size());
}

TEST_F(Animations, ALoopStartsAgainAtFrameOneAndEndsEachRound) {
    ASSERT_TRUE(probe->BeginAnimation(10, 2, 4, true));
    // Seven ticks split into 3 + 2 + 2: the first round delivers frames 0, 1 and 2, later rounds
    // only 1 and 2. The begin callback is not repeated between rounds.
    window.Tick(7);
    EXPECT_EQ(probe->log, (Strings{L"begin 4 first", L"4:0", L"4:1", L"4:2", L"end 4", L"4:1", L"4:2", L"end 4",
                                   L"4:1", L"4:2", L"end 4"}));
    EXPECT_TRUE(probe->IsAnimating(4));
}

TEST_F(Animations, EndingWithIdZeroStopsEveryAnimationAndItsTimer) {
    for (int id : {1, 2, 3}) ASSERT_TRUE(probe->BeginAnimation(10, 5, id, false));
    window.Tick();
    // Drops the entries of the first tick, so anything logged afterwards could only come from a
    // timer that was not stopped.
    probe->log.clear();
    probe->EndAnimation(0);
    for (int id : {1, 2, 3}) EXPECT_FALSE(probe->IsAnimating(id)) << id;
    window.Tick(3);
    EXPECT_TRUE(probe->log.empty());
    EXPECT_TRUE(probe->BeginAnimation(10, 5, 2, false));  // its timer can run again
}

TEST_F(Animations, StartingIsRefusedWithoutATimerToRunIt) {
    ASSERT_TRUE(probe->BeginAnimation(10, 5, 1, false));
    struct Case {
        const char* name;
        int interval;
        int frames;
        int id;
    };
    // The first row is refused because id 1 is already running. The others use the idle id 2, so
    // that only the interval or frame count can be the reason.
    const Case cases[] = {
        {"the id runs", 20, 9, 1},
        {"no interval", 0, 5, 2},
        {"negative interval", -5, 5, 2},
        {"no frames", 10, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(probe->BeginAnimation(c.interval, c.frames, c.id, false)) << c.name;
    }
    // An id that is not running reports -1, which shows that the refused starts left nothing
    // registered.
    EXPECT_EQ(probe->GetAnimationFrame(2), -1);
    // The running one is left as it was.
    window.Tick();
    // One tick delivered frame 0, so 1 is due next. The refused second start did not replace the
    // running animation or its frame count.
    EXPECT_EQ(probe->GetAnimationFrame(1), 1);

    AnimatedProbe unowned;
    // Missing the owner and missing the manager are separate reasons for refusal: this probe has
    // no owner, the next one owns itself but is in no window.
    unowned.SetOwnerControl(nullptr);
    EXPECT_FALSE(unowned.BeginAnimation(10, 5, 1, false));
    AnimatedProbe detached;  // no paint manager
    EXPECT_FALSE(detached.BeginAnimation(10, 5, 1, false));
    EXPECT_FALSE(detached.IsAnimating(1));
}

TEST_F(Animations, FramesCanBeReadAndMovedWithinTheirRange) {
    ASSERT_TRUE(probe->BeginAnimation(10, 8, 1, false));
    struct Case {
        int frame;
        int id;
        bool accepted;
    };
    // Both ends of the range, 0 and 8, are accepted, while 9 and -1 lie just outside. The last row
    // names an id that is not running.
    const Case cases[] = {{5, 1, true}, {8, 1, true}, {9, 1, false}, {-1, 1, false}, {0, 1, true}, {3, 7, false}};
    for (const Case& c : cases) {
        // Read before the attempt, so that a refused move can be shown to leave the position
        // alone. For the unknown id the value is -1 both times.
        const int before = probe->GetAnimationFrame(c.id);
        EXPECT_EQ(probe->SetAnimationFrame(c.frame, c.id), c.accepted) << c.frame;
        EXPECT_EQ(probe->GetAnimationFrame(c.id), c.accepted ? c.frame : before) << c.frame;
    }
    EXPECT_TRUE(probe->SetAnimationFrame(8, 1));
    window.Tick();
    // The begin callback belongs to frame 0. Moving to frame 8 before the first tick skips it, and
    // since 8 is the last frame, one tick delivers it and ends the animation.
    EXPECT_EQ(probe->log, (Strings{L"1:8", L"end 1"}));
}

TEST_F(Animations, ACallbackMayEndOrRestartItsOwnAnimation) {
    // Ends the animation from its begin callback. The tick under way must notice this and not go
    // on to deliver frame 0.
    probe->onBegin = [this](int id) { probe->EndAnimation(id); };
    ASSERT_TRUE(probe->BeginAnimation(10, 5, 1, false));
    window.Tick(2);
    EXPECT_EQ(probe->log, (Strings{L"begin 1 first"}));
    probe->onBegin = nullptr;
    probe->log.clear();

    ASSERT_TRUE(probe->BeginAnimation(10, 5, 1, false));
    probe->onFrame = [this](int frame, int id) {
        if (frame == 1) probe->EndAnimation(id);
    };
    window.Tick(3);
    // There is no "end 1" here: the end callback reports an animation that ran out, not one
    // stopped through EndAnimation.
    EXPECT_EQ(probe->log, (Strings{L"begin 1 first", L"1:0", L"1:1"}));
    EXPECT_FALSE(probe->IsAnimating(1));

    probe->log.clear();
    bool restarted = false;
    probe->onFrame = [&](int frame, int id) {
        // The flag limits this to one restart; without it the new run would restart itself again
        // on reaching frame 2.
        if (frame != 2 || restarted) return;
        restarted = true;
        probe->EndAnimation(id);
        probe->BeginAnimation(10, 3, id, false);
    };
    ASSERT_TRUE(probe->BeginAnimation(10, 5, 1, false));
    // Three ticks bring frames 0 to 2 and the restart happens inside the third. The fourth must
    // begin the new run at frame 0 and not carry on with the old count.
    window.Tick(4);
    // The restarted animation begins afresh at the next tick.
    EXPECT_EQ(probe->log, (Strings{L"begin 1 first", L"1:0", L"1:1", L"1:2", L"begin 1 first", L"1:0"}));
    EXPECT_EQ(probe->GetAnimationFrame(1), 1);
}

TEST_F(Animations, WithoutAPaintManagerEndingOnlyForgetsTheAnimations) {
    ASSERT_TRUE(probe->BeginAnimation(10, 5, 1, false));
    ASSERT_TRUE(probe->BeginAnimation(10, 5, 2, false));
    Wui::CPaintManagerUI* manager = probe->GetManager();
    // Takes the manager away while its timers are still registered for the probe, so EndAnimation
    // has nothing to stop them with and can only drop its own records.
    probe->SetManager(nullptr, probe->GetParent(), false);
    probe->EndAnimation(1);
    probe->EndAnimation(0);
    EXPECT_FALSE(probe->IsAnimating(1));
    EXPECT_FALSE(probe->IsAnimating(2));
    probe->SetManager(manager, probe->GetParent(), false);
    // The two timers are still known to the manager and would go on naming this control, so they
    // are removed by control once it is back.
    manager->KillTimersOfControl(probe);
}

// A sliding tab layout 300 by 100 at the window's corner with three pages.
class SlidingTabs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Load(L"tabs.xml")) << window.error;
        tabs = window.Get<Wui::CAnimationTabLayoutUI>(L"tabs");
        ASSERT_NE(tabs->GetInterfaceByName(L"AnimationTabLayout"), nullptr);
    }

    // Selects the page and lets the window lay out before the first frame.
    void Select(int index) {
        ASSERT_TRUE(tabs->SelectItem(index));
        // The repaint lays the window out, so the slide starts from known positions when the first
        // tick arrives.
        window.Repaint();
    }
    std::vector<long> SlideLefts(int ticks, bool vertical = false) {
        std::vector<long> edges;
        for (int tick = 0; tick < ticks; ++tick) {
            window.Tick();
            // It is the tab layout itself that moves during a slide, so its own rectangle is
            // recorded, once after each tick.
            edges.push_back(vertical ? tabs->GetPos().top : tabs->GetPos().left);
        }
        return edges;
    }

    ExtraWindow window;
    Wui::CAnimationTabLayoutUI* tabs = nullptr;
};

// A page coming from the right starts 52 px short of a whole width away
// and steps to the resting place without passing it.
TEST_F(SlidingTabs, ALaterPageSlidesInFromTheRightAndStopsOnItsPlace) {
    Select(2);
    // The direction is the sign of the movement: -1 goes left, for a page after the current one,
    // and 1 goes right, for an earlier page.
    EXPECT_EQ(tabs->GetSlideDirection(), -1);
    EXPECT_FALSE(tabs->GetItemAt(2)->IsVisible());  // until the first frame
    const std::vector<long> lefts = SlideLefts(16);
    EXPECT_TRUE(tabs->GetItemAt(2)->IsVisible());
    EXPECT_FALSE(tabs->GetItemAt(0)->IsVisible());
    // The start is 300 - 52 = 248 and a step is 248 / 15 = 16 in whole pixels. Fifteen steps lead
    // from 232 down to 8; a sixteenth would reach -8, so it is cut off at 0.
    const std::vector<long> expected{232, 216, 200, 184, 168, 152, 136, 120, 104, 88, 72, 56, 40, 24, 8, 0};
    EXPECT_EQ(lefts, expected);
    EXPECT_FALSE(tabs->IsAnimating(Wui::CAnimationTabLayoutUI::kSlideId));
    EXPECT_EQ(tabs->GetItemAt(2)->GetPos().left, 0);

    Select(0);
    EXPECT_EQ(tabs->GetSlideDirection(), 1);
    const std::vector<long> back = SlideLefts(16);
    // The mirror image of the first slide: -248 + 16 = -232, up to -8 after fifteen ticks, then 0.
    EXPECT_EQ(back.front(), -232);
    EXPECT_EQ(back[14], -8);
    EXPECT_EQ(back.back(), 0);
}

TEST_F(SlidingTabs, SelectionsAreReportedWithTheNewAndThePreviousPage) {
    window.notes.withParams = true;
    Select(2);
    // Selecting the current page still succeeds, as Select asserts, but sends no notification. An
    // index out of range returns false and leaves the selection alone.
    Select(2);  // the current page: nothing happens
    EXPECT_FALSE(tabs->SelectItem(3));
    EXPECT_FALSE(tabs->SelectItem(-1));
    EXPECT_EQ(tabs->GetCurrentIndex(), 2);
    Select(1);
    // Each note ends in the new index followed by the previous one, so going from 0 to 2 and then
    // to 1 gives 2:0 and 1:2.
    EXPECT_EQ(window.notes.Only(L"tabselect"), (Strings{L"tabselect:tabs:2:0", L"tabselect:tabs:1:2"}));
}

TEST_F(SlidingTabs, SelectingTheCurrentPageStartsNoSlide) {
    Select(0);
    EXPECT_FALSE(tabs->IsAnimating(Wui::CAnimationTabLayoutUI::kSlideId));
    EXPECT_TRUE(window.notes.Only(L"tabselect").empty());
}

TEST_F(SlidingTabs, AVerticalSlideComesFromBelowWithoutTheShortfall) {
    struct Case {
        const wchar_t* direction;
        bool vertical;
    };
    // The rows build on each other, because the setting stays between them. The word is matched
    // without regard to case, and in the third row "horizontal" does not undo an earlier
    // "Vertical".
    const Case cases[] = {{L"horizontal", false}, {L"Vertical", true}, {L"horizontal", true}, {L"VERTICAL", true}};
    for (const Case& c : cases) {
        tabs->SetAttribute(L"animation_direction", c.direction);
        EXPECT_EQ(tabs->IsVerticalSlide(), c.vertical) << c.direction;
    }
    Select(1);
    const std::vector<long> tops = SlideLefts(16, true);
    // In whole pixels the step is 6. The slide starts at the full height of 100, so the first tick
    // gives 94, the fifteenth 10, and the last one jumps the rest of the way to 0.
    EXPECT_EQ(tops.front(), 94);  // from 100, a step of 100 / 15
    EXPECT_EQ(tops[14], 10);
    EXPECT_EQ(tops.back(), 0);
    EXPECT_EQ(tabs->GetPos().left, 0);
}

TEST_F(SlidingTabs, ASelectionDuringASlideGoesToTheSameRestingPlace) {
    Select(1);
    window.Tick(4);
    EXPECT_NE(tabs->GetPos().left, 0);
    // The layout is off its place at this moment. If its current rectangle were taken as the
    // resting place, the second slide would stop to the side, so the resting rectangle must still
    // be 0 to 300.
    Select(2);
    EXPECT_EQ(tabs->GetRestingRect().left, 0);
    EXPECT_EQ(tabs->GetRestingRect().right, 300);
    window.Tick(16);
    EXPECT_EQ(tabs->GetPos().left, 0);
    EXPECT_EQ(tabs->GetPos().right, 300);
    EXPECT_TRUE(tabs->GetItemAt(2)->IsVisible());
    EXPECT_FALSE(tabs->GetItemAt(1)->IsVisible());
}

TEST(SlidingTabsAlone, WithoutAWindowTheNewPageShowsAtOnce) {
    Wui::CAnimationTabLayoutUI tabs;
    tabs.Add(new Wui::CControlUI());
    tabs.Add(new Wui::CControlUI());
    tabs.SetPos(RECT{0, 0, 200, 50});
    // No paint manager means no timer for a slide. The page therefore has to be switched and laid
    // out within SelectItem, since no frame will ever come to do it.
    EXPECT_TRUE(tabs.SelectItem(1));
    EXPECT_TRUE(tabs.GetItemAt(1)->IsVisible());
    EXPECT_FALSE(tabs.GetItemAt(0)->IsVisible());
    EXPECT_EQ(tabs.GetItemAt(1)->GetPos().right, 200);
    EXPECT_FALSE(tabs.IsAnimating(Wui::CAnimationTabLayoutUI::kSlideId));
    // The interface name is matched without regard to case, and the base layout's name is still
    // answered.
    EXPECT_NE(tabs.GetInterfaceByName(L"animationtablayout"), nullptr);
    EXPECT_NE(tabs.GetInterfaceByName(L"TabLayout"), nullptr);
}

// A fade button at (10, 10), 100 by 40, red normally and blue when hot.
class FadeButtons : public ::testing::Test {
protected:
    void SetUp() override {
        QelixTest::AddSolidImage(window.Manager(), L"red", 4, 4, 0xFFFF0000);
        QelixTest::AddSolidImage(window.Manager(), L"blue", 4, 4, 0xFF0000FF);
        QelixTest::AddSolidImage(window.Manager(), L"green", 4, 4, 0xFF00FF00);
        ASSERT_TRUE(window.Load(L"fade.xml")) << window.error;
        button = window.Get<Wui::CFadeButtonUI>(L"fade");
        ASSERT_NE(button->GetInterfaceByName(L"FadeButton"), nullptr);
        window.Repaint();
    }
    // The point (50, 30) lies inside the button, which spans 10 to 110 by 10 to 50. Leave uses a
    // point well outside it.
    void Enter() { window.SendMouse(WM_MOUSEMOVE, 50, 30); }
    void Leave() { window.SendMouse(WM_MOUSEMOVE, 300, 200); }
    // Repaints first, so that the pixel reflects the current fade step. The point (60, 30) is the
    // button's centre, and the value holds red, green and blue without alpha.
    uint32_t Middle() {
        window.Repaint();
        return window.Rgb(60, 30);
    }

    ExtraWindow window;
    Wui::CFadeButtonUI* button = nullptr;
};

TEST_F(FadeButtons, TheHotImageFadesInOverThirtyOneFrames) {
    Enter();
    EXPECT_TRUE(button->IsAnimating(Wui::CFadeButtonUI::kFadeInId));
    std::vector<int> alphas;
    for (int frame = 0; frame <= 30; ++frame) {
        window.Tick();
        alphas.push_back(button->GetFadeAlpha());
    }
    // Alpha is frame * 255 / 30 in whole numbers: frame 1 gives 8, frame 15 gives 127 and frame 29
    // gives 246. Frame 0 is the exception with 10 instead of 0.
    const struct {
        int frame;
        int alpha;
    } expected[] = {{0, 10}, {1, 8}, {2, 17}, {3, 25}, {15, 127}, {29, 246}, {30, 255}};
    for (const auto& e : expected) EXPECT_EQ(alphas[e.frame], e.alpha) << e.frame;
    EXPECT_FALSE(button->IsAnimating(Wui::CFadeButtonUI::kFadeInId));
    EXPECT_EQ(Middle(), 0x0000FFu);  // the hot image stays
}

TEST_F(FadeButtons, TheImagesCrossFadeAndTheNormalOneComesBackOnLeaving) {
    EXPECT_EQ(Middle(), 0xFF0000u);
    Enter();
    // Sixteen ticks deliver frames 0 to 15, which leaves the alpha at 127, so both the red and the
    // blue part must be clearly present. The exact mix is left open.
    window.Tick(16);
    const uint32_t half = Middle();
    EXPECT_GT(half & 0xFF, 0x40u) << std::hex << half;
    EXPECT_GT(half >> 16, 0x40u) << std::hex << half;
    // Together with the sixteen above this makes the 31 ticks that frames 0 to 30 need.
    window.Tick(15);
    EXPECT_EQ(Middle(), 0x0000FFu);
    Leave();
    EXPECT_TRUE(button->IsAnimating(Wui::CFadeButtonUI::kFadeOutId));
    window.Tick(31);
    EXPECT_EQ(Middle(), 0xFF0000u);
}

TEST_F(FadeButtons, EnteringAndLeavingAlsoSetTheButtonsHotState) {
    Enter();
    EXPECT_NE(button->GetButtonState() & Wui::kStateHot, 0u);
    window.Tick(5);
    Leave();
    EXPECT_EQ(button->GetButtonState() & Wui::kStateHot, 0u);
    // Leaving early ends the fade in before the fade out starts, so the two never run side by
    // side.
    EXPECT_FALSE(button->IsAnimating(Wui::CFadeButtonUI::kFadeInId));
    EXPECT_TRUE(button->IsAnimating(Wui::CFadeButtonUI::kFadeOutId));
}

TEST_F(FadeButtons, ASecondEntryDuringTheFadeDoesNotRestartIt) {
    Enter();
    window.Tick(6);
    Wui::UIEventRecord entry;
    entry.type = Wui::UIEventType::MouseEnter;
    entry.mouse = POINT{50, 30};
    button->HandleEvent(entry);
    // Six ticks delivered frames 0 to 5, so 6 is due next. A restart would have put this back to
    // 0. The event is handed straight to the button, which is already hot.
    EXPECT_EQ(button->GetAnimationFrame(Wui::CFadeButtonUI::kFadeInId), 6);
}

TEST_F(FadeButtons, StateImagesOtherThanHotShowWithoutFading) {
    struct Case {
        const char* name;
        const wchar_t* attributes;
        bool focus;
        bool enabled;
        uint32_t shown;
        bool fades;
    };
    // The shown colour and the running fade are checked apart. A focused image covers a fade that
    // still runs, a disabled button starts none, and without a normal image only the white
    // background appears although the fade runs.
    const Case cases[] = {
        {"focused", L"focusedimage=\"green\"", true, true, 0x00FF00, true},
        {"disabled", L"disabledimage=\"green\"", false, false, 0x00FF00, false},
        {"no normal image", L"normalimage=\"\" hotimage=\"blue\" bkcolor=\"#FFFFFFFF\"", false, true, 0xFFFFFF,
         true},
    };
    for (const Case& c : cases) {
        button->ApplyAttributeString(c.attributes);
        button->SetEnabled(c.enabled);
        if (c.focus) button->SetFocus();
        Enter();
        // Sixteen of the 31 ticks, so a fade that did start is still running when it is checked.
        window.Tick(16);
        EXPECT_EQ(Middle(), c.shown) << c.name;
        EXPECT_EQ(button->IsAnimating(Wui::CFadeButtonUI::kFadeInId), c.fades) << c.name;
        Leave();
        // Lets the fade out run to its end, so that no animation is left over for the next row.
        window.Tick(31);
        // Undoes the images a row has set. The background colour is not reset, which has no effect
        // on other rows because the one that sets it comes last.
        button->ApplyAttributeString(L"focusedimage=\"\" disabledimage=\"\" normalimage=\"red\"");
        button->SetEnabled(true);
        window.Manager().SetFocus(nullptr);
    }
}

}  // namespace
