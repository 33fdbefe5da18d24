#pragma once
// A fresh bitmap's pages mapped on a worker thread while the caller's
// decoder writes its pixels: each page's first write is a fault the system
// takes its time over (thousands for a screen-sized picture), which the
// decoder would otherwise wait on one after another. The worker only adds
// nothing to one word of each page, so the decoder's pixels stay as written.
#include <cstddef>
#include <cstdint>

namespace Threads {
class WorkerThreads;
}

class PagesMappedAhead {
public:
    // Without a worker to spare the pages are left to the decoder.
    PagesMappedAhead(void* memory, size_t size);
    // Waits for the worker, which is done long before a decoder is.
    ~PagesMappedAhead();
    PagesMappedAhead(const PagesMappedAhead&) = delete;
    PagesMappedAhead& operator=(const PagesMappedAhead&) = delete;

private:
    Threads::WorkerThreads* workers_;
    std::uint64_t ticket_ = 0;
};
