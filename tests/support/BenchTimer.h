#pragma once
// The best of several timed runs, which is the figure least disturbed by
// whatever else the machine is doing.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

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

// The processor time the whole process has used so far, user and kernel.
inline double ProcessCpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ticks = [](const FILETIME& time) {
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

}  // namespace QelixTest
