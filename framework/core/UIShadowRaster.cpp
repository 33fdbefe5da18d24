/*
 * Turns the owner's outline, given as one column span per row, into premultiplied shadow pixels.
 * Region rectangles are merged into spans; the renderer then shifts these into the bitmap, erodes
 * them if the blur is wider than the shadow's reach, stamps a round kernel along the edge, fills
 * the inside and clears the part under the owner. Stamping merges by maximum while the fill and
 * the cut overwrite, so the passes must keep their order. The caller owns the buffer, which has to
 * hold ShadowBitmapSize pixels.
 */
#include "framework/core/UIShadowRaster.h"

#include <algorithm>
#include <cmath>

namespace Wui {

namespace {

// Scales each channel by alpha / 255, rounding down: colour 0xFF8040 at alpha 150 gives 150, 75
// and 37. The top byte of the colour is ignored. Alpha must lie in 0..255, or it spills into other
// channels.
uint32_t Premultiplied(uint32_t color, int alpha) {
    const uint32_t red = ((color >> 16) & 0xFF) * alpha / 255;
    const uint32_t green = ((color >> 8) & 0xFF) * alpha / 255;
    const uint32_t blue = (color & 0xFF) * alpha / 255;
    return (static_cast<uint32_t>(alpha) << 24) | (red << 16) | (green << 8) | blue;
}

class ShadowCanvas {
public:
    ShadowCanvas(uint32_t* pixels, int width, int height) : pixels_(pixels), width_(width), height_(height) {}

    // Keeps, per pixel, the larger of the present value and the kernel's.
    void Stamp(const std::vector<uint32_t>& kernel, int radius, int centreX, int centreY) {
        const int side = 2 * radius + 1;
        for (int dy = -radius; dy <= radius; ++dy) {
            const int y = centreY + dy;
            if (y < 0 || y >= height_) continue;
            const int firstX = std::max(centreX - radius, 0);
            const int lastX = std::min(centreX + radius, width_ - 1);
            uint32_t* row = pixels_ + static_cast<size_t>(y) * width_;
            const uint32_t* kernelRow = kernel.data() + static_cast<size_t>(dy + radius) * side;
            // Comparing whole pixels works because all stamps share one colour: a higher alpha in
            // the top byte never comes with a lower channel. Overlapping stamps therefore don't
            // add up, and their order doesn't matter.
            for (int x = firstX; x <= lastX; ++x) row[x] = std::max(row[x], kernelRow[x - centreX + radius]);
        }
    }

    // Covers left up to but not including right, and overwrites instead of merging, so a value of
    // 0 can erase what was stamped before.
    void FillRun(int y, int left, int right, uint32_t value) {
        if (y < 0 || y >= height_) return;
        left = std::max(left, 0);
        right = std::min(right, width_);
        uint32_t* row = pixels_ + static_cast<size_t>(y) * width_;
        for (int x = left; x < right; ++x) row[x] = value;
    }

private:
    uint32_t* pixels_;
    int width_;
    int height_;
};

std::vector<uint32_t> MakeKernel(const UIShadowShape& shape, int radius, int coreRadius) {
    const int side = 2 * radius + 1;
    std::vector<uint32_t> kernel(static_cast<size_t>(side) * side, 0);
    const uint32_t solid = Premultiplied(shape.color, shape.darkness);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            uint32_t value = 0;
            if (distance < coreRadius) {
                value = solid;
            } else if (distance <= radius) {
                // The + 1 keeps the divisor above zero at sharpness 0. With size 8, sharpness 5
                // and darkness 150 the core radius is 3, so distance 6 gives 1 - 3/6 and alpha 75.
                const float falloff = 1.0f - (distance - coreRadius) / (shape.sharpness + 1);
                value = Premultiplied(shape.color, std::max(0, static_cast<int>(falloff * shape.darkness)));
            }
            kernel[static_cast<size_t>(dy + radius) * side + dx + radius] = value;
        }
    }
    return kernel;
}

}  // namespace

std::vector<UIRowSpan> RowSpansFromRects(const std::vector<RECT>& rects, int width, int height) {
    // Starting at {width, 0} makes a row empty and lets the first rectangle win both the min and
    // the max. Separate rectangles in one row merge: 10..20 and 60..80 become 10..80.
    std::vector<UIRowSpan> spans(std::max(height, 0), UIRowSpan{width, 0});
    for (const RECT& rect : rects) {
        const int left = std::max<int>(rect.left, 0), right = std::min<int>(rect.right, width);
        if (left >= right) continue;
        for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, height); ++y) {
            spans[y].left = std::min(spans[y].left, left);
            spans[y].right = std::max(spans[y].right, right);
        }
    }
    return spans;
}

SIZE ShadowBitmapSize(int ownerWidth, int ownerHeight, const UIShadowShape& shape) {
    return SIZE{ownerWidth + 2 * shape.size, ownerHeight + 2 * shape.size};
}

bool RenderComputedShadow(const std::vector<UIRowSpan>& ownerSpans, int ownerWidth, int ownerHeight,
                          const UIShadowShape& shape, uint32_t* pixels) {
    const SIZE bitmap = ShadowBitmapSize(ownerWidth, ownerHeight, shape);
    if (shape.size == 0 || bitmap.cx <= 0 || bitmap.cy <= 0 || ownerHeight <= 0 ||
        ownerSpans.size() < static_cast<size_t>(ownerHeight)) {
        return false;
    }
    std::fill(pixels, pixels + static_cast<size_t>(bitmap.cx) * bitmap.cy, 0u);
    ShadowCanvas canvas(pixels, bitmap.cx, bitmap.cy);
    const int s = shape.size, p = shape.sharpness;

    // Pass 1: the owner's spans moved into shadow coordinates, between two
    // empty sentinel rows so the first and last rows have neighbours.
    const int rows = std::max<int>(bitmap.cy, ownerHeight);
    const UIRowSpan empty{ownerWidth, 0};
    // Bitmap row y is kept at index y + 1, so y and y + 2 are valid neighbours for each row.
    std::vector<UIRowSpan> spans(rows + 2, empty);
    const int firstRow = std::max(s, 0);
    for (int y = 0; y < ownerHeight; ++y) {
        const UIRowSpan& owner = ownerSpans[y];
        if (owner.left < owner.right) spans[y + firstRow + 1] = {owner.left + s, owner.right + s};
    }

    // Pass 2: a shadow sharper than it is large starts inside the owner's
    // outline, so the outline is eroded by the difference.
    for (int round = 0; round < p - s; ++round) {
        // Each round reads the previous round's rows, hence the copy. It takes one column off both
        // ends and one row off top and bottom: with size 2 and sharpness 5, a 100 wide rectangle's
        // span 2..102 ends as 5..99 after three rounds.
        std::vector<UIRowSpan> eroded = spans;
        for (int j = 1; j <= rows; ++j) {
            eroded[j].left = std::max({spans[j - 1].left, spans[j].left, spans[j + 1].left}) + 1;
            eroded[j].right = std::min({spans[j - 1].right, spans[j].right, spans[j + 1].right}) - 1;
        }
        spans.swap(eroded);
    }

    // Pass 3: the blur kernel, solid inside its core radius.
    const int radius = std::max(p, s);
    const int coreRadius = s > p ? s - p : 0;
    const std::vector<uint32_t> kernel = MakeKernel(shape, radius, coreRadius);

    // Pass 4: stamp the kernel along the outline: where a row reaches past
    // its neighbours on the left or on the right.
    for (int y = radius; y < bitmap.cy - radius && y < rows; ++y) {
        const UIRowSpan& row = spans[y + 1];
        const UIRowSpan& above = spans[y];
        const UIRowSpan& below = spans[y + 2];
        // Beside equal neighbours only the end column is stamped; next to an empty row the two
        // loops together cover the whole row. Starting the right loop no earlier than leftEnd
        // avoids stamping a column twice.
        const int leftEnd = std::min(std::max(above.left, below.left) + 1, row.right);
        for (int x = row.left; x < leftEnd; ++x) canvas.Stamp(kernel, radius, x, y);
        const int rightStart = std::max(leftEnd, std::min(above.right, below.right) - 1);
        for (int x = rightStart; x < row.right; ++x) canvas.Stamp(kernel, radius, x, y);
    }

    // Pass 5: the solid inside, cut out where the owner window covers it.
    const uint32_t solid = Premultiplied(shape.color, shape.darkness);
    // The rows are widened to take in the owner's own rows, or the cut would miss some. With size
    // 8, offsetY 3 and radius 8 the owner starts at bitmap row 5, so the loop starts there and not
    // at 8.
    const int coreTop = std::min(radius, std::max(0, s - shape.offsetY));
    const int coreBottom = std::max<int>(bitmap.cy - radius, std::min<int>(s - shape.offsetY + ownerHeight, bitmap.cy));
    for (int y = std::max(coreTop, 0); y < std::min(coreBottom, rows); ++y) {
        const UIRowSpan& row = spans[y + 1];
        canvas.FillRun(y, row.left, row.right, solid);
        const int ownerRow = y + shape.offsetY - s;
        if (ownerRow < 0 || ownerRow >= ownerHeight) continue;
        const UIRowSpan& owner = ownerSpans[ownerRow];
        const int shift = s - shape.offsetX;
        canvas.FillRun(y, owner.left + shift, owner.right + shift, 0);
    }
    return true;
}

}  // namespace Wui
