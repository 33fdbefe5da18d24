#pragma once
// A grab of the selection a scrolling capture stitches.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <emmintrin.h>

// 32-bit pixels (blue, green, red, alpha), rows top-down, back to back.
struct StitchFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* Row(int row) const { return pixels.data() + static_cast<size_t>(row) * width * 4; }
    size_t RowBytes() const { return static_cast<size_t>(width) * 4; }
    bool SameShape(const StitchFrame& other) const { return width == other.width && height == other.height; }
};

// Pixels rows first .. end - 1, columns firstColumn .. endColumn - 1.
struct PixelBox {
    int firstRow = 0;
    int endRow = 0;
    int firstColumn = 0;
    int endColumn = 0;

    bool IsEmpty() const { return endRow <= firstRow || endColumn <= firstColumn; }
    bool Holds(int row, int column) const {
        return row >= firstRow && row < endRow && column >= firstColumn && column < endColumn;
    }
};

// Two pixels agree when none of their colours differs by more than a small
// tolerance; they are the same when their colours are (alpha is not
// compared: the screen leaves it undefined).
inline bool PixelsAgree(const uint8_t* a, const uint8_t* b) {
    constexpr int kTolerance = 8;
    auto within = [](uint8_t x, uint8_t y) { return static_cast<unsigned>(x - y + kTolerance) <= 2 * kTolerance; };
    return within(a[0], b[0]) && within(a[1], b[1]) && within(a[2], b[2]);
}

inline bool PixelsSame(const uint8_t* a, const uint8_t* b) {
    uint32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return ((x ^ y) & 0x00FFFFFFu) == 0;
}

// PixelsSame for four pixels at once (x86-64 has SSE2): all ones in the
// 32-bit lane of each pair that is the same.
inline __m128i FourPixelsSame(const uint8_t* a, const uint8_t* b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return _mm_cmpeq_epi32(_mm_and_si128(_mm_xor_si128(x, y), _mm_set1_epi32(0x00FFFFFF)), _mm_setzero_si128());
}
