#pragma once
// Groups finder patterns into symbols and works out, for each, the grid size
// and the map from module coordinates to the image.
#include <vector>

#include "libs/qr/QrBinaryImage.h"
#include "libs/qr/QrFinderSearch.h"
#include "libs/qr/QrHomography.h"

namespace Qr {

// Where a symbol's modules lie in the image. One projective map covers small
// symbols; larger ones carry one map per cell between neighbouring alignment
// patterns, so that small errors of the overall fit do not add up across
// a hundred or more modules.
struct QrRegion {
    int size = 0;                      // modules per side
    QrHomography transform;           // module coordinates -> image coordinates
    std::vector<int> cellEdges;        // alignment centres along an axis (empty: one map)
    std::vector<QrHomography> cells;  // row-major, (cellEdges.size() - 1)^2 of them

    QrPointF Map(double u, double v) const;
};

std::vector<QrRegion> LocateCodes(const QrBinaryImage& image, const std::vector<QrFinder>& finders);

}  // namespace Qr
