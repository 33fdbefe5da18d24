#pragma once
// A projective map from module coordinates (u, v) to image coordinates.

#include "libs/qr/QrTypes.h"

namespace Qr {

class QrHomography {
public:
    // The map taking each grid[i] to image[i]; false when the points are degenerate.
    bool Fit(const QrPointF grid[4], const QrPointF image[4]);
    QrPointF Map(double u, double v) const;

private:
    double c_[8] = {1, 0, 0, 0, 1, 0, 0, 0};
};

}  // namespace Qr
