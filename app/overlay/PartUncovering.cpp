/*
 * Judges each poll by the share of telling pixels near the part's colour, and counts clean polls
 * in a row; one that shows the part restarts the count.
 */
#include "app/overlay/PartUncovering.h"

#include <cstddef>
#include <cstdlib>

namespace {

// A screen of fewer colours than the part's shows them a little off.
constexpr int kColourTolerance = 8;

bool IsNear(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        // Channel values 100 and 108 are near, 100 and 109 are not.
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            kColourTolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool StillShowsPart(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& below, const uint32_t* polled) {
    size_t telling = 0, stillOurs = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        if ((ours[i] >> 24) == 0 || (!below.empty() && IsNear(ours[i], below[i]))) continue;
        ++telling;
        if (IsNear(ours[i], polled[i])) ++stillOurs;
    }
    // Of 200 telling pixels, 2 are clean and 3 are not; with none, 0 > 0 is false: clean.
    return stillOurs * 100 > telling;
}

bool PartUncovering::Poll(const uint32_t* polled) {
    cleanPolls_ = StillShowsPart(ours_, below_, polled) ? 0 : cleanPolls_ + 1;
    return IsUncovered();
}
