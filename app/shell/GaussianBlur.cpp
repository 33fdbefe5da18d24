/*
 * Blurs 32-bit pixels in place with a recursive filter, first along each row and then down each
 * column of that result. Each line is filtered forwards and backwards from a few earlier results,
 * so the work per pixel does not grow with sigma. All four channels are treated alike, alpha
 * included.
 */
#include "app/shell/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kChannels = 4;

// One line of interleaved channels, filtered forwards and then backwards.
// Before the start the forward pass sees the first input; after the end the
// backward pass sees the last forward result.
void FilterLine(float* line, int count, const RecursiveGaussian& g) {
    float w1[kChannels], w2[kChannels], w3[kChannels];
    // Starting as if the first pixel had gone on forever keeps the edge from fading: as the four
    // weights add up to 1, a line of equal values stays as it is.
    for (int c = 0; c < kChannels; ++c) w1[c] = w2[c] = w3[c] = line[c];
    for (int n = 0; n < count; ++n) {
        float* x = line + n * kChannels;
        for (int c = 0; c < kChannels; ++c) {
            const float w = g.b * x[c] + g.b1 * w1[c] + g.b2 * w2[c] + g.b3 * w3[c];
            w3[c] = w2[c];
            w2[c] = w1[c];
            w1[c] = w;
            x[c] = w;
        }
    }
    // `count` must be at least 1; BlurPixels returns early on empty sizes.
    const float* last = line + (count - 1) * kChannels;
    for (int c = 0; c < kChannels; ++c) w1[c] = w2[c] = w3[c] = last[c];
    // The forward pass drags the picture towards the end of the line; running the same filter back
    // cancels that shift and makes the blur even on both sides.
    for (int n = count - 1; n >= 0; --n) {
        float* x = line + n * kChannels;
        for (int c = 0; c < kChannels; ++c) {
            const float w = g.b * x[c] + g.b1 * w1[c] + g.b2 * w2[c] + g.b3 * w3[c];
            w3[c] = w2[c];
            w2[c] = w1[c];
            w1[c] = w;
            x[c] = w;
        }
    }
}

// One weight is negative, so a result can leave 0..255 and has to be clamped before the cast.
// Adding 0.5 rounds: 127.6 gives 128.
uint8_t ToByte(float value) {
    if (value <= 0.0f) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<uint8_t>(value + 0.5f);
}

// Filters `count` pixels that lie `step` bytes apart.
void BlurLine(uint8_t* first, int count, ptrdiff_t step, const RecursiveGaussian& g, float* buffer) {
    // The line is worked on as floats and rounded once at the end; rounding between the two passes
    // would feed errors back into the filter.
    for (int n = 0; n < count; ++n) {
        const uint8_t* pixel = first + n * step;
        for (int c = 0; c < kChannels; ++c) buffer[n * kChannels + c] = pixel[c];
    }
    FilterLine(buffer, count, g);
    for (int n = 0; n < count; ++n) {
        uint8_t* pixel = first + n * step;
        for (int c = 0; c < kChannels; ++c) pixel[c] = ToByte(buffer[n * kChannels + c]);
    }
}

}  // namespace

RecursiveGaussian MakeRecursiveGaussian(double sigma) {
    // The square root is used only below 2.5, where its argument stays above 0.32. For sigma 10, q
    // is 9.8711 - 0.9633 = 8.9078.
    const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
    const double q2 = q * q;
    const double q3 = q2 * q;
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
    const double b1 = (2.44413 * q + 2.85619 * q2 + 1.26661 * q3) / b0;
    const double b2 = -(1.4281 * q2 + 1.26661 * q3) / b0;
    const double b3 = 0.422205 * q3 / b0;
    // The first weight is whatever the other three leave of 1, so that the blur keeps the overall
    // brightness.
    return RecursiveGaussian{static_cast<float>(1.0 - (b1 + b2 + b3)), static_cast<float>(b1),
                             static_cast<float>(b2), static_cast<float>(b3)};
}

void BlurPixels(uint8_t* pixels, int width, int height, int stride, double sigma) {
    if (!pixels || width <= 0 || height <= 0) return;
    const RecursiveGaussian g = MakeRecursiveGaussian(sigma);
    // One buffer serves rows and columns, so it fits the longer side: 200 × 50 pixels need 800
    // floats.
    std::vector<float> buffer(static_cast<size_t>(std::max(width, height)) * kChannels);
    // The row offset is computed in ptrdiff_t, as y * stride may not fit an int. Bytes between the
    // row's end and the stride stay untouched.
    for (int y = 0; y < height; ++y) BlurLine(pixels + static_cast<ptrdiff_t>(y) * stride, width, kChannels, g, buffer.data());
    for (int x = 0; x < width; ++x) BlurLine(pixels + x * kChannels, height, stride, g, buffer.data());
}
