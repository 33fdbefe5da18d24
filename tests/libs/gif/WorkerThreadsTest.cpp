#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "libs/threads/WorkerThreads.h"

namespace {

using std::chrono::milliseconds;

struct ThreadHandle {
    HANDLE handle = nullptr;
    ThreadHandle() = default;
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;
    ~ThreadHandle() {
        if (handle != nullptr) CloseHandle(handle);
    }
};

// What a round of tasks that each wait for all the others saw: whether they
// ran side by side, and each thread number with the thread that had it.
struct SideBySide {
    bool together = true;
    std::map<int, ThreadHandle> threads;
};

void RunSideBySide(Threads::WorkerThreads& workers, int count, SideBySide& round) {
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    std::vector<std::uint64_t> tickets;
    for (int task = 0; task < count; ++task) {
        tickets.push_back(workers.Start([&](int thread) {
            std::unique_lock<std::mutex> guard(lock);
            HANDLE& handle = round.threads[thread].handle;
            if (handle == nullptr) {
                DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle, SYNCHRONIZE,
                                FALSE, 0);
            }
            ++started;
            changed.notify_all();
            if (!changed.wait_for(guard, milliseconds(2000), [&] { return started == count; })) round.together = false;
        }));
    }
    for (std::uint64_t ticket : tickets) workers.Wait(ticket);
}

bool Ends(const ThreadHandle& thread, DWORD withinMs) { return WaitForSingleObject(thread.handle, withinMs) == WAIT_OBJECT_0; }

}  // namespace

// Threads that hold memory while nothing is asked of them: with a rest,
// all but the first end, and tasks that need them all start them again.
TEST(WorkerThreads, ThreadsAtRestEndAndStartAgainForWork) {
    constexpr int kCount = 4;
    struct Case {
        milliseconds rest;
        bool othersEnd;
    };
    for (const Case& c : {Case{milliseconds(50), true}, Case{milliseconds(0), false}}) {
        SCOPED_TRACE(c.rest.count());
        Threads::WorkerThreads workers(kCount, c.rest);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            SideBySide ran;
            RunSideBySide(workers, kCount, ran);
            ASSERT_TRUE(ran.together);
            ASSERT_EQ(ran.threads.size(), static_cast<size_t>(kCount));
            if (!c.othersEnd) Sleep(200);  // four times the other case's rest
            for (int number = 1; number < kCount; ++number) {
                EXPECT_EQ(Ends(ran.threads[number], c.othersEnd ? 5000 : 0), c.othersEnd) << number;
            }
            EXPECT_FALSE(Ends(ran.threads[0], 0));
        }
    }
}
