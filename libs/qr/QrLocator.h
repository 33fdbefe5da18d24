#pragma once
// Groups finder patterns into symbols and works out, for each, the grid size
// and the map from module coordinates to the image.
#include <vector>

#include "libs/qr/QrBinaryImage.h"
#include "libs/qr/QrFinderSearch.h"
#include "libs/qr/QrPerspective.h"

namespace Qr {

struct QrRegion {
    int size = 0;               // modules per side
    QrPerspective transform;    // module coordinates -> image coordinates
};

std::vector<QrRegion> LocateCodes(const QrBinaryImage& image, const std::vector<QrFinder>& finders);

}  // namespace Qr
