#pragma once
// A scaled copy of a scrolling capture's image, kept up to date from what
// each step changed, so that showing the growing image costs as much as the
// rows a step wrote, not as much as the image.
//
// How to call it: after Start, and after every Step or Finish,
//     preview.Update(stitcher.ImagePixels(), stitcher.ImageWidth(),
//                    stitcher.ImageHeight(), stitcher.TakeChanges());
// then draw Pixels() (Width() x Height(), 32-bit top-down, opaque).
#include <cstdint>
#include <vector>

// What changed in the image since the last time it was asked: rows inserted
// at the top (everything below moved down by as many), then rows first ..
// end - 1 (in the image as it is now) rewritten; the image's height may have
// grown or shrunk at its bottom.
struct ImageChanges {
    int insertedAbove = 0;
    int first = 0;
    int end = 0;
    bool rebuilt = false;  // rows went from the top: everything changed

    bool IsEmpty() const { return insertedAbove == 0 && end <= first && !rebuilt; }
};

class StitchPreview {
public:
    // Every `factor` image rows and columns make one pixel of the copy (1:
    // a plain copy).
    explicit StitchPreview(int factor = 1) : factor_(factor < 1 ? 1 : factor) {}

    void Update(const std::vector<uint8_t>& image, int width, int height, const ImageChanges& changes);
    void Clear();

    // Image rows above the image's first row that the copy's first row
    // covers: the copy's row k averages image rows k * factor - Phase() ..
    // (k + 1) * factor - Phase() - 1 (those that exist).
    int Phase() const { return phase_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

private:
    void ScaleRows(const std::vector<uint8_t>& image, int imageWidth, int imageHeight, int first, int end);

    int factor_;
    int width_ = 0;
    int height_ = 0;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int phase_ = 0;
    std::vector<uint8_t> pixels_;
};
