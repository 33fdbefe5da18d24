#pragma once
// The deepest visible window under the cursor, for the capture overlay's
// window selection.
#include <windows.h>

// From the top-level windows (skipping invisible and disabled ones) down
// through the visible children under the cursor; null when there is none.
// `rect` receives the window's rectangle in screen coordinates.
HWND WindowFromPointDeep(RECT* rect);
