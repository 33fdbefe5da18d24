#pragma once
// When a recording grabs its frames and how long each frame is shown. Grabs
// are due one interval apart. A grab that comes before the next one falls
// due keeps to that schedule and its frame stands for its due time, so a
// recording whose grabs keep up is made of frames of the nominal delay. A
// grab later than that (a large screen takes longer than the interval to
// grab) stands for the time it really came, and the schedule starts again
// from it. Each frame is shown from its time until the next frame's; the
// delays are whole hundredths of a second, the part one leaves out carried
// into the next, so that they always add up to the time recorded.
//
// A recording with a time limit ends with the frame that reaches it, shown
// for the nominal delay; when no grab came before the limit's time, the
// last frame is shown until then.
#include <cstdint>

class RecordingTimeline {
public:
    // The first grab is due at `start` (milliseconds); a limit of 0 seconds
    // or less is none.
    RecordingTimeline(int delayHundredths, uint64_t start, int limitSeconds = 0);

    uint64_t NextDue() const { return due_; }
    // A grab whose pixels were taken at `now`: the delay of the frame
    // before it in hundredths of a second (0 for the first grab).
    int Mark(uint64_t now);
    // Whether the recording has reached its limit by `now`: no grab is to
    // follow.
    bool LimitReached(uint64_t now) const;
    // The end of the recording at `now`: the delay of its last frame.
    int End(uint64_t now);
    // Whole seconds the recording lasts: until it ended, or, while it runs,
    // if it ended now with its last frame shown for the nominal delay.
    int ElapsedSeconds() const;

private:
    static constexpr uint64_t kMaxDelay = 65535;  // what a frame can hold

    uint64_t Stamp(uint64_t now) const;
    int MarkAt(uint64_t stamp);

    uint64_t interval_;
    uint64_t limit_;   // milliseconds, 0 for none
    uint64_t first_;
    uint64_t due_;
    uint64_t end_;
    bool marked_ = false;
    uint64_t hundredthsGiven_ = 0;
};
