#pragma once
// The best of several timed runs, which is the figure least disturbed by
// whatever else the machine is doing.
#include <algorithm>
#include <chrono>

namespace QelixTest {

template <typename Work>
double BestMilliseconds(int rounds, Work work) {
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

}  // namespace QelixTest
