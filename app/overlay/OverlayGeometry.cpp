/*
 * Computes where the overlay's bars, labels, preview, toast and magnifier go around the selection,
 * as plain arithmetic without stored state. Coordinates start at 0,0 in the overlay's top-left
 * corner, and fixed design sizes go through dpi.Scale. The tool bar has to be placed first,
 * because the palette and the watermark bar take its rectangle and follow it to whichever side of
 * the selection it went. The size label and the toast instead take a list of obstacles and look
 * for a free spot among them.
 */
#include "app/overlay/OverlayGeometry.h"

#include <algorithm>
#include <cwchar>

#include "annotate/BaseTool.h"
#include "annotate/PaletteWidth.h"
#include "annotate/ShapeGeometry.h"

namespace {

constexpr int kBarHeight = 40;
constexpr int kTwoRowPaletteHeight = 81;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// A bar `width` wide that ends at `right`, moved right to start at 0 when it
// would pass the left edge.
LONG LeftEndingAt(LONG right, int width) { return std::max<LONG>(right - width, 0); }

int PaletteHeight(const BarState& bars, const Wui::CUIDpi& dpi) {
    return dpi.Scale(bars.penTunePanelVisible ? kTwoRowPaletteHeight : kBarHeight);
}

// A bar of `height` under the tool box when `needed` fits under the
// selection or does not fit above it, else above the tool box.
LONG TopBesideToolBar(const OverlaySpace& space, const RECT& toolBar, int needed, int height, int gap) {
    // Room on neither side also gives "under": the tool bar then lies near the top of the screen,
    // and the space below it is free for this bar. With 85 needed, a screen 1080 high and a
    // selection from 100 to 1040, 40 remain below and 100 above, so the bar goes above.
    const RECT& sel = space.selection;
    const bool under = needed < space.height - sel.bottom || sel.top < needed;
    return under ? toolBar.bottom + gap : toolBar.top - height - gap;
}

// Rectangles that merely share an edge do not meet, so a label moved to an obstacle's bottom is
// clear of it. An empty rectangle meets nothing.
bool Meets(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

}  // namespace

RECT PlaceToolBar(const OverlaySpace& space, const BarState& bars, const Wui::CUIDpi& dpi) {
    const RECT& sel = space.selection;
    const int width = dpi.Scale(bars.longCaptureMode ? 174 : 608);
    const int height = dpi.Scale(kBarHeight);
    const int gap = dpi.Scale(8);
    // The height of a visible second bar counts too, so the tool bar changes sides before that bar
    // runs out of room. Unscaled, with 80 left below the selection, the tool bar alone needs 48
    // and stays below; with a one-row palette it needs 88 and goes above.
    const int needed = gap + height + (bars.paletteVisible || bars.watermarkBarVisible ? PaletteHeight(bars, dpi) : 0);
    const LONG left = LeftEndingAt(sel.right, width);
    LONG top = sel.bottom + gap;
    // With too little room on both sides the bar goes `gap` below the top of the screen, over
    // whatever the selection covers there.
    if (needed >= space.height - sel.bottom) top = sel.top < needed ? gap : sel.top - height - gap;
    return RECT{left, top, left + width, top + height};
}

RECT PlacePalette(const OverlaySpace& space, const BarState& bars, const RECT& toolBar, const Wui::CUIDpi& dpi) {
    const int width = dpi.Scale(PaletteWidth(bars.toolType));
    // A hidden palette still gets its full width, on the tool bar's own row.
    if (!bars.paletteVisible) return RECT{toolBar.left, toolBar.top, toolBar.left + width, toolBar.bottom};
    const int height = PaletteHeight(bars, dpi);
    const int gap = dpi.Scale(5);
    const LONG top = TopBesideToolBar(space, toolBar, gap + dpi.Scale(kBarHeight) + height, height, gap);
    return RECT{toolBar.left, top, toolBar.left + width, top + height};
}

RECT PlaceWatermarkBar(const OverlaySpace& space, const BarState& bars, const RECT& toolBar,
                       const Wui::CUIDpi& dpi) {
    const int width = dpi.Scale(700);
    // Shares the tool bar's right end until that would cross the left edge: unscaled, a right end
    // of 650 gives -50, so the bar spans 0 to 700 and sticks out to the right.
    const LONG left = LeftEndingAt(toolBar.right, width);
    if (!bars.watermarkBarVisible) return RECT{left, toolBar.top, left + width, toolBar.bottom};
    const int height = dpi.Scale(kBarHeight);
    const int gap = dpi.Scale(5);
    const LONG top = TopBesideToolBar(space, toolBar, 2 * height + gap, height, gap);
    return RECT{left, top, left + width, top + height};
}

RECT PlaceGifBar(const OverlaySpace& space, const Wui::CUIDpi& dpi) {
    const RECT& sel = space.selection;
    const int width = dpi.Scale(296);
    const int height = dpi.Scale(kBarHeight);
    const int gap = dpi.Scale(8);
    const LONG left = LeftEndingAt(sel.right, width);
    LONG top = sel.bottom + gap;
    // The same rule as the tool bar's, with no second bar to allow for. A space of exactly gap +
    // height below the selection already counts as too small.
    if (gap + height >= space.height - sel.bottom) top = sel.top < gap + height ? gap : sel.top - height - gap;
    return RECT{left, top, left + width, top + height};
}

// Candidates in order: above the selection's top-left corner, inside its
// top edge; the first on the screen that meets no obstacle is taken. Where
// both meet one, the label goes inside the selection below the obstacles.
RECT PlaceSizeLabel(const OverlaySpace& space, int textWidth, const std::vector<RECT>& obstacles,
                    const Wui::CUIDpi& dpi) {
    const RECT& sel = space.selection;
    const int height = dpi.Scale(18);
    // The outer max comes last, so text wider than the screen starts at 0 and is cut at its right
    // end.
    const LONG left = std::max<LONG>(std::min<LONG>(sel.left + dpi.Scale(2), space.width - textWidth), 0);
    auto at = [&](LONG top) { return RECT{left, top, left + textWidth, top + height}; };
    auto isClear = [&](const RECT& label) {
        return std::none_of(obstacles.begin(), obstacles.end(),
                            [&](const RECT& obstacle) { return Meets(label, obstacle); });
    };
    // Above it only where the whole label fits above the selection.
    const LONG above = height < sel.top ? sel.top - height : sel.top;
    for (const LONG top : {above, sel.top}) {
        const RECT label = at(top);
        if (label.bottom <= space.height && isClear(label)) return label;
    }
    // One walk down the list: each obstacle is tested against the top as moved by those before it,
    // so their order matters.
    LONG top = sel.top;
    for (const RECT& obstacle : obstacles) {
        if (Meets(at(top), obstacle)) top = obstacle.bottom;
    }
    // Staying on the screen wins over staying clear of the obstacles.
    return at(std::min<LONG>(top, std::max(space.height - height, 0)));
}

// The square keeps its size over a smaller selection and sticks out evenly: unscaled, a selection
// 60 wide starting at 100 gives a left of 100 + 30 - 60 = 70.
RECT PlaceCountdown(const RECT& selection, const Wui::CUIDpi& dpi) {
    const int side = dpi.Scale(120);
    const LONG left = selection.left + Width(selection) / 2 - side / 2;
    const LONG top = selection.top + Height(selection) / 2 - side / 2;
    return RECT{left, top, left + side, top + side};
}

RECT PlacePreview(const OverlaySpace& space, SIZE image, bool scrollCapture, const Wui::CUIDpi& dpi) {
    if (image.cx <= 0 || image.cy <= 0) return RECT{};
    const RECT& sel = space.selection;
    const int margin = dpi.Scale(20);
    // The image is shrunk to the width limit but never enlarged. The product is taken in 64 bits
    // because a long scroll capture could overflow an int; unscaled, 800 x 6000 becomes 400 x
    // 3000.
    int width = std::min<int>(dpi.Scale(400), image.cx);
    int height = static_cast<int>(static_cast<long long>(image.cy) * width / image.cx);
    LONG left = sel.right + 10;
    LONG top = sel.bottom - height;
    // No room at the right: a scroll capture tries left, above and below, in that order, to keep
    // the preview out of the area being captured. Otherwise it goes inside the selection, 10 from
    // its right edge.
    if (width + 10 >= space.width - sel.right) {
        left = sel.right - width;
        if (scrollCapture && width + 10 < sel.left) {
            left = sel.left - width - 10;
        } else if (scrollCapture && height + 10 < sel.top) {
            top = sel.top - height - 10;
        } else if (scrollCapture && height + 10 < space.height - sel.bottom) {
            top = sel.bottom + 10;
        } else {
            left -= 10;
        }
    }
    // Too tall to end at the selection's bottom below the top margin: the height is cut and the
    // width follows the image's ratio. Unscaled, 800 x 6000 with the bottom at 800 gives 780 high
    // and 104 wide.
    if (sel.bottom - margin < height) {
        height = std::max<int>(sel.bottom - margin, 0);
        width = static_cast<int>(static_cast<long long>(image.cx) * height / image.cy);
        top = margin;
    }
    return RECT{left, top, left + width, top + height};
}

RECT PlaceToast(const OverlaySpace& space, SIZE toast, const std::vector<RECT>& obstacles, const Wui::CUIDpi& dpi) {
    const int margin = dpi.Scale(8);
    const int width = std::min<int>(toast.cx, space.width - 2 * margin);
    const int height = std::min<int>(toast.cy, space.height - 2 * margin);
    if (space.width <= 0 || space.height <= 0 || width <= 0 || height <= 0) return RECT{};
    const RECT& sel = space.selection;
    LONG x = sel.left + (Width(sel) - width) / 2;
    if (x + width > space.width - margin) x = space.width - width - margin;
    // Applied last, so the left margin holds whatever the selection's position.
    x = std::max<LONG>(x, margin);

    // Below the selection, above it, inside it: each candidate is pushed past
    // the bars it meets (down for the first, up for the others).
    const LONG candidates[] = {sel.bottom + margin, sel.top - height - margin, sel.top + (Height(sel) - height) / 2};
    for (int i = 0; i < 3; ++i) {
        LONG y = candidates[i];
        bool clear = false;
        // Moving past one bar can land the toast on another, so the list is walked again until a
        // pass meets nothing, at most four times. The direction is fixed per candidate, which
        // keeps it from bouncing between two bars.
        for (int pass = 0; pass < 4 && !clear; ++pass) {
            clear = true;
            for (const RECT& obstacle : obstacles) {
                if (!Meets(RECT{x, y, x + width, y + height}, obstacle)) continue;
                clear = false;
                y = i == 0 ? obstacle.bottom + margin : obstacle.top - height - margin;
            }
        }
        if (clear && y >= margin && y + height <= space.height - margin) return RECT{x, y, x + width, y + height};
    }
    // No candidate worked: the middle of the screen, even over a bar.
    const LONG y = std::max<LONG>((space.height - height) / 2, margin);
    return RECT{x, y, x + width, y + height};
}

RECT PlaceMagnifier(const OverlaySpace& space, POINT cursor, const Wui::CUIDpi& dpi) {
    const int width = dpi.Scale(120);
    const int height = dpi.Scale(174);
    const int dx = dpi.Scale(15);
    const int dy = dpi.Scale(25);
    LONG x = cursor.x + dx;
    // Flips to the cursor's other side at an edge: unscaled, x = 1850 on a screen 1920 wide would
    // end at 1985, so the left becomes 1850 - 15 - 120 = 1715.
    if (x + width > space.width) x = cursor.x - dx - width;
    LONG y = cursor.y + dy;
    if (y + height > space.height) y = cursor.y - dy - height;
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    x = std::clamp<LONG>(x, 0, std::max(space.width - width, 0));
    y = std::clamp<LONG>(y, 0, std::max(space.height - height, 0));
    return RECT{x, y, x + width, y + height};
}

RECT RubberBand(POINT anchor, POINT point, int width, int height) {
    const RECT screen{0, 0, width, height};
    anchor = ReachFarEdge(anchor, screen);
    point = ReachFarEdge(point, screen);
    // The points may come in any order, as a drag can go in any direction; min and max sort them
    // and clip the result to the screen.
    return RECT{std::max(std::min(anchor.x, point.x), 0L), std::max(std::min(anchor.y, point.y), 0L),
                std::min<LONG>(std::max(anchor.x, point.x), width), std::min<LONG>(std::max(anchor.y, point.y), height)};
}

// Each side is clipped by itself: 5 to 100 widened by 10 within 0 to 200 gives 0 to 110.
RECT WidenToRegion(const RECT& rect, int inset, const RECT& limits) {
    return RECT{std::max(rect.left - inset, limits.left), std::max(rect.top - inset, limits.top),
                std::min(rect.right + inset, limits.right), std::min(rect.bottom + inset, limits.bottom)};
}

std::wstring FormatDimImage(const OverlaySpace& space, bool hole) {
    const RECT& sel = space.selection;
    wchar_t text[260];
    // The four scale9 numbers are the selection's distances from the left, top, right and bottom
    // edges: 100,200 to 500,600 on 1920 x 1080 gives 100,200,1420,480.
    std::swprintf(text, 260, L"file='desktopimagemask' scale9='%d,%d,%d,%d' hole='%ls'", static_cast<int>(sel.left),
                  static_cast<int>(sel.top), static_cast<int>(space.width - sel.right),
                  static_cast<int>(space.height - sel.bottom), hole ? L"true" : L"false");
    return text;
}

RECT CentreOver(SIZE size, const RECT& over, const RECT* workArea) {
    LONG left = over.left + (Width(over) - size.cx) / 2;
    LONG top = over.top + (Height(over) - size.cy) / 2;
    if (workArea != nullptr) {
        // The left and top limits are applied last, so a window larger than the work area keeps
        // its top-left corner in view. Without a work area nothing is clamped.
        left = std::max(std::min(left, workArea->right - size.cx), workArea->left);
        top = std::max(std::min(top, workArea->bottom - size.cy), workArea->top);
    }
    return RECT{left, top, left + size.cx, top + size.cy};
}

UINT ToastMilliseconds(size_t length) {
    // Ten characters give 1600 ms, and from 45 on the 3000 ms cap holds. The inner limit keeps a
    // huge length from overflowing the product.
    return static_cast<UINT>(std::min<size_t>(1200 + 40 * std::min<size_t>(length, 100), 3000));
}
