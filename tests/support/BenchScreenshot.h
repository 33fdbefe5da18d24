#pragma once
// The picture the benchmarks save and encode: a screenshot-like image with
// window frames, text, flat areas and a noisy photo.
#include <cstdint>
#include <vector>

namespace QelixTest {

// R, G, B, A bytes (alpha 255), rows top to bottom.
std::vector<uint8_t> MakeScreenshot(int width, int height);

}  // namespace QelixTest
