// The GIF bar: frame rates snapped and stepped, the action button's look
// by state, the countdown's tips, and presses reported through its delegate.
#include <gtest/gtest.h>

#include <string>

#include "annotate/GifBarUI.h"
#include "framework/controls/UIButton.h"
#include "framework/controls/UILabel.h"
#include "tests/annotate/bars/BarWindow.h"

namespace {

using QelixTest::Calls;

// Keeps every report in the order it came, so a test can compare the whole sequence and also
// notice a report that should not be there.
struct Recorder : CGifBarUI::Delegate {
    Calls calls;
    void OnGifActionClicked() override { calls.emplace_back(L"action"); }
    void OnGifCloseClicked() override { calls.emplace_back(L"close"); }
    void OnGifFrameRateChanged(int fps) override { calls.push_back(L"fps:" + std::to_wstring(fps)); }
};

class GifBar : public ::testing::Test {
protected:
    void SetUp() override {
        bar = bars.Add(new CGifBarUI(), L"gifbar", 10, 10, 296, 40);
        // The delegate is set before the window is shown, so a report made while the layout is
        // built would be recorded too.
        bar->SetDelegate(&recorder);
        bars.Show();
    }
    std::wstring Text(const wchar_t* name) { return bars.Find(name)->GetText().GetData(); }
    Wui::CButtonUI* Action() { return bars.FindAs<Wui::CButtonUI>(L"gif_action_button", L"Button"); }

    QelixTest::BarWindow bars{340, 80};
    CGifBarUI* bar = nullptr;
    Recorder recorder;
};

TEST(GifFrameRates, SnapToTheNearestEntry) {
    struct Case {
        int fps, snapped;
    };
    // 12 is 2 away from 10 and 3 away from 15, so it goes down, while 13 goes up. Values beyond
    // the table, negative ones included, take the nearest end: 100 gives 25 and -40 gives 5.
    for (const Case& c : {Case{12, 10}, Case{13, 15}, Case{17, 15}, Case{18, 20}, Case{100, 25}, Case{0, 5},
                          Case{-40, 5}, Case{7, 5}, Case{8, 10}, Case{25, 25}}) {
        EXPECT_EQ(SnapGifFrameRate(c.fps), c.snapped) << c.fps;
    }
}

TEST_F(GifBar, StepsStopAtTheEndsAndReportOnlyChanges) {
    EXPECT_EQ(Text(L"gif_fps_label"), L"15 fps");
    // From 15 the first two presses give 20 and 25. The third finds the last entry, changes
    // nothing and must not be reported.
    bars.Click(L"gif_fps_plus");
    bars.Click(L"gif_fps_plus");
    bars.Click(L"gif_fps_plus");
    EXPECT_EQ(Text(L"gif_fps_label"), L"25 fps");
    // Setting the rate from code snaps 7 to 5 without a report. The minus press that follows is
    // already at the lowest entry, so the recorder still holds only the two steps up.
    bar->SetFrameRate(7);
    EXPECT_EQ(Text(L"gif_fps_label"), L"5 fps");
    bars.Click(L"gif_fps_minus");
    EXPECT_EQ(recorder.calls, (Calls{L"fps:20", L"fps:25"}));
}

TEST_F(GifBar, TheActionButtonFollowsTheState) {
    struct Case {
        int state;
        const wchar_t* text;
        DWORD background, hot, textColor;
        const wchar_t* tip;
        bool ratesEnabled, closeShown;
    };
    // One bar goes through the rows in order, so each look must replace the one before it. The
    // unknown state 7 is expected to look like state 2. State 1 is expected with the same tip as
    // the row before it, since the seconds come from ShowCountdown.
    const Case cases[] = {
        {2, L"■ 停止录制", 0xFFF54A45, 0xFFD83931, 0xFFFFFFFF, L"停止录制并进入编辑", false, false},
        {1, L"取消", 0xFFFFC60A, 0xFFD99904, 0xFF1F2329, L"停止录制并进入编辑", false, true},
        {0, L"● 开始录制", 0xFF3370FF, 0xFF1456F0, 0xFFFFFFFF, L"点击后 3 秒开始录制", true, true},
        {7, L"■ 停止录制", 0xFFF54A45, 0xFFD83931, 0xFFFFFFFF, L"停止录制并进入编辑", false, false},
    };
    for (const Case& c : cases) {
        bar->SetState(c.state);
        Wui::CButtonUI* action = Action();
        EXPECT_EQ(std::wstring(action->GetText().GetData()), c.text) << c.state;
        EXPECT_EQ(action->GetBackgroundColor(), c.background) << c.state;
        EXPECT_EQ(action->GetHotBkColor(), c.hot) << c.state;
        EXPECT_EQ(action->GetTextColor(), c.textColor) << c.state;
        // The text keeps its colour under the pointer; only the background changes.
        EXPECT_EQ(action->GetHotTextColor(), c.textColor) << c.state;
        EXPECT_EQ(std::wstring(action->GetToolTip().GetData()), c.tip) << c.state;
        EXPECT_EQ(bars.Find(L"gif_fps_plus")->IsEnabled(), c.ratesEnabled) << c.state;
        EXPECT_EQ(bars.Find(L"gif_fps_label")->IsEnabled(), c.ratesEnabled) << c.state;
        EXPECT_EQ(bars.Find(L"gif_close_button")->IsVisible(), c.closeShown) << c.state;
    }
}

TEST_F(GifBar, TheCountdownTicksInTheTip) {
    bar->SetState(CGifBarUI::kCountdown);
    for (int seconds : {3, 2, 1}) {
        bar->ShowCountdown(seconds);
        EXPECT_EQ(Text(L"gif_action_button"), L"取消");
        EXPECT_EQ(std::wstring(Action()->GetToolTip().GetData()),
                  std::to_wstring(seconds) + L" 秒后开始录制，点击取消");
    }
    // With no seconds left the tip drops the number, while the button still offers to cancel.
    bar->ShowCountdown(0);
    EXPECT_EQ(Text(L"gif_action_button"), L"取消");
    EXPECT_EQ(std::wstring(Action()->GetToolTip().GetData()), L"取消倒计时");
}

TEST_F(GifBar, DuringTheCountdownTheRateCannotChange) {
    bar->SetState(CGifBarUI::kCountdown);
    // Click aims at where the controls are now, so the bar is painted again after the change of
    // state.
    bars.window.Repaint();
    bars.Click(L"gif_fps_plus");
    bars.Click(L"gif_fps_minus");
    EXPECT_EQ(Text(L"gif_fps_label"), L"15 fps");
    bars.Click(L"gif_action_button");
    bars.Click(L"gif_close_button");
    // The two rate presses leave no entry, while the action and close buttons still report during
    // the countdown.
    EXPECT_EQ(recorder.calls, (Calls{L"action", L"close"}));
}

}  // namespace
