#include "app/capture/RecordingTimeline.h"

#include <algorithm>

RecordingTimeline::RecordingTimeline(int delayHundredths, uint64_t start, int limitSeconds)
    : interval_(static_cast<uint64_t>(delayHundredths) * 10),
      limit_(limitSeconds > 0 ? static_cast<uint64_t>(limitSeconds) * 1000 : 0),
      first_(start),
      due_(start),
      end_(start) {}

// The time a grab or the end at `now` stands for.
uint64_t RecordingTimeline::Stamp(uint64_t now) const { return now < due_ + interval_ ? due_ : now; }

// A grab that started before the limit may take its pixels after it: the
// frame stands for the limit, where the recording ends.
int RecordingTimeline::Mark(uint64_t now) {
    const uint64_t stamp = Stamp(now);
    return MarkAt(limit_ > 0 && marked_ ? std::min(stamp, first_ + limit_) : stamp);
}

int RecordingTimeline::MarkAt(uint64_t stamp) {
    due_ = stamp + interval_;
    end_ = due_;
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

bool RecordingTimeline::LimitReached(uint64_t now) const {
    return limit_ > 0 && marked_ && (end_ - first_ >= limit_ || now >= first_ + limit_);
}

// A recording at its limit ends there, however late the end comes: the
// screen after it is not part of the recording. One that ends because its
// limit's time has come lasts until then, though no grab came in between.
int RecordingTimeline::End(uint64_t now) {
    uint64_t stamp = Stamp(now);
    if (limit_ > 0 && marked_) {
        stamp = std::min(stamp, std::max(first_ + limit_, due_));
        if (now >= first_ + limit_) stamp = std::max(stamp, first_ + limit_);
    }
    const int delay = MarkAt(stamp);
    end_ = stamp;
    return delay;
}

int RecordingTimeline::ElapsedSeconds() const { return static_cast<int>((end_ - first_) / 1000); }
