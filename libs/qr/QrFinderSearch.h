#pragma once
// Search for finder patterns: the nested squares whose cross-sections read
// dark, light, dark, light, dark in the proportions 1:1:3:1:1.
#include <vector>

#include "libs/qr/QrBinaryImage.h"

namespace Qr {

struct QrFinder {
    double x = 0;           // centre, continuous image coordinates
    double y = 0;
    double moduleSize = 0;  // pixels per module
    int hits = 0;           // scan lines that confirmed it
};

// Candidates ordered by how many scan lines confirmed them, best first.
std::vector<QrFinder> FindFinderPatterns(const QrBinaryImage& image);

}  // namespace Qr
