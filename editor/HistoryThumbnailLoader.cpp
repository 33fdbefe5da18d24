/*
 * Decodes pictures one at a time on a single background thread and hands the scaled bitmaps back
 * through a list that the window empties. Request queues a job and starts the thread on first use.
 * The thread loads the job with the lock released, adds the result to the finished list and posts
 * the notification, after which TakeFinished collects it. One mutex guards the queue, the results,
 * the generation counter and the notify target.
 */
#include "editor/HistoryThumbnailLoader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "editor/HistoryStore.h"

struct HistoryThumbnailLoader::Shared {
    struct Job {
        std::wstring path;
        SIZE box;
        unsigned generation;
    };

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<HistoryThumbnail> finished;
    unsigned generation = 0;  // raised by Clear: older jobs' results are dropped
    bool stopping = false;
    HWND window = nullptr;
    UINT message = 0;

    static void Work(std::shared_ptr<Shared> shared) {
        std::unique_lock<std::mutex> guard(shared->lock);
        for (;;) {
            // The condition is tested under the lock before sleeping, so a job queued while the
            // thread was loading is not missed.
            shared->wake.wait(guard, [&] { return shared->stopping || !shared->jobs.empty(); });
            if (shared->stopping) return;
            Job job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
            // The lock is open during the load so that Request, Clear and TakeFinished need not
            // wait for a decoder. Hence stopping and generation are read again once it is retaken.
            guard.unlock();
            std::unique_ptr<Gdiplus::Bitmap> bitmap = LoadFitted(job.path, job.box);
            guard.lock();
            if (shared->stopping) return;
            // Clear empties the queue but cannot reach the job being loaded. If it raises
            // generation from 3 to 4 meanwhile, the job stamped 3 ends here without a result or a
            // message.
            if (job.generation != shared->generation) continue;
            shared->finished.push_back(HistoryThumbnail{std::move(job.path), std::move(bitmap)});
            if (shared->window != nullptr) PostMessageW(shared->window, shared->message, 0, 0);
        }
    }
};

HistoryThumbnailLoader::HistoryThumbnailLoader() : shared_(std::make_shared<Shared>()) {}

HistoryThumbnailLoader::~HistoryThumbnailLoader() {
    {
        // The inner block releases the lock before the join; the worker needs it to see stopping
        // and return.
        std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->stopping = true;
        shared_->jobs.clear();
        shared_->finished.clear();
        shared_->wake.notify_all();
    }
    // A load under way ends before the window does, so no decoder is busy
    // when the program shuts GDI+ down.
    if (worker_.joinable()) worker_.join();
}

void HistoryThumbnailLoader::SetNotifyWindow(HWND window, UINT message) {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->window = window;
    shared_->message = message;
}

void HistoryThumbnailLoader::Request(const std::wstring& path, SIZE box) {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->jobs.push_back(Shared::Job{path, box, shared_->generation});
    if (!worker_.joinable()) worker_ = std::thread(Shared::Work, shared_);
    shared_->wake.notify_one();
}

void HistoryThumbnailLoader::Clear() {
    std::lock_guard<std::mutex> guard(shared_->lock);
    ++shared_->generation;
    shared_->jobs.clear();
    shared_->finished.clear();
}

std::vector<HistoryThumbnail> HistoryThumbnailLoader::TakeFinished() {
    std::lock_guard<std::mutex> guard(shared_->lock);
    // Moving the vector out leaves the shared one empty, so a result is handed out once.
    return std::move(shared_->finished);
}

SIZE HistoryThumbnailLoader::Fit(SIZE picture, SIZE box) {
    if (picture.cx <= 0 || picture.cy <= 0 || box.cx <= 0 || box.cy <= 0) return SIZE{0, 0};
    const long long width = picture.cx;
    const long long height = picture.cy;
    SIZE fitted = box;
    // Cross-multiplying compares the proportions without fractions, in 64 bits. For a 400 × 100
    // picture in a 200 × 200 box, 80000 is not below 20000, so the width fills the box and the
    // height becomes 100 * 200 / 400 = 50.
    if (width * box.cy < height * box.cx) {
        fitted.cx = static_cast<LONG>(width * box.cy / height);
    } else {
        fitted.cy = static_cast<LONG>(height * box.cx / width);
    }
    // Division rounds down: 1000 × 1 in a 100 × 100 box gives height 0, raised to 1 here.
    return SIZE{std::max<LONG>(1, fitted.cx), std::max<LONG>(1, fitted.cy)};
}

std::unique_ptr<Gdiplus::Bitmap> HistoryThumbnailLoader::LoadFitted(const std::wstring& path, SIZE box) {
    std::unique_ptr<Gdiplus::Bitmap> image = HistoryStore::LoadImage(path);
    if (!image) return nullptr;
    const SIZE size = Fit(SIZE{static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())}, box);
    if (size.cx <= 0) return nullptr;
    auto fitted = std::make_unique<Gdiplus::Bitmap>(size.cx, size.cy, PixelFormat32bppPARGB);
    if (fitted->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics graphics(fitted.get());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
    if (graphics.DrawImage(image.get(), 0, 0, size.cx, size.cy) != Gdiplus::Ok) return nullptr;
    return fitted;
}
