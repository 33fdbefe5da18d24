#pragma once
// Where the capture overlay puts things: the rubber band of a new
// selection, the hover rectangle, the dim layer's image, and every bar and
// panel around the selection (tool box, palette, watermark bar, GIF bar,
// size label, countdown, stitched-image preview, toast, magnifier). Pure
// functions of the selection, the client area (the virtual screen, from
// 0,0 to width x height) and the window's DPI; lengths are 96-DPI values
// scaled by it.
#include <windows.h>

#include <string>
#include <vector>

#include "framework/core/UIDpi.h"

struct OverlaySpace {
    RECT selection{};  // the region inside its inset
    int width = 0;     // of the client area
    int height = 0;
};

// What the bars' placement depends on besides the selection.
struct BarState {
    bool longCaptureMode = false;       // the tool box shows only its scrolling-capture buttons
    bool penTunePanelVisible = false;   // the palette is two rows high
    bool paletteVisible = false;
    bool watermarkBarVisible = false;
    int toolType = 0;
};

// The tool box ends at the selection's right edge (never left of 0), below
// the selection when the bars under it fit, else above it, and at the top
// of the screen over the selection when neither fits.
RECT PlaceToolBar(const OverlaySpace& space, const BarState& bars, const Wui::CUIDpi& dpi);
// The palette starts at the tool box's left, under it or above it as the
// tool box went; hidden it keeps the tool box's rows (for hit tests).
RECT PlacePalette(const OverlaySpace& space, const BarState& bars, const RECT& toolBar, const Wui::CUIDpi& dpi);
// The watermark bar ends at the tool box's right edge, under or above it.
RECT PlaceWatermarkBar(const OverlaySpace& space, const BarState& bars, const RECT& toolBar,
                       const Wui::CUIDpi& dpi);
RECT PlaceGifBar(const OverlaySpace& space, const Wui::CUIDpi& dpi);
// Above the selection's top-left corner, or inside it near the top edge,
// wherever it stays on the screen and meets none of the obstacles (the
// visible bars); moved left as far as the screen's right edge needs.
RECT PlaceSizeLabel(const OverlaySpace& space, int textWidth, const std::vector<RECT>& obstacles,
                    const Wui::CUIDpi& dpi);
RECT PlaceCountdown(const RECT& selection, const Wui::CUIDpi& dpi);
// The stitched image shown beside the selection, bottoms aligned.
RECT PlacePreview(const OverlaySpace& space, SIZE image, bool scrollCapture, const Wui::CUIDpi& dpi);
// Below, above or inside the selection, wherever it meets none of the
// obstacles (the visible bars) and stays on the screen; else centred on
// the screen. Empty when the screen has no room for it at all.
RECT PlaceToast(const OverlaySpace& space, SIZE toast, const std::vector<RECT>& obstacles, const Wui::CUIDpi& dpi);
// Beside the cursor (right and below), on the other side where it would
// leave the client area, and always inside it.
RECT PlaceMagnifier(const OverlaySpace& space, POINT cursor, const Wui::CUIDpi& dpi);

// The rectangle a new-selection drag spans, inside the client area; a
// point on the last column or row reaches the edge (ReachFarEdge).
RECT RubberBand(POINT anchor, POINT point, int width, int height);
// A hovered window or element as a region rectangle: widened by the
// region's inset, within the limits.
RECT WidenToRegion(const RECT& rect, int inset, const RECT& limits);

// The dim layer's image: the screen-sized mask drawn as a nine-grid whose
// centre cell is the selection, without that cell when `hole` is true.
std::wstring FormatDimImage(const OverlaySpace& space, bool hole);

// A window of `size` centred over `over` (integer halves), then moved
// inside the work area when one is given: right and bottom edges first,
// then left and top, so a window larger than the work area starts at its
// top-left corner.
RECT CentreOver(SIZE size, const RECT& over, const RECT* workArea);

// How long a toast of `length` UTF-16 units stays: 1.2 s plus 40 ms a
// unit, at most 3 s.
UINT ToastMilliseconds(size_t length);
