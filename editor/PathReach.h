#pragma once
// File-system work that may hang stays off the user-interface thread. A
// share that does not answer, or a drive that is spinning up or was pulled
// out, can keep a single call busy for many seconds; only local fixed
// drives answer quickly enough to be asked from the window's thread.
//
//   std::vector<std::function<Facts()>> jobs = ...;     // one per volume
//   auto answers = RunAllWithin(std::move(jobs), 150);  // empty: no answer in time
//
// Jobs must own everything they touch: a job that misses the time finishes
// on its own thread later, and its answer is dropped.
#include <windows.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Which paths lie on local fixed drives. Asking the system for a drive's
// type is not free, so each drive letter is asked once per object: keep one
// for one listing, not for the program's life (drives come and go).
class LocalDrives {
public:
    // True for a path on a drive letter whose drive is fixed (or a RAM
    // disk); false for shares (\\server\share, \\?\UNC\...), device paths,
    // removable, optical and network drives, and relative paths.
    bool IsLocalFixed(const std::wstring& path);

private:
    std::map<wchar_t, bool> fixed_;  // by lower-case drive letter
};

// The volume a path lies on, lower-cased: "c:" or "\\server\share"; paths
// on one volume are asked one after another by one worker.
std::wstring VolumeOf(const std::wstring& path);

// Each job on a thread of its own; waits until all have answered or
// `budgetMs` has passed, and answers in the jobs' order.
template <typename Result>
std::vector<std::optional<Result>> RunAllWithin(std::vector<std::function<Result()>> jobs, DWORD budgetMs) {
    struct Shared {
        std::mutex lock;
        std::condition_variable answered;
        std::vector<std::optional<Result>> answers;
        size_t pending = 0;
    };
    auto shared = std::make_shared<Shared>();
    shared->answers.resize(jobs.size());
    shared->pending = jobs.size();
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::thread([shared, i, job = std::move(jobs[i])] {
            std::optional<Result> answer;
            try {
                answer = job();
            } catch (...) {
                // A failed job answers like one that never answered.
            }
            std::lock_guard<std::mutex> guard(shared->lock);
            shared->answers[i] = std::move(answer);
            --shared->pending;
            shared->answered.notify_all();
        }).detach();
    }
    std::unique_lock<std::mutex> guard(shared->lock);
    shared->answered.wait_for(guard, std::chrono::milliseconds(budgetMs), [&] { return shared->pending == 0; });
    std::vector<std::optional<Result>> answers = shared->answers;
    return answers;
}
