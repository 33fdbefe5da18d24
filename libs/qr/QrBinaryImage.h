#pragma once
// A grey image reduced to dark and light pixels by a local threshold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libs/qr/QrTypes.h"

namespace Qr {

class QrBinaryImage {
public:
    // Each pixel is dark when below the midpoint of the darkest and lightest
    // grey around it, so grey backgrounds, uneven lighting and smoothed
    // edges still separate into modules. The grey image is kept by
    // reference and must outlive this object's use.
    void Build(const uint8_t* grey, int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsDark(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && dark_[static_cast<size_t>(y) * width_ + x] != 0;
    }
    // A point in continuous image coordinates (pixel i covers [i, i + 1)).
    bool IsDarkAt(double x, double y) const;
    const uint8_t* Row(int y) const { return dark_.data() + static_cast<size_t>(y) * width_; }

    // The darkness-weighted centre of the grey pixels within `radius` of
    // `centre`, measured against the lightest of them. For a dark spot in a
    // light ring this finds the spot's middle to a fraction of a pixel, also
    // where smoothing has blurred its edges. Returns `centre` for a flat patch.
    QrPointF DarkCentroid(QrPointF centre, double radius) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> dark_;
    const uint8_t* grey_ = nullptr;
};

}  // namespace Qr
