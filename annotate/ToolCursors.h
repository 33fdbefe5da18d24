#pragma once
// The program's own cursors for the capture overlay and the annotation
// tools (cursor resources 129 to 133).
#include <windows.h>

constexpr int kCursorArrow = 129;
constexpr int kCursorBrushMiddle = 130;
constexpr int kCursorBrushSmall = 131;
constexpr int kCursorBrushLarge = 132;
constexpr int kCursorDraw = 133;

// The cursor resource; loaded once, shared.
HCURSOR LoadToolCursor(int id);

// The brush mosaic's width of a size preset: 15, 20, 30 (levels 0, 1, any
// other).
int BrushMosaicWidth(int preset);
// The brush cursor of a size preset (131 small, 130 middle, 132 large),
// scaled so that its disc is as wide as the brush it stands for.
HCURSOR LoadBrushCursor(int preset);
