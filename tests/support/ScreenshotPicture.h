#pragma once
// Picture content for benchmarks that should see what a real capture holds.
#include <cstdint>
#include <vector>

namespace QelixTest {

// A screenshot-like picture as R, G, B, A bytes (opaque): a desktop, window
// frames with lines of text, and a photo area (smooth with a little noise).
std::vector<uint8_t> MakeScreenshot(int width, int height);

}  // namespace QelixTest
