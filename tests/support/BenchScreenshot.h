#pragma once
// The picture the benchmarks save and encode: a screenshot-like image with
// window frames, text, flat areas and a noisy photo.
#include <cstdint>
#include <vector>

#include "framework/core/UIGdiHolders.h"

namespace QelixTest {

// R, G, B, A bytes (alpha 255), rows top to bottom.
std::vector<uint8_t> MakeScreenshot(int width, int height);
// The same picture as a 32-bit top-down DIB section.
Wui::UIBitmapHandle MakeScreenshotBitmap(int width, int height);

}  // namespace QelixTest
