#pragma once
// A few threads that run tasks handed to them, in any order, each on
// whichever thread is free. A task learns the number of the thread running
// it (0 .. count - 1), so each thread can keep tools of its own that need no
// locking. Each task gets a ticket by which its owner waits for it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace Threads {

class WorkerThreads {
public:
    // count >= 1. With a rest, every thread but the first ends once it has
    // had nothing to do for that long, and starts again when tasks come
    // that the running ones cannot take at once: a waiting thread holds
    // memory of its own (about a megabyte under Wine). The first stays, so
    // tasks run even when no other thread can start again.
    explicit WorkerThreads(int count, std::chrono::milliseconds rest = std::chrono::milliseconds(0));
    // Lets every task handed over run to its end, then ends the threads.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // One set for the whole program, started by the first call and kept
    // while it works: starting threads for each piece of work costs more
    // than a small piece. A thread a processor, at most eight; null when no
    // thread can start.
    static WorkerThreads* Shared();

    int GetCount() const { return static_cast<int>(threads_.size()); }
    // Starts every thread at rest, ahead of work known to come soon.
    void Wake();
    // The task must not throw.
    std::uint64_t Start(std::function<void(int thread)> task);
    bool IsDone(std::uint64_t ticket);
    // Waits until the task has run; each ticket may be waited for once.
    void Wait(std::uint64_t ticket);

private:
    void Run(int thread);
    bool WaitForTask(std::unique_lock<std::mutex>& guard, int thread);
    bool WakeOneAtRest();
    void End();

    const std::chrono::milliseconds rest_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::pair<std::uint64_t, std::function<void(int)>>> waiting_;
    std::set<std::uint64_t> done_;
    std::uint64_t nextTicket_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_;
    std::vector<bool> atRest_;   // the thread of that number has ended until work comes
    size_t free_ = 0;            // threads running and between tasks
};

}  // namespace Threads
