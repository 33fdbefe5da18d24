/*
 * Tests and converts 32-bit pixels with integer arithmetic, alpha being the fourth byte of each.
 * Because a premultiplied colour already holds its share of alpha, white behind a pixel simply
 * adds 255 - alpha to each channel; flattening adds that amount and RecoverFromWhiteAndBlack works
 * back from it. The functions do not call each other and share no state.
 */
#include "app/shell/AlphaPixels.h"

#include <algorithm>

namespace AlphaPixels {

bool HasTranslucentPixel(const uint8_t* bgra, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (bgra[i * 4 + 3] != 255) return true;
    }
    return false;
}

namespace {

// value * 255 / alpha, rounded, as a multiplication: (value * factor +
// half) >> 24 for the factor of each alpha.
struct StraightFactors {
    uint32_t factor[256] = {};
    StraightFactors() {
        // The largest numerator, (255 << 24) + 127, still fits 32 bits. factor[0] stays 0, so a
        // clear pixel becomes 0 without a division by zero.
        for (uint32_t alpha = 1; alpha < 256; ++alpha) factor[alpha] = ((255u << 24) + alpha / 2) / alpha;
    }
};

}  // namespace

void Unpremultiply(uint8_t* bgra, size_t count) {
    static const StraightFactors factors;
    for (size_t i = 0; i < count; ++i, bgra += 4) {
        const uint32_t alpha = bgra[3];
        if (alpha == 255) continue;
        const uint64_t factor = factors.factor[alpha];
        for (int channel = 0; channel < 3; ++channel) {
            // At alpha 128 the factor is 33423360, and a channel of 64 gives 127.5, rounded to
            // 128. The product needs 64 bits; a channel larger than its alpha would pass 255,
            // hence the limit below.
            const uint64_t straight = (bgra[channel] * factor + (uint64_t{1} << 23)) >> 24;
            bgra[channel] = static_cast<uint8_t>(std::min<uint64_t>(straight, 255));
        }
    }
}

void FlattenOnWhite(uint8_t* bgra, size_t count) {
    for (size_t i = 0; i < count; ++i, bgra += 4) {
        const uint32_t showing = 255u - bgra[3];
        for (int channel = 0; channel < 3; ++channel) {
            bgra[channel] = static_cast<uint8_t>(std::min<uint32_t>(bgra[channel] + showing, 255));
        }
        bgra[3] = 255;
    }
}

uint32_t LayOver(uint32_t pixel, uint32_t backdrop) {
    const uint32_t showing = 255u - (pixel >> 24);
    uint32_t shown = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        // Adding 127 rounds to the nearest: alpha 128 lets 127 through, so a channel of 64 over
        // white becomes 64 + 127 = 191.
        const uint32_t channel = ((pixel >> shift) & 0xFF) + (((backdrop >> shift) & 0xFF) * showing + 127) / 255;
        shown |= std::min<uint32_t>(channel, 255) << shift;
    }
    return shown;
}

void RecoverFromWhiteAndBlack(const uint8_t* overWhite, uint8_t* overBlack, size_t count) {
    for (size_t i = 0; i < count; ++i, overWhite += 4, overBlack += 4) {
        // The white that shows through is the part the picture leaves clear;
        // the channel letting the most through speaks for the pixel.
        int showing = 0;
        for (int channel = 0; channel < 3; ++channel) {
            showing = std::max(showing, int{overWhite[channel]} - int{overBlack[channel]});
        }
        const uint8_t alpha = static_cast<uint8_t>(255 - showing);
        // 200 over white and 100 over black let 100 through: alpha 155, channel 100. No channel
        // may exceed alpha in a premultiplied pixel.
        for (int channel = 0; channel < 3; ++channel) overBlack[channel] = std::min(overBlack[channel], alpha);
        overBlack[3] = alpha;
    }
}

}  // namespace AlphaPixels
