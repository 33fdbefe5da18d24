#pragma once
// Turns a rectangle of an RGB frame into palette indices for one GIF image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libs/gif/ColorHistogram.h"
#include "libs/gif/ColorQuantizer.h"

namespace Gif {

// A rectangle of a frame of frameWidth pixels per row.
struct FrameRegion {
    const std::uint8_t* rgb = nullptr;        // the whole frame
    const std::uint8_t* previous = nullptr;   // the frame before, or null: pixels equal to it become transparent
    // One flag per pixel of the whole frame: 1 where the file shows the frame
    // before exactly (a reduced palette may not). Read for unchanged pixels,
    // set for the pixels this image draws.
    std::uint8_t* shownExactly = nullptr;
    int frameWidth = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct IndexedImage {
    std::vector<Rgb> palette;           // without the transparent entry
    int transparentIndex = -1;          // palette.size() when the image has transparent pixels
    std::vector<std::uint8_t> indices;  // width * height, rows top-down
};

class FrameQuantizer {
public:
    // Frames with few enough colours keep them exactly: at most 255 with a
    // transparent entry, 256 without (transparency is dropped when only that
    // keeps the frame exact). Others are reduced, dithered when asked to.
    void Quantize(const FrameRegion& region, bool dither, IndexedImage& image);

private:
    ColorHistogram changed_;
    ColorHistogram all_;
};

}  // namespace Gif
