#include "app/capture/StitchMatching.h"

namespace {

constexpr double kMaxBlockScore = 150.0;
constexpr double kMaxShiftScore = 100.0;
constexpr double kShiftGain = 0.9;

// Sum of squared differences over the even columns of `rows` rows, or some
// value not below `stopAt` once the sum reaches it. 64 bits: a wide window
// of very different rows exceeds 32 bits.
uint64_t RowDifference(const uint8_t* a, const uint8_t* b, int rows, int width, uint64_t stopAt) {
    uint64_t sum = 0;
    for (int row = 0; row < rows; ++row) {
        const uint8_t* p = a + static_cast<size_t>(row) * width;
        const uint8_t* q = b + static_cast<size_t>(row) * width;
        for (int column = 0; column < width; column += 2) {
            const int d = p[column] - q[column];
            sum += static_cast<uint64_t>(d * d);
        }
        if (sum >= stopAt) break;
    }
    return sum;
}

int EvenColumns(int width) {
    return (width + 1) / 2;
}

}  // namespace

void ToGreyRows(const StitchFrame& frame, int first, int count, std::vector<uint8_t>* grey) {
    grey->resize(static_cast<size_t>(count) * frame.width);
    uint8_t* target = grey->data();
    for (int row = first; row < first + count; ++row) {
        const uint8_t* pixel = frame.Row(row);
        for (int x = 0; x < frame.width; ++x, pixel += 4) {
            *target++ = static_cast<uint8_t>((299 * pixel[2] + 587 * pixel[1] + 114 * pixel[0]) / 1000);
        }
    }
}

RowMatch FindBestOffset(const uint8_t* x, int rows, const uint8_t* y, int window, int width) {
    RowMatch best;
    if (rows < window || width <= 0 || window <= 0) return best;
    // The divisor is the same for every offset, so the sums compare directly;
    // a candidate is abandoned once it can no longer be strictly better.
    uint64_t bestSum = UINT64_MAX;
    for (int offset = 0; offset <= rows - window; ++offset) {
        const uint64_t sum = RowDifference(x + static_cast<size_t>(offset) * width, y, window, width, bestSum);
        if (sum < bestSum) {
            bestSum = sum;
            best.offset = offset;
        }
    }
    best.score = static_cast<double>(bestSum) / (static_cast<double>(EvenColumns(width)) * window);
    return best;
}

bool IsBlockMatch(const RowMatch& match) {
    return match.offset > 0 && match.score <= kMaxBlockScore;
}

RowMatch FindOffsetFromBottom(const uint8_t* x, const uint8_t* y, int width, int window) {
    RowMatch result;
    if (window <= 1 || width <= 0) return result;
    double noShift = 0;
    RowMatch best;
    for (int shift = 0; shift < window; ++shift) {
        const int rows = window - shift;
        const uint64_t sum = RowDifference(x + static_cast<size_t>(shift) * width, y, rows, width, UINT64_MAX);
        const double score = static_cast<double>(sum) / (static_cast<double>(EvenColumns(width)) * rows);
        if (shift == 0) {
            noShift = score;
            best = {0, score};
        } else if (score < best.score) {
            best = {shift, score};
        }
    }
    result.score = best.score;
    if (best.offset > 0 && best.score < kShiftGain * noShift && best.score <= kMaxShiftScore) {
        result.offset = best.offset;
    }
    return result;
}

RowMatch FindOffsetFromTop(const uint8_t* x, const uint8_t* y, int width, int window) {
    // Y's content sitting lower than X's is X's content sitting lower than Y's
    // with the two exchanged: the squared difference is symmetric.
    return FindOffsetFromBottom(y, x, width, window);
}
