// The export's frames rendered ahead on a thread of their own: each handed
// out in order and whole, even while the thread renders the next ones into
// its other buffers, and none after one that failed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/FramesRenderedAhead.h"

namespace {

// Frame n as its pixels: n + 1 bytes, each n.
std::vector<std::uint8_t> FrameBytes(int index) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(index) + 1, static_cast<std::uint8_t>(index));
}

TEST(FramesRenderedAhead, HandsOutEachFrameInOrderUntilOneFails) {
    struct Case {
        int first;
        int last;
        int failing;   // the frame whose rendering fails, or -1
        std::vector<int> handedOut;
    };
    const Case cases[] = {
        {3, 9, -1, {3, 4, 5, 6, 7, 8, 9}},
        {5, 5, -1, {5}},
        {2, 8, 6, {2, 3, 4, 5}},
        {2, 8, 2, {}},
        {4, 3, -1, {}},
    };
    for (const Case& c : cases) {
        std::mutex lock;
        std::vector<int> rendered;
        FramesRenderedAhead frames(c.first, c.last, [&](int index, std::vector<std::uint8_t>& rgb) {
            std::lock_guard<std::mutex> guard(lock);
            rendered.push_back(index);
            rgb = FrameBytes(index);
            return index != c.failing;
        });
        std::vector<int> handedOut;
        while (const std::vector<std::uint8_t>* rgb = frames.Next()) {
            const int index = c.first + static_cast<int>(handedOut.size());
            // The thread has time to render ahead while this frame is in use.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(*rgb, FrameBytes(index)) << c.first << ".." << c.last << ", frame " << index;
            handedOut.push_back(index);
        }
        EXPECT_EQ(handedOut, c.handedOut) << c.first << ".." << c.last;
        EXPECT_EQ(frames.Next(), nullptr);
        frames.Stop();
        if (c.failing >= 0) {
            EXPECT_EQ(rendered.back(), c.failing) << "nothing is rendered after a failure";
        }
    }
}

}  // namespace
