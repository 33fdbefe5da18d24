#pragma once
// The computed drop shadow: a blurred, coloured silhouette of the owner
// window's region, rendered into a premultiplied BGRA buffer. Pure pixel
// work; the shadow window only supplies the region and shows the result.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace Wui {

struct UIRowSpan {
    int left;   // first column
    int right;  // one past the last column; left >= right is an empty row
};

inline bool operator==(const UIRowSpan& a, const UIRowSpan& b) { return a.left == b.left && a.right == b.right; }

struct UIShadowShape {
    int size = 0;        // -35..35: how far the shadow reaches past the owner
    int sharpness = 5;   // 0..35: blur radius of the edge
    int darkness = 150;  // 0..255: alpha of the solid part
    int offsetX = 0;     // -35..35
    int offsetY = 0;
    uint32_t color = 0;  // only red, green and blue are used
};

// Each owner row's first and last covered column, from the rectangles of a
// region (clipped to width x height). A row that no rectangle covers is empty.
std::vector<UIRowSpan> RowSpansFromRects(const std::vector<RECT>& rects, int width, int height);

// Size of the shadow bitmap for an owner of width x height: grown by the
// shadow size on every side.
SIZE ShadowBitmapSize(int ownerWidth, int ownerHeight, const UIShadowShape& shape);

// Renders the shadow of an owner with the given row spans (ownerHeight rows)
// into `pixels`, a top-down buffer of ShadowBitmapSize that is cleared
// first. Writes stay inside the buffer for every shape the attributes
// allow. Answers false, writing nothing, when there is nothing to draw
// (size 0, or an empty bitmap).
bool RenderComputedShadow(const std::vector<UIRowSpan>& ownerSpans, int ownerWidth, int ownerHeight,
                          const UIShadowShape& shape, uint32_t* pixels);

}  // namespace Wui
