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

// A recording of one second driven as the recorder does: no grab once the
// limit is reached, then the end. It lasts from its first grab to the end
// of the frame that reached the limit, whatever came late.
TEST(RecordingTimeline, ALimitedRecordingEndsWithTheFrameThatReachesTheLimit) {
    struct Case {
        const char* what;
        std::vector<uint64_t> grabs;  // ms after the first was due; 0 first
        uint64_t end;                 // when the recorder ends it
        size_t framesGrabbed;
        uint64_t recordedMs;
    };
    auto every40 = [](uint64_t from, uint64_t to) {
        std::vector<uint64_t> times;
        for (uint64_t t = from; t <= to; t += 40) times.push_back(t);
        return times;
    };
    auto join = [](std::vector<uint64_t> a, const std::vector<uint64_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"on time", every40(0, 960), 975, 25, 1000},
        {"a late grab shifts the frames after it", join(every40(0, 400), every40(510, 990)), 1000, 24, 1030},
        {"the last frame encoded slowly", every40(0, 960), 1100, 25, 1000},
        {"the grab after the limit late", join(every40(0, 920), {1100}), 1100, 24, 1000},
        {"a late last grab, encoded slowly", join(every40(0, 880), {990}), 1250, 24, 1030},
        {"the wake for the next grab after the limit", join(every40(0, 400), every40(490, 930)), 1005, 23, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t start = 5000;
        RecordingTimeline timeline(4, start, 1);
        size_t grabbed = 0;
        int hundredths = 0;
        for (uint64_t grab : c.grabs) {
            if (timeline.LimitReached(start + grab)) break;
            hundredths += timeline.Mark(start + grab);
            ++grabbed;
        }
        EXPECT_TRUE(timeline.LimitReached(start + c.end));
        hundredths += timeline.End(start + c.end);
        EXPECT_EQ(grabbed, c.framesGrabbed);
        EXPECT_EQ(hundredths * 10, static_cast<int>(c.recordedMs));
        EXPECT_EQ(timeline.ElapsedSeconds(), 1);
    }
}

// The recorder asks for the limit before a grab and marks the grab when
// its pixels came: a grab that started before the limit and stalled past
// it stands for the limit, so the recording still lasts its second and a
// frame at most.
TEST(RecordingTimeline, AGrabWhosePixelsCameAfterTheLimitStandsForIt) {
    const uint64_t start = 5000;
    RecordingTimeline timeline(4, start, 1);
    int hundredths = 0;
    for (uint64_t grab = 0; grab <= 920; grab += 40) hundredths += timeline.Mark(start + grab);
    ASSERT_FALSE(timeline.LimitReached(start + 960));
    hundredths += timeline.Mark(start + 1100);
    EXPECT_TRUE(timeline.LimitReached(start + 1100));
    hundredths += timeline.End(start + 1110);
    EXPECT_EQ(hundredths * 10, 1040);
    EXPECT_EQ(timeline.ElapsedSeconds(), 1);
}

TEST(RecordingTimeline, AFrameHoldsAtMostWhatItsDelayCanSayAndTheRestCarriesOn) {
    RecordingTimeline timeline(10, 0);
    timeline.Mark(0);
    EXPECT_EQ(timeline.Mark(700000), 65535);
    EXPECT_EQ(timeline.Mark(700100), 4475);
}

}  // namespace
