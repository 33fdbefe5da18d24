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
#include <cstdint>

class RecordingTimeline {
public:
    // The first grab is due at `start` (milliseconds).
    RecordingTimeline(int delayHundredths, uint64_t start);

    uint64_t NextDue() const { return due_; }
    // A grab, or the end of the recording, at `now`: the delay of the frame
    // before it in hundredths of a second (0 for the first grab).
    int Mark(uint64_t now);
    // Whole seconds the recording would last if it ended now, its last
    // frame shown for the nominal delay.
    int ElapsedSeconds() const;

private:
    static constexpr uint64_t kMaxDelay = 65535;  // what a frame can hold

    uint64_t interval_;
    uint64_t first_;
    uint64_t due_;
    uint64_t last_;
    bool marked_ = false;
    uint64_t hundredthsGiven_ = 0;
};
