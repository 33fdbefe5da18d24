#pragma once
// Frames rendered in order on a thread of their own, a few ahead of the one
// the caller is working on: while one frame is encoded the next ones are
// rendered.
//
//   FramesRenderedAhead frames(first, last, render);   // render(index, rgb) -> false on failure
//   while (const std::vector<std::uint8_t>* rgb = frames.Next()) encode(*rgb);
//
// The render function runs on that thread alone until Stop (or the object
// goes), so whatever it touches is the caller's again only after that.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FramesRenderedAhead {
public:
    using RenderFunction = std::function<bool(int index, std::vector<std::uint8_t>& rgb)>;

    FramesRenderedAhead(int first, int last, RenderFunction render);
    ~FramesRenderedAhead();
    FramesRenderedAhead(const FramesRenderedAhead&) = delete;
    FramesRenderedAhead& operator=(const FramesRenderedAhead&) = delete;

    // The next frame's pixels, valid until the next call; null after the
    // last frame and from a frame that failed to render on.
    const std::vector<std::uint8_t>* Next();
    // Lets the frame being rendered finish and ends the thread.
    void Stop();

private:
    static constexpr int kBuffers = 3;   // the frame in use and two ahead

    void Run();

    const int first_;
    const int count_;
    const RenderFunction render_;
    std::vector<std::uint8_t> buffers_[kBuffers];   // frame n in buffers_[n % kBuffers]
    std::mutex lock_;
    std::condition_variable changed_;
    int rendered_ = 0;   // frames rendered
    int taken_ = 0;      // frames handed out; the last of them is still in use
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;   // last: starts once the rest is ready
};
