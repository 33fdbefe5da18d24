#pragma once
// Where the colour picker opens next to the swatch that opened it.
#include <windows.h>

// The top-left corner of a window of `size` placed 6 pixels below the
// anchor (above it when the work area ends first), left-aligned with it
// (right-aligned, then against the work area's right edge, when it would
// pass that edge), and kept inside the work area's left and top.
POINT PlacePickerNearAnchor(const RECT& anchor, SIZE size, const RECT& work);
