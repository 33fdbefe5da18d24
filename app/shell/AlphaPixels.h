#pragma once
// 32-bit blue, green, red, alpha pixels with premultiplied alpha, the form
// the editor keeps a picture with clear parts in: told apart from opaque
// pixels, taken back to straight alpha for the files that keep it, laid on
// white for those that cannot, and recovered from two renderings of the
// same picture, one over white and one over black.
#include <cstddef>
#include <cstdint>

namespace AlphaPixels {

// Whether any of the `count` pixels is less than opaque.
bool HasTranslucentPixel(const uint8_t* bgra, size_t count);

// Premultiplied to straight alpha, in place; a clear pixel becomes 0.
void Unpremultiply(uint8_t* bgra, size_t count);

// The pixels laid over white, in place, and opaque.
void FlattenOnWhite(uint8_t* bgra, size_t count);

// One pixel (0xAARRGGBB) laid over an opaque colour (0x00RRGGBB): what it
// shows there, opaque.
uint32_t LayOver(uint32_t pixel, uint32_t backdrop);

// The premultiplied picture that shows as `overWhite` over white and as
// `overBlack` over black, written over `overBlack`: where both agree the
// picture is opaque, where they differ by the whole range it is clear.
void RecoverFromWhiteAndBlack(const uint8_t* overWhite, uint8_t* overBlack, size_t count);

}  // namespace AlphaPixels
