/*
 * Passes frames from a rendering thread to one consumer through a ring of three buffers. The lock
 * guards the counters and flags, and every change to them wakes the other side, while the pixels
 * are written outside the lock.
 */
#include "editor/FramesRenderedAhead.h"

#include <utility>

FramesRenderedAhead::FramesRenderedAhead(int first, int last, RenderFunction render)
    : first_(first), count_(last >= first ? last - first + 1 : 0), render_(std::move(render)),
      thread_([this] { Run(); }) {}

FramesRenderedAhead::~FramesRenderedAhead() {
    Stop();
}

void FramesRenderedAhead::Stop() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

const std::vector<std::uint8_t>* FramesRenderedAhead::Next() {
    std::unique_lock<std::mutex> guard(lock_);
    const int frame = taken_;
    if (frame >= count_) return nullptr;
    changed_.wait(guard, [&] { return rendered_ > frame || failed_ || stopping_; });
    // Frames finished before a failure or a stop are still handed out; null comes only once the
    // wanted one is missing.
    if (rendered_ <= frame) return nullptr;
    ++taken_;
    changed_.notify_all();
    return &buffers_[frame % kBuffers];
}

void FramesRenderedAhead::Run() {
    for (int frame = 0; frame < count_; ++frame) {
        {
            // Its buffer must not hold the frame in use or one not yet taken.
            std::unique_lock<std::mutex> guard(lock_);
            // Frame 3 reuses buffer 0, so it waits until taken_ is 2: the caller then holds frame
            // 1.
            changed_.wait(guard, [&] { return stopping_ || frame <= taken_ + kBuffers - 2; });
            if (stopping_) return;
        }
        const bool rendered = render_(first_ + frame, buffers_[frame % kBuffers]);
        std::lock_guard<std::mutex> guard(lock_);
        if (rendered) {
            ++rendered_;
        } else {
            failed_ = true;
        }
        changed_.notify_all();
        if (!rendered) return;
    }
}
