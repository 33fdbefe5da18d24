#pragma once
// The sizes and colours of the text and tag annotations, as pure functions:
// the font size presets, the padding of the text styles, the colour the
// text takes on a coloured background, the rounded background, how a box
// grows with its text, and the tag's dot and padding.
#include <windows.h>

#include <cstdint>

#include "annotate/StrokeGeometry.h"

namespace WuiText {

// Text styles.
constexpr int kTextNormal = 0;
constexpr int kTextBackground = 1;
constexpr int kTextOutline = 2;

// Font size presets.
constexpr int kFontLevelCount = 8;
constexpr int kDefaultFontLevel = 2;

// A negative level counts as the default, one above the last as the last.
int ClampFontLevel(int level);
// 12, 16, 24, 36, 48, 60, 72 or 96 pixels.
int FontPixelSizeOfLevel(int level);

// A style outside 0..2 counts as normal.
int ClampTextStyle(int style);
// Added on every side inside the text padding: nothing for normal text,
// max(4, s / 4) for the background, s / 10 within 1..4 for the outline
// (which is also the outline's radius).
int TextStylePadding(int style, int fontPixelSize);

// Dark text on a light pen colour, white text on a dark one.
constexpr uint32_t kDarkTextColor = 0xFF1F2329;
constexpr uint32_t kLightTextColor = 0xFFFFFFFF;
// Normal text shows its own colour; on a background or inside an outline in
// the pen colour the text is dark when the pen's luma passes 178, else white.
uint32_t EffectiveTextColor(int style, uint32_t textColor, uint32_t penColor);

// The rounded background of a box: the box less one pixel on every side,
// corners of radius min(max(3, s / 3), half the smaller side); an empty
// outline when nothing would show.
PathPoints TextBackgroundOutline(const RECT& box, int fontPixelSize);

// The height of a text that ends with a paragraph break. The text services
// of some systems leave its last, empty line out of the measure (the
// measure then ends above that line's top, `lastLineTop` below the text's
// top): each of the `lineCount` lines then gets the mean height of the
// others. Others count it, and their measure stands.
int HeightWithTrailingBreak(int height, int lineCount, bool endsWithBreak, int lastLineTop);

// The box grown (or shrunk) to `size` from its top-left corner; a box that
// would reach `areaBottom` moves up instead, keeping its height.
RECT GrowBoxFromCorner(const RECT& box, SIZE size, int areaBottom);

// The box moved sideways to lie between `areaLeft` and `areaRight`; one
// wider than that keeps its left side at `areaLeft`.
RECT ShiftBoxBetween(const RECT& box, int areaLeft, int areaRight);

// The tag: a dot of diameter max(4, (s x 42 + 50) / 100), and the text
// padding that leaves room for it on the left.
int TagDotDiameter(int fontPixelSize);
RECT TagTextPadding(int fontPixelSize);
// The dot's square: half a diameter in from the left edge, centred on the
// middle of the first line (the line height when known, else the text
// height when smaller than the text area); the dot and the padding drawn
// `scale` times as large.
RECT TagDotRect(const RECT& box, int fontPixelSize, int lineHeight, int textHeight, double scale = 1.0);

}  // namespace WuiText
