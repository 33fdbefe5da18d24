#include "app/capture/RecordingTimeline.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Grabs at the given times (ms after the first was due), then the end of the
// recording: the delays of the frames, and the seconds counted after each
// grab.
TEST(RecordingTimeline, FramesLastUntilTheNextGrabAndAddUpToTheTimeRecorded) {
    struct Case {
        const char* what;
        int delay;  // hundredths
        std::vector<uint64_t> grabs;
        uint64_t end;
        std::vector<int> delays;
    };
    const Case cases[] = {
        {"grabs that keep up, a little late each", 7, {0, 73, 148, 215}, 250, {7, 7, 7, 7}},
        {"stopped while waiting for the next grab", 10, {0, 100, 200}, 205, {10, 10, 10}},
        {"a large screen, every grab slow", 7, {0, 365, 1245, 1610}, 2100, {37, 88, 36, 49}},
        {"half hundredths carried on", 4, {0, 85, 170, 255}, 340, {9, 8, 9, 8}},
        {"one slow grab, then on time again", 10, {0, 100, 350, 452}, 480, {10, 25, 10, 10}},
        {"late, but before the next was due", 10, {0, 190, 210}, 290, {10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t start = 5000;
        RecordingTimeline timeline(c.delay, start);
        std::vector<int> delays;
        for (uint64_t grab : c.grabs) {
            EXPECT_LE(timeline.NextDue(), start + grab);
            const int delay = timeline.Mark(start + grab);
            if (grab == 0) {
                EXPECT_EQ(delay, 0);
            } else {
                delays.push_back(delay);
            }
        }
        delays.push_back(timeline.Mark(start + c.end));
        EXPECT_EQ(delays, c.delays);
    }
}

TEST(RecordingTimeline, SecondsCountTheFramesWhileOnTimeAndTheClockWhenLate) {
    RecordingTimeline onTime(7, 0);
    for (int frame = 0; frame < 15; ++frame) {
        onTime.Mark(frame * 70);
        EXPECT_EQ(onTime.ElapsedSeconds(), frame == 14 ? 1 : 0) << frame;
    }
    RecordingTimeline slow(7, 0);
    slow.Mark(0);
    slow.Mark(880);
    EXPECT_EQ(slow.ElapsedSeconds(), 0);
    slow.Mark(1760);
    EXPECT_EQ(slow.ElapsedSeconds(), 1);
    slow.Mark(2930);
    EXPECT_EQ(slow.ElapsedSeconds(), 3);  // 2.93 s and the last frame's 0.07 s
}

TEST(RecordingTimeline, AFrameHoldsAtMostWhatItsDelayCanSayAndTheRestCarriesOn) {
    RecordingTimeline timeline(10, 0);
    timeline.Mark(0);
    EXPECT_EQ(timeline.Mark(700000), 65535);
    EXPECT_EQ(timeline.Mark(700100), 4475);
}

}  // namespace
