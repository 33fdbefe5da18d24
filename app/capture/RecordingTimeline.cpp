#include "app/capture/RecordingTimeline.h"

#include <algorithm>

RecordingTimeline::RecordingTimeline(int delayHundredths, uint64_t start)
    : interval_(static_cast<uint64_t>(delayHundredths) * 10), first_(start), due_(start), last_(start) {}

int RecordingTimeline::Mark(uint64_t now) {
    const uint64_t stamp = now < due_ + interval_ ? due_ : now;
    due_ = stamp + interval_;
    last_ = stamp;
    if (!marked_) {
        marked_ = true;
        first_ = stamp;
        return 0;
    }
    const uint64_t total = (stamp - first_ + 5) / 10;
    const uint64_t delay = std::min(total - hundredthsGiven_, kMaxDelay);
    hundredthsGiven_ += delay;
    return static_cast<int>(delay);
}

int RecordingTimeline::ElapsedSeconds() const { return static_cast<int>((last_ - first_ + interval_) / 1000); }
