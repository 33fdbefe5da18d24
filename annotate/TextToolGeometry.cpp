/*
 * Derives pixel measures, colours and rectangles for the annotations from a font size, a style or
 * a box, without keeping any state. A size level becomes a font height first, and paddings, corner
 * radius and dot size are then worked out from that height in whole pixels. TagDotRect builds on
 * the tag's diameter and padding, so changing either moves the dot as well.
 */
#include "annotate/TextToolGeometry.h"

#include <algorithm>
#include <cmath>

namespace WuiText {

namespace {

constexpr int kFontPixelSizes[kFontLevelCount] = {12, 16, 24, 36, 48, 60, 72, 96};
// Luma (x 1000) above which a pen colour counts as light.
constexpr uint32_t kLightLuma = 178;

}  // namespace

int ClampFontLevel(int level) {
    // Keeps the table index in range: level -1 gives 24 pixels and level 10 gives 96.
    if (level < 0) return kDefaultFontLevel;
    return std::min(level, kFontLevelCount - 1);
}

int FontPixelSizeOfLevel(int level) { return kFontPixelSizes[ClampFontLevel(level)]; }

int ClampTextStyle(int style) { return style >= kTextNormal && style <= kTextOutline ? style : kTextNormal; }

int TextStylePadding(int style, int fontPixelSize) {
    switch (style) {
        // At 24 pixels the background adds 6 and the outline 2; at 96 they add 24 and 4.
        case kTextBackground: return std::max(4, fontPixelSize / 4);
        case kTextOutline: return std::clamp(fontPixelSize / 10, 1, 4);
        default: return 0;
    }
}

uint32_t EffectiveTextColor(int style, uint32_t textColor, uint32_t penColor) {
    if (style == kTextNormal) return textColor;
    const uint32_t red = (penColor >> 16) & 0xFF, green = (penColor >> 8) & 0xFF, blue = penColor & 0xFF;
    // The weights add up to 1000, so the result stays within 0..255. Pure yellow gives 225 and
    // takes dark text, pure green gives 149 and takes white.
    const uint32_t luma = (red * 299 + green * 587 + blue * 114) / 1000;
    return luma > kLightLuma ? kDarkTextColor : kLightTextColor;
}

// The outline of a circle of the corner's diameter, its four quarters
// pushed out into the corners: the straight edges join them.
PathPoints TextBackgroundOutline(const RECT& box, int fontPixelSize) {
    const int left = box.left + 1, top = box.top + 1, right = box.right - 1, bottom = box.bottom - 1;
    if (right - left <= 0 || bottom - top <= 0) return {};
    const int radius = std::min(std::max(3, fontPixelSize / 3), std::min(right - left, bottom - top) / 2);
    if (radius < 1) return {};
    const auto diameter = static_cast<float>(2 * radius);
    PathPoints outline = FlattenEllipse(0, 0, diameter, diameter);
    for (RasterPoint& point : outline) {
        // Each point goes to one corner. For a 100 x 40 box at (0, 0) and 24 pixels the radius is
        // 8, so points with x from 8 up move right by 83 and the rightmost lands on 99.
        point.x += static_cast<float>(point.x < radius ? left : right - 2 * radius);
        point.y += static_cast<float>(point.y < radius ? top : bottom - 2 * radius);
    }
    return outline;
}

int HeightWithTrailingBreak(int height, int lineCount, bool endsWithBreak, int lastLineTop) {
    // Three lines measured as 60 with the last line's top at 60 become 60 / 2 * 3 = 90, while a
    // measure of 90 stands. The line count test also prevents a division by zero.
    if (!endsWithBreak || lineCount <= 1 || height > lastLineTop) return height;
    return height / (lineCount - 1) * lineCount;
}

RECT GrowBoxFromCorner(const RECT& box, SIZE size, int areaBottom) {
    RECT grown{box.left, box.top, box.left + size.cx, box.top + size.cy};
    if (grown.bottom >= areaBottom) {
        grown.bottom = areaBottom;
        grown.top = areaBottom - size.cy;
    }
    return grown;
}

RECT ShiftBoxBetween(const RECT& box, int areaLeft, int areaRight) {
    RECT shifted = box;
    if (shifted.right > areaRight) OffsetRect(&shifted, areaRight - shifted.right, 0);
    // Tested last so that the left edge wins: in an area of 0..100 a box at 20..140 moves to
    // -20..100, then to 0..120.
    if (shifted.left < areaLeft) OffsetRect(&shifted, areaLeft - shifted.left, 0);
    return shifted;
}

int TagDotDiameter(int fontPixelSize) { return std::max(4, (fontPixelSize * 42 + 50) / 100); }

RECT TagTextPadding(int fontPixelSize) {
    const int diameter = TagDotDiameter(fontPixelSize);
    // At 24 pixels the diameter is 10, so the padding is 35 left, 5 right and 3 above and below.
    const int vertical = diameter < 9 ? 3 : diameter / 3;
    return RECT{(7 * diameter) >> 1, vertical, diameter / 2, vertical};
}

RECT TagDotRect(const RECT& box, int fontPixelSize, int lineHeight, int textHeight, double scale) {
    const auto scaled = [scale](int length) { return static_cast<int>(std::lround(length * scale)); };
    const int diameter = scaled(TagDotDiameter(fontPixelSize));
    const RECT padding = TagTextPadding(fontPixelSize);
    const int paddingTop = scaled(padding.top);
    // Only the dot and the padding are scaled here; the line and text heights are used as given,
    // in the box's pixels. With a box from 0 to 40, 24 pixels, scale 1 and line height 28, the
    // dot's top is 3 + 14 - 5 = 12. The minimum of 1 covers a box shorter than its padding.
    int line = std::max(1, static_cast<int>(box.bottom - scaled(padding.bottom) - box.top - paddingTop));
    if (lineHeight > 0) {
        line = std::min(lineHeight, line);
    } else if (textHeight > 0 && textHeight < line) {
        line = textHeight;
    }
    const int left = box.left + diameter / 2;
    const int top = box.top + paddingTop + line / 2 - diameter / 2;
    return RECT{left, top, left + diameter, top + diameter};
}

}  // namespace WuiText
