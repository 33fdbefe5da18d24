#pragma once
// The watermark: a short text drawn translucently over a picture, once at
// one of seven places or repeated in rotated rows over all of it. One
// routine serves the live preview and every rendered output.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <string>
#include <vector>

// Positions: 0 (and below) tiled, 1 bottom right, 2 bottom left, 3 top
// right, 4 top left, 5 top centre, 6 bottom centre, 7 (and above) centre.
enum WatermarkPosition {
    kWatermarkTiled = 0,
    kWatermarkBottomRight = 1,
    kWatermarkBottomLeft = 2,
    kWatermarkTopRight = 3,
    kWatermarkTopLeft = 4,
    kWatermarkTopCentre = 5,
    kWatermarkBottomCentre = 6,
    kWatermarkCentre = 7,
};

// The text a watermark shows until the user gives one.
constexpr wchar_t kDefaultWatermarkText[] = L"qelix 截图";

// 0 red, 1 yellow, 2 green, 3 blue, 4 black, 5 gray, 6 white, 7 the custom
// colour; any other index red.
uint32_t GetWatermarkColor(int index);
// The process-wide custom colour (0xFF7B61FF at first); a value without
// alpha byte becomes opaque.
void SetCustomWatermarkColor(uint32_t argb);
uint32_t GetCustomWatermarkColor();

struct WatermarkPoint {
    float x = 0;
    float y = 0;
};

// Top-left corner of a width x height text box at a single position
// (1..7) inside the area, `margin` from its edges, kept inside the area.
WatermarkPoint PlaceWatermarkText(int position, const RECT& area, float width, float height, float margin);
// The origins of the tiled texts, in the area's own coordinates before the
// rotation about its centre: rows 4 heights apart from one area height
// above to two below, texts 1.5 widths apart, odd rows shifted left by
// 0.75 widths. Empty for a text with no width or height.
std::vector<WatermarkPoint> TileWatermarkOrigins(const RECT& area, float width, float height);

// A face that is installed: the named one when it is, else the face the
// system maps that name to for Chinese text, else the generic sans-serif
// face.
std::wstring FindInstalledFace(const wchar_t* face);

// Draws into an open graphics object; `area` is the picture's rectangle and
// `clip` limits the drawing. Nothing for an empty text or rectangle, or an
// opacity (0..100) that gives no alpha.
void DrawWatermark(Gdiplus::Graphics& graphics, const RECT& area, const RECT& clip, const std::wstring& text,
                   int colorIndex, int opacity, int fontSize, int position);
