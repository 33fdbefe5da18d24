#include "libs/threads/WorkerThreads.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

namespace Threads {

namespace {

constexpr int kMostShared = 8;

}  // namespace

WorkerThreads* WorkerThreads::Shared() {
    static const std::unique_ptr<WorkerThreads> workers = []() -> std::unique_ptr<WorkerThreads> {
        try {
            return std::make_unique<WorkerThreads>(
                std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostShared));
        } catch (const std::system_error&) {
            return nullptr;
        }
    }();
    return workers.get();
}

WorkerThreads::WorkerThreads(int count) {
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
    for (std::thread& thread : threads_) thread.join();
}

std::uint64_t WorkerThreads::Start(std::function<void(int thread)> task) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        ticket = nextTicket_++;
        waiting_.emplace_back(ticket, std::move(task));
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
    for (;;) {
        changed_.wait(guard, [&] { return ending_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        auto [ticket, task] = std::move(waiting_.front());
        waiting_.pop_front();
        guard.unlock();
        task(thread);
        guard.lock();
        done_.insert(ticket);
        changed_.notify_all();
    }
}

}  // namespace Threads
