#pragma once
// What the capture region asks of the capture overlay that holds it. The
// overlay implements it and hands itself to its region; a region without
// an overlay reads mouse state 0, no tool, no limits and no annotations.
#include <windows.h>

// Mouse states of the overlay that the region reads.
constexpr int kOverlayMouseDraw = 6;

class ICaptureOverlay {
public:
    virtual ~ICaptureOverlay() = default;
    // 1 hover, 2 new selection, 3 free-form, 4 resize, 5 move, 6 draw, 7
    // press on an annotation, 8 annotation handle, 9 rotate, 10 edit text,
    // 11 blocked.
    virtual int GetMouseState() = 0;
    // The current tool type (0 none) and size preset 0..2.
    virtual void GetToolAndBrushPreset(int* toolType, int* sizePreset) = 0;
    // The rectangle a resize drag of the region is clamped to.
    virtual void GetSelectionLimits(RECT* limits) = 0;
    // The union of what the annotations paint; all zero without any.
    virtual void GetAnnotationBounds(RECT* bounds) = 0;
    // Re-places the bars and the dim layer after the region changed.
    virtual void UpdateSelectionLayout() = 0;
    // Shows a short message over the selection.
    virtual void ShowToast(const wchar_t* text) = 0;
};
