// The rules of scrolling capture and GIF recording: what the mouse hook
// passes and swallows, the relayed wheel notch, the reaction to each stitch
// step, the mouse buttons a live mode drops, and the recording clock.
#include <gtest/gtest.h>

#include "app/capture/LiveCaptureRules.h"

namespace {

// The two flags of the point and the message together settle the outcome. A vertical wheel message
// is swallowed wherever the point lies but relayed only on the page. Button presses are held back
// only on the page, so the bars and whatever lies outside the selection still get their clicks.
TEST(LiveCaptureRules, HookPassesAndSwallows) {
    // The first flag says the point lies in the selection, the second that it lies on a bar. These
    // four constants cover every combination, and only this one counts as the page.
    const HookPoint page{true, false};
    const HookPoint control{true, true};  // a bar lying inside the selection
    const HookPoint outside{false, false};
    const HookPoint bar{false, true};
    struct Case {
        const char* what;
        UINT message;
        HookPoint where;
        bool swallow;
        HookAction action;
    };
    using A = HookAction;
    // On the page the left release passes although its press is swallowed, while right and middle
    // buttons lose press and release alike. A left double click is swallowed without toggling auto
    // scroll. The horizontal wheel and the side button go through.
    const Case cases[] = {
        {"wheel on the page", WM_MOUSEWHEEL, page, true, A::kRelayWheel},
        {"wheel outside", WM_MOUSEWHEEL, outside, true, A::kNone},
        {"wheel on a bar in the selection", WM_MOUSEWHEEL, control, true, A::kNone},
        {"left press on the page", WM_LBUTTONDOWN, page, true, A::kToggleAutoScroll},
        {"left press outside", WM_LBUTTONDOWN, outside, false, A::kNone},
        {"left press on the tool box in the selection", WM_LBUTTONDOWN, control, false, A::kNone},
        {"left press on a bar outside", WM_LBUTTONDOWN, bar, false, A::kNone},
        {"left release on the page", WM_LBUTTONUP, page, false, A::kNone},
        {"move on the page", WM_MOUSEMOVE, page, false, A::kNone},
        {"double click on the page", WM_LBUTTONDBLCLK, page, true, A::kNone},
        {"right press on the page", WM_RBUTTONDOWN, page, true, A::kNone},
        {"right release on the page", WM_RBUTTONUP, page, true, A::kNone},
        {"right double click on the page", WM_RBUTTONDBLCLK, page, true, A::kNone},
        {"middle press on the page", WM_MBUTTONDOWN, page, true, A::kNone},
        {"middle release on the page", WM_MBUTTONUP, page, true, A::kNone},
        {"middle double click on the page", WM_MBUTTONDBLCLK, page, true, A::kNone},
        {"right press outside", WM_RBUTTONDOWN, outside, false, A::kNone},
        {"right press on the preview in the selection", WM_RBUTTONDOWN, control, false, A::kNone},
        {"horizontal wheel on the page", WM_MOUSEHWHEEL, page, false, A::kNone},
        {"side button on the page", WM_XBUTTONDOWN, page, false, A::kNone},
    };
    for (const Case& c : cases) {
        const HookDecision decision = DecideHookMessage(c.message, c.where);
        // Checked apart from the action, because a message can be swallowed with nothing done for
        // it, as the wheel outside the selection is.
        EXPECT_EQ(decision.swallow, c.swallow) << c.what;
        EXPECT_EQ(decision.action, c.action) << c.what;
    }
}

TEST(LiveCaptureRules, WheelTurnsAndTheirNotches) {
    struct Case {
        DWORD mouseData;
        int turn;
        int stitchDirection;
        WPARAM notch;
    };
    const Case cases[] = {
        {0x00780000u, 1, -1, 0x00780000u},   // away from the user: the page scrolls up
        {0xFF880000u, -1, 1, 0xFF880000u},   // towards the user: the page scrolls down, rows come at the bottom
        {0x00010000u, 1, -1, 0x00780000u},   // a fine wheel's small delta is one notch
        {0xFFFF0000u, -1, 1, 0xFF880000u},
        {0x0000FFFFu, -1, 1, 0xFF880000u},   // only the high word counts
    };
    for (const Case& c : cases) {
        // The high word is read as a signed 16-bit delta: 0xFF88 is 65416 - 65536 = -120, a turn
        // of -1. The last row has a high word of 0, which also gives -1, so only a positive delta
        // gives 1.
        const int turn = WheelTurn(c.mouseData);
        EXPECT_EQ(turn, c.turn) << std::hex << c.mouseData;
        EXPECT_EQ(StitchDirectionOfTurn(turn), c.stitchDirection) << std::hex << c.mouseData;
        // The notch is built from the turn alone, so the size of the delta is lost: a delta of 1
        // gives turn 1 and comes back as 0x0078, which is 120.
        EXPECT_EQ(WheelWParam(turn), c.notch) << std::hex << c.mouseData;
    }
    EXPECT_EQ(WheelLParam(POINT{300, 200}), static_cast<LPARAM>(MAKELPARAM(300, 200)));
    // Monitors left of and above the primary one have negative coordinates.
    const LPARAM negative = WheelLParam(POINT{-1280, -5});
    // LOWORD yields an unsigned value, here 64256 for -1280, so the cast to short is needed to get
    // the sign back.
    EXPECT_EQ(static_cast<short>(LOWORD(negative)), -1280);
    EXPECT_EQ(static_cast<short>(HIWORD(negative)), -5);
}

TEST(LiveCaptureRules, StitchReactions) {
    struct Case {
        int type;
        int cause;
        int delay;
        bool showImage;
        UINT retryMs;
        const wchar_t* notice;
        bool endNotice;  // shown once per capture
    };
    // A retry waits for its own delay only if that is positive: 120 stays 120, while 0 and -5
    // become 250. The cause matters only for a missed step, where it picks the notice text.
    const Case cases[] = {
        {StitchResult::kRowsAdded, StitchResult::kLostTrack, 0, true, 0, nullptr, false},
        {StitchResult::kRetry, StitchResult::kLostTrack, 120, false, 120, nullptr, false},
        {StitchResult::kRetry, StitchResult::kLostTrack, 0, false, 250, nullptr, false},
        {StitchResult::kRetry, StitchResult::kLostTrack, -5, false, 250, nullptr, false},
        {StitchResult::kNothingNew, StitchResult::kLostTrack, 0, false, 0, nullptr, false},
        {StitchResult::kMissed, StitchResult::kLostTrack, 0, true, 0, L"长图拼接不上，请放慢滚动速度", false},
        {StitchResult::kMissed, StitchResult::kAlikeRows, 0, true, 0, L"页面内容重复，看不出滚动了多少，这段没有拼接", false},
        {StitchResult::kBottomReached, StitchResult::kLostTrack, 0, false, 0, L"已滚动到页面底部，长图拼接完成", true},
        {StitchResult::kTopReached, StitchResult::kLostTrack, 0, false, 0, L"已滚动到页面顶部，长图拼接完成", true},
        {StitchResult::kTooLarge, StitchResult::kLostTrack, 0, false, 0, L"长图长度已达上限", true},
        {StitchResult::kNotStarted, StitchResult::kLostTrack, 0, false, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        StitchResult result;
        result.type = c.type;
        result.cause = c.cause;
        result.delay = c.delay;
        // Starts false for each row; a flag left true by an earlier end result would suppress the
        // notices of the later ones.
        bool noticeShown = false;
        const StitchReaction reaction = ReactToStitch(result, &noticeShown);
        EXPECT_EQ(reaction.showImage, c.showImage) << c.type;
        EXPECT_EQ(reaction.retryMs, c.retryMs) << c.type;
        // Compared as strings, since comparing the pointers would compare addresses. A null notice
        // is turned into an empty string first, because std::wstring must not be built from null.
        EXPECT_EQ(reaction.notice == nullptr ? std::wstring() : reaction.notice,
                  c.notice == nullptr ? std::wstring() : c.notice)
            << c.type;
        // Only the bottom, top and too-large results set the flag. A missed step has a notice too
        // but leaves it false.
        EXPECT_EQ(noticeShown, c.endNotice) << c.type;
    }
}

// One flag is carried through all the calls, as over a single capture.
TEST(LiveCaptureRules, OnlyTheFirstEndNoticeIsShown) {
    bool noticeShown = false;
    StitchResult bottom;
    bottom.type = StitchResult::kBottomReached;
    EXPECT_NE(ReactToStitch(bottom, &noticeShown).notice, nullptr);
    EXPECT_EQ(ReactToStitch(bottom, &noticeShown).notice, nullptr);
    StitchResult tooLarge;
    tooLarge.type = StitchResult::kTooLarge;
    // The flag is not kept per kind of ending: the notice for the bottom also silences the one for
    // the length limit.
    EXPECT_EQ(ReactToStitch(tooLarge, &noticeShown).notice, nullptr);
    // Rows still come on and show after the notice.
    StitchResult rows;
    rows.type = StitchResult::kRowsAdded;
    EXPECT_TRUE(ReactToStitch(rows, &noticeShown).showImage);
    // Steps that match nothing are told every time.
    StitchResult missed;
    missed.type = StitchResult::kMissed;
    // The flag is already true here, which shows that it holds back end notices only.
    EXPECT_NE(ReactToStitch(missed, &noticeShown).notice, nullptr);
    EXPECT_NE(ReactToStitch(missed, &noticeShown).notice, nullptr);
}

// Unlike the hook's rule for the page, the left release is dropped here along with its press. On a
// bar the same messages go through, and moves, wheel turns and keys are not dropped even off the
// bars.
TEST(LiveCaptureRules, LiveModesDropButtonsOffTheBars) {
    struct Case {
        UINT message;
        bool onBar;
        bool dropped;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, false, true},  {WM_LBUTTONUP, false, true},    {WM_LBUTTONDBLCLK, false, true},
        {WM_RBUTTONDOWN, false, true},  {WM_RBUTTONUP, false, true},    {WM_RBUTTONDBLCLK, false, true},
        {WM_LBUTTONDOWN, true, false},  {WM_LBUTTONUP, true, false},    {WM_RBUTTONUP, true, false},
        {WM_MOUSEMOVE, false, false},   {WM_MOUSEWHEEL, false, false},  {WM_KEYDOWN, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DropsButtonInLiveMode(c.message, c.onBar), c.dropped) << std::hex << c.message << " " << c.onBar;
    }
}

// Both arguments are seconds, shown as minutes and seconds padded to two digits: 67 is 1 * 60 + 7,
// so 01:07. The elapsed time may equal the limit.
TEST(LiveCaptureRules, RecordingClock) {
    EXPECT_EQ(FormatRecordingClock(0, 300), L"● 录制中 00:00 / 05:00");
    EXPECT_EQ(FormatRecordingClock(7, 300), L"● 录制中 00:07 / 05:00");
    EXPECT_EQ(FormatRecordingClock(67, 300), L"● 录制中 01:07 / 05:00");
    EXPECT_EQ(FormatRecordingClock(300, 300), L"● 录制中 05:00 / 05:00");
}

}  // namespace
