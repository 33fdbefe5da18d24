#pragma once
// Work run on a thread of its own from the moment it is made. Its result
// can be taken as soon as the work returns, before the thread has ended:
// a thread's end runs the platform's detach notifications, which whoever
// waits for the result need not wait for. The thread is joined when the
// object goes.
#include <future>
#include <thread>
#include <utility>

template <typename Result>
class BackgroundWork {
public:
    template <typename Work>
    explicit BackgroundWork(Work work) {
        std::packaged_task<Result()> task(std::move(work));
        result_ = task.get_future();
        worker_ = std::thread(std::move(task));
    }
    ~BackgroundWork() { worker_.join(); }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    bool IsTaken() const { return !result_.valid(); }
    // Waits for the work to return: its result, taken once.
    Result Take() { return result_.get(); }

private:
    std::future<Result> result_;
    std::thread worker_;
};
