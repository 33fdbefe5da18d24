#pragma once
// A grey image reduced to dark and light pixels by a local-mean threshold.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Qr {

class QrBinaryImage {
public:
    // Each pixel is dark when clearly below the mean of a window around it
    // (a quarter of the image wide), so uneven lighting and grey
    // backgrounds still separate into modules.
    void Build(const uint8_t* grey, int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsDark(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && dark_[static_cast<size_t>(y) * width_ + x] != 0;
    }
    // A point in continuous image coordinates (pixel i covers [i, i + 1)).
    bool IsDarkAt(double x, double y) const;
    const uint8_t* Row(int y) const { return dark_.data() + static_cast<size_t>(y) * width_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> dark_;
};

}  // namespace Qr
