/*
 * Filters one PNG row by writing each byte's difference from a prediction, and scores the result.
 * The exported function picks a predictor by filter number and passes it to one template, so the
 * five filters share the loops, the edge handling and the score.
 */
#include "app/shell/PngRowFilter.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Ties go to left, then up, the order a decoder repeats. With left 10, up 20 and upLeft 12 the
// estimate is 18, at distances 8, 2 and 6, so up is returned.
uint8_t Paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<uint8_t>(left);
    return static_cast<uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Predicts each byte from its neighbours (left, the byte above, above-left,
// `step` bytes apart; 0 outside the image).
template <typename Predict>
uint64_t ApplyFilter(uint8_t filter, const uint8_t* row, const uint8_t* above, size_t length, size_t step,
                     uint8_t* out, Predict predict) {
    *out++ = filter;
    uint64_t spread = 0;
    auto put = [&](size_t i, int predicted) {
        // The difference wraps modulo 256: a byte of 3 predicted as 5 is stored as 254, which read
        // as signed is -2 and adds 2 to the spread.
        out[i] = static_cast<uint8_t>(row[i] - predicted);
        spread += static_cast<uint64_t>(std::abs(static_cast<int8_t>(out[i])));
    };
    const size_t firstPixel = std::min(length, step);
    for (size_t i = 0; i < firstPixel; ++i) put(i, predict(0, above[i], 0));
    for (size_t i = step; i < length; ++i) put(i, predict(row[i - step], above[i], above[i - step]));
    return spread;
}

}  // namespace

uint64_t PngApplyFilter(int filter, const uint8_t* row, const uint8_t* above, size_t length, size_t step,
                        uint8_t* out) {
    switch (filter) {
        case 1: return ApplyFilter(1, row, above, length, step, out, [](int left, int, int) { return left; });
        case 2: return ApplyFilter(2, row, above, length, step, out, [](int, int up, int) { return up; });
        case 3:
            return ApplyFilter(3, row, above, length, step, out, [](int left, int up, int) { return (left + up) / 2; });
        case 4: return ApplyFilter(4, row, above, length, step, out, Paeth);
        default: return ApplyFilter(0, row, above, length, step, out, [](int, int, int) { return 0; });
    }
}
