#pragma once
// The banded gradient used where the system's GradientFill is missing:
// 2 to 64 solid bands, counted from the far edge.
#include <windows.h>

#include <vector>

namespace Wui {

struct UIGradientBand {
    int nearOffset;  // distance of the band's two sides from the far edge
    int farOffset;
    DWORD color;     // red, green and blue of the band (alpha 0)
};

// Bands across `extent` pixels from color2 at the far edge towards color1;
// bands of zero thickness are left out.
std::vector<UIGradientBand> LayoutGradientBands(int extent, DWORD color1, DWORD color2, int steps);

}  // namespace Wui
