#include "libs/threads/WorkerThreads.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

namespace Threads {

namespace {

constexpr int kMostShared = 8;
// The work of one open or save keeps its threads; a program at rest lets
// them go after this long.
constexpr std::chrono::milliseconds kSharedRest(2000);

}  // namespace

WorkerThreads* WorkerThreads::Shared() {
    static const std::unique_ptr<WorkerThreads> workers = []() -> std::unique_ptr<WorkerThreads> {
        try {
            return std::make_unique<WorkerThreads>(
                std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostShared), kSharedRest);
        } catch (const std::system_error&) {
            return nullptr;
        }
    }();
    return workers.get();
}

WorkerThreads::WorkerThreads(int count, std::chrono::milliseconds rest)
    : rest_(rest), atRest_(static_cast<size_t>(count), false), free_(static_cast<size_t>(count)) {
    threads_.reserve(static_cast<size_t>(count));
    try {
        for (int i = 0; i < count; ++i) threads_.emplace_back([this, i] { Run(i); });
    } catch (...) {
        End();   // the threads made so far
        throw;
    }
}

WorkerThreads::~WorkerThreads() {
    End();
}

void WorkerThreads::End() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        ending_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

void WorkerThreads::Wake() {
    std::lock_guard<std::mutex> guard(lock_);
    while (WakeOneAtRest()) continue;
}

// Under the lock. False when no thread is at rest, or none could start.
bool WorkerThreads::WakeOneAtRest() {
    const auto atRest = std::find(atRest_.begin(), atRest_.end(), true);
    if (atRest == atRest_.end()) return false;
    const int thread = static_cast<int>(atRest - atRest_.begin());
    // It ended its run holding the lock, which it no longer needs.
    if (threads_[thread].joinable()) threads_[thread].join();
    try {
        threads_[thread] = std::thread([this, thread] { Run(thread); });
    } catch (const std::system_error&) {
        return false;   // its tasks go to the first thread, which never rests
    }
    *atRest = false;
    ++free_;
    return true;
}

std::uint64_t WorkerThreads::Start(std::function<void(int thread)> task) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        ticket = nextTicket_++;
        waiting_.emplace_back(ticket, std::move(task));
        if (waiting_.size() > free_) WakeOneAtRest();
    }
    changed_.notify_all();
    return ticket;
}

bool WorkerThreads::IsDone(std::uint64_t ticket) {
    std::lock_guard<std::mutex> guard(lock_);
    return done_.count(ticket) != 0;
}

void WorkerThreads::Wait(std::uint64_t ticket) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [&] { return done_.count(ticket) != 0; });
    done_.erase(ticket);
}

void WorkerThreads::Run(int thread) {
    std::unique_lock<std::mutex> guard(lock_);
    while (WaitForTask(guard, thread)) {
        auto [ticket, task] = std::move(waiting_.front());
        waiting_.pop_front();
        --free_;
        guard.unlock();
        task(thread);
        guard.lock();
        ++free_;
        done_.insert(ticket);
        changed_.notify_all();
    }
    --free_;
}

// True with a task waiting; false once the threads end, or once this one
// has rested long enough (the first never does).
bool WorkerThreads::WaitForTask(std::unique_lock<std::mutex>& guard, int thread) {
    const auto hasWork = [this] { return ending_ || !waiting_.empty(); };
    if (thread == 0 || rest_.count() == 0) {
        changed_.wait(guard, hasWork);
    } else if (!changed_.wait_for(guard, rest_, hasWork)) {
        atRest_[thread] = true;
    }
    return !waiting_.empty();
}

}  // namespace Threads
