/*
 * Works out where a picture, its handles and its rotation knob lie on the screen, and what a
 * pointer drag turns them into. RotatePoint carries offsets from the picture's own axes to the
 * screen, and HandlePoint and the knob build on it; Contains and ResizeRotated first go the
 * opposite way. ResizeUnrotated works directly on the screen box instead. No state is kept between
 * calls: the start of a drag comes in as arguments.
 */
#include "annotate/PictureGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Handles: columns and rows of the 3 x 3 grid.
int ColumnOf(int handle) { return handle % 3; }
int RowOf(int handle) { return handle / 3; }
bool IsCorner(int handle) { return handle == 0 || handle == 2 || handle == 6 || handle == 8; }

}  // namespace

bool IsUnrotated(double angle) { return std::fabs(angle) <= kUnrotatedAngle; }

double NormalizeAngle(double angle) {
    // fmod keeps the sign, so -90 becomes 270 below. A tiny negative plus 360 can round to exactly
    // 360.0, which is folded to 0 to keep the range half-open.
    double reduced = std::fmod(angle, 360.0);
    if (reduced < 0) reduced += 360.0;
    return reduced >= 360.0 ? 0.0 : reduced;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

SIZE FitSizeWithin(int width, int height, int limit) {
    const int longer = std::max(width, height);
    if (width <= 0 || height <= 0 || limit <= 0 || longer <= limit) return SIZE{width, height};
    const double scale = static_cast<double>(limit) / longer;
    // The lower bound matters for thin pictures: 1000 x 1 with limit 250 would otherwise get a
    // height of 0.
    return SIZE{std::max(1, RoundHalfUp(width * scale)), std::max(1, RoundHalfUp(height * scale))};
}

// With y growing downwards this turns clockwise: at 90 degrees the offset (10, 0) lands at (0,
// 10), below the centre. Rounding comes after the centre is added.
POINT PictureFrame::RotatePoint(double dx, double dy) const {
    const double a = Radians(angle);
    return POINT{RoundHalfUp(std::cos(a) * dx + centre.x - std::sin(a) * dy),
                 RoundHalfUp(std::sin(a) * dx + centre.y + std::cos(a) * dy)};
}

POINT PictureFrame::HandlePoint(int handle) const {
    return RotatePoint((ColumnOf(handle) - 1) * base.cx / 2.0, (RowOf(handle) - 1) * base.cy / 2.0);
}

RECT PictureFrame::BoundingRect() const {
    const double a = Radians(angle);
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const int bw = std::max(1, static_cast<int>(base.cx)), bh = std::max(1, static_cast<int>(base.cy));
    const int width = std::max(1, RoundHalfUp(bw * c + bh * s));
    const int height = std::max(1, RoundHalfUp(bw * s + bh * c));
    // An odd extent puts its extra pixel right of or below the centre: width 41 spans centre - 20
    // to centre + 21. FitFrameInto relies on this split.
    return RECT{centre.x - (width >> 1), centre.y - (height >> 1), centre.x + width - (width >> 1),
                centre.y + height - (height >> 1)};
}

bool PictureFrame::Contains(POINT point) const {
    const double a = Radians(angle);
    const double dx = point.x - centre.x, dy = point.y - centre.y;
    return std::fabs(dx * std::cos(a) + dy * std::sin(a)) <= base.cx / 2.0 + 0.5 &&
           std::fabs(dy * std::cos(a) - dx * std::sin(a)) <= base.cy / 2.0 + 0.5;
}

POINT CentreOf(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

PictureFrame FitFrameInto(PictureFrame frame, const RECT& host) {
    const int hostWidth = host.right - host.left, hostHeight = host.bottom - host.top;
    if (hostWidth <= 0 || hostHeight <= 0) return frame;
    RECT box = frame.BoundingRect();
    int width = box.right - box.left, height = box.bottom - box.top;
    if (hostWidth < width || hostHeight < height) {
        const double scale = std::min(static_cast<double>(hostWidth) / width, static_cast<double>(hostHeight) / height);
        frame.base = SIZE{std::max(1, RoundHalfUp(frame.base.cx * scale)), std::max(1, RoundHalfUp(frame.base.cy * scale))};
        box = frame.BoundingRect();
        width = box.right - box.left;
        height = box.bottom - box.top;
    }
    // Limits for the centre that leave the whole box inside: host 0..100 with side 41 allows
    // 20..79. If rounding leaves the box too large, the lower limit wins and the box starts at the
    // host's edge.
    const auto keep = [](LONG value, LONG low, LONG high, int side) {
        const LONG least = low + side / 2;
        return std::min(std::max(value, least), std::max(high - side + side / 2, least));
    };
    frame.centre = POINT{keep(frame.centre.x, host.left, host.right, width), keep(frame.centre.y, host.top, host.bottom, height)};
    return frame;
}

RECT PictureHandleRect(const PictureFrame& frame, const RECT& box, int handle, int size) {
    if (handle < 0 || handle > 8 || handle == 4) return RECT{};
    const int half = size / 2;
    // Turned handles are centred on their points; unrotated ones use only `box`. With box 0..100
    // and size 8 the columns start at 0, 46 and 92.
    if (!IsUnrotated(frame.angle)) {
        const POINT at = frame.HandlePoint(handle);
        return RECT{at.x - half, at.y - half, at.x - half + size, at.y - half + size};
    }
    const LONG columns[] = {box.left, (box.left + box.right - size) / 2, box.right - size};
    const LONG rows[] = {box.top, (box.top + box.bottom - size) / 2, box.bottom - size};
    const LONG left = columns[ColumnOf(handle)], top = rows[RowOf(handle)];
    return RECT{left, top, left + size, top + size};
}

POINT FixedCornerOf(const RECT& box, int handle) {
    switch (handle) {
        case 0: return POINT{box.right, box.bottom};
        case 2: return POINT{box.left, box.bottom};
        case 6: return POINT{box.right, box.top};
        default: return POINT{box.left, box.top};
    }
}

RECT ResizeUnrotated(const RECT& start, int handle, POINT fixedCorner, POINT point, double aspect) {
    const int startWidth = std::max(1, static_cast<int>(start.right - start.left));
    const int startHeight = std::max(1, static_cast<int>(start.bottom - start.top));
    const double q = aspect > 0 ? aspect : static_cast<double>(startWidth) / startHeight;
    const LONG fx = fixedCorner.x, fy = fixedCorner.y;
    if (IsCorner(handle)) {
        // The axis pulled further decides: 100 x 50 dragged from (0, 0) to (150, 60) compares 1.5
        // with 1.2 and becomes 150 x 75. Distances are absolute, so a pointer beyond the fixed
        // corner enlarges the picture again.
        const double scale = std::max({std::abs(point.x - fx) / static_cast<double>(startWidth),
                                       std::abs(point.y - fy) / static_cast<double>(startHeight), 0.02});
        int width = static_cast<int>(startWidth * scale + 0.5);
        double exactHeight = startHeight * scale;
        // Raising the height recomputes the width, so the order matters: with q = 2 and a scaled
        // size of 10 x 5, width 16 gives height 8, which becomes 16 with width 32.
        if (width < kPictureMinSide) {
            width = kPictureMinSide;
            exactHeight = kPictureMinSide / q;
        }
        int height = static_cast<int>(exactHeight + 0.5);
        if (height < kPictureMinSide) {
            height = kPictureMinSide;
            width = static_cast<int>(q * kPictureMinSide + 0.5);
        }
        const bool left = handle == 0 || handle == 6, up = handle == 0 || handle == 2;
        const LONG x0 = left ? fx - width : fx, y0 = up ? fy - height : fy;
        return RECT{x0, y0, x0 + width, y0 + height};
    }
    if (handle == 1 || handle == 7) {
        // The distance is signed, so dragging past the opposite edge stops at the minimum. The
        // width grows around the start's middle: 100 x 50 pulled to height 75 gains 25 on each
        // side.
        const int height = std::max(kPictureMinSide, static_cast<int>(handle == 1 ? start.bottom - point.y : point.y - start.top));
        const int width = static_cast<int>(static_cast<double>(height) / startHeight * startWidth + 0.5);
        const LONG left = (start.left + start.right) / 2 - width / 2;
        const LONG top = handle == 1 ? start.bottom - height : start.top;
        return RECT{left, top, left + width, top + height};
    }
    if (handle == 3 || handle == 5) {
        const int width = std::max(kPictureMinSide, static_cast<int>(handle == 3 ? start.right - point.x : point.x - start.left));
        const int height = static_cast<int>(static_cast<double>(width) / startWidth * startHeight + 0.5);
        const LONG top = (start.top + start.bottom) / 2 - height / 2;
        const LONG left = handle == 3 ? start.right - width : start.left;
        return RECT{left, top, left + width, top + height};
    }
    return start;
}

PictureFrame ResizeRotated(const PictureFrame& start, int handle, POINT point, double aspect) {
    if (handle < 0 || handle > 8 || handle == 4) return start;
    const double b0 = std::max(1, static_cast<int>(start.base.cx)), d0 = std::max(1, static_cast<int>(start.base.cy));
    const double q = aspect > 0 ? aspect : b0 / d0;
    const double a = Radians(start.angle);
    const double dx = point.x - start.centre.x, dy = point.y - start.centre.y;
    // Pass 1: the point in the picture's own frame.
    const double lx = dx * std::cos(a) + dy * std::sin(a);
    const double ly = dy * std::cos(a) - dx * std::sin(a);
    // Pass 2: the edges that stay (the side away from the dragged handle).
    const int column = ColumnOf(handle), row = RowOf(handle);
    // For a handle in the middle column or row, the matching fixed value is used by neither size
    // nor centre.
    const double fixedX = column == 2 ? -b0 / 2 : b0 / 2;
    const double fixedY = row == 2 ? -d0 / 2 : d0 / 2;
    // Pass 3: the new size along the dragged axes.
    double width = b0, height = d0;
    if (IsCorner(handle)) {
        const double scale = std::max({std::fabs(ly - fixedY) / d0, std::fabs(lx - fixedX) / b0, 0.02});
        width = std::max(scale * b0, static_cast<double>(kPictureMinSide));
        height = std::max(scale * d0, static_cast<double>(kPictureMinSide));
        // The minimum may have raised the sides unequally, so the larger growth leads: 100 x 50 at
        // scale 0.1 becomes 16 x 16, ratios 0.16 and 0.32, and the width is set to 32 for q = 2.
        if (width / b0 > height / d0) {
            height = width / q;
        } else {
            width = height * q;
        }
    } else if (handle == 1 || handle == 7) {
        height = std::fabs(ly - fixedY);
        if (height < kPictureMinSide) height = kPictureMinSide;
        width = height * q;
    } else {
        width = std::max(static_cast<double>(kPictureMinSide), std::fabs(lx - fixedX));
        height = width / q;
    }
    // Pass 4: the base size, no side below the minimum.
    const double side = width < kPictureMinSide ? kPictureMinSide / q : height;
    // An edge drag can leave the derived side too small: height 20 with q = 0.5 gives width 10, so
    // the result is 16 x 32.
    const double newWidth = side < kPictureMinSide ? kPictureMinSide * q : std::max(width, static_cast<double>(kPictureMinSide));
    const double newHeight = std::max(side, static_cast<double>(kPictureMinSide));
    PictureFrame resized = start;
    resized.base = SIZE{std::max(1, RoundHalfUp(newWidth)), std::max(1, RoundHalfUp(newHeight))};
    // Pass 5: the centre half the new size away from the edges that stay,
    // along the dragged axes only.
    double cx = 0, cy = 0;
    // Uses the rounded size, so the centre matches what is stored. Pulling handle 5 of a 100 x 50
    // picture out to width 150 moves the centre 25 along the turned x axis.
    if (column != 1) cx = fixedX + (column == 2 ? 1 : -1) * resized.base.cx / 2.0;
    if (row != 1) cy = fixedY + (row == 2 ? 1 : -1) * resized.base.cy / 2.0;
    resized.centre = start.RotatePoint(cx, cy);
    return resized;
}

RECT RotateKnobRect(const PictureFrame& frame, const RECT* host) {
    const POINT top = frame.HandlePoint(1);
    const double a = Radians(frame.angle);
    const POINT offset{RoundHalfUp(kKnobDistance * std::sin(a)), RoundHalfUp(-kKnobDistance * std::cos(a))};
    POINT knob{top.x + offset.x, top.y + offset.y};
    if (host != nullptr) {
        const bool leaves = knob.x - kKnobHalfSide < host->left || knob.x + kKnobHalfSide > host->right ||
                            knob.y - kKnobHalfSide < host->top || knob.y + kKnobHalfSide > host->bottom;
        if (leaves) knob = POINT{top.x - offset.x, top.y - offset.y};
        // The upper bound is raised to the lower one for hosts narrower than the knob, because
        // std::clamp is undefined when its bounds are reversed.
        knob.x = std::clamp(knob.x, host->left + kKnobHalfSide, std::max(host->left + kKnobHalfSide, host->right - kKnobHalfSide));
        knob.y = std::clamp(knob.y, host->top + kKnobHalfSide, std::max(host->top + kKnobHalfSide, host->bottom - kKnobHalfSide));
    }
    return RECT{knob.x - kKnobHalfSide, knob.y - kKnobHalfSide, knob.x + kKnobHalfSide, knob.y + kKnobHalfSide};
}

double PointerAngle(POINT centre, POINT point) { return std::atan2(point.y - centre.y, point.x - centre.x); }

std::optional<double> DragAngle(double startAngle, double startPointerAngle, POINT centre, POINT point, bool snap) {
    const double dx = point.x - centre.x, dy = point.y - centre.y;
    if (dx * dx + dy * dy < 16) return std::nullopt;
    // Pointer angles jump at 180 degrees: from 170 to -170 the raw difference is -340, which wraps
    // to 20.
    double delta = (PointerAngle(centre, point) - startPointerAngle) * 180.0 / kPi;
    while (delta > 180) delta -= 360;
    while (delta < -180) delta += 360;
    double angle = startAngle + delta;
    // Snaps the final angle and not the movement, so 352 goes to 345. The result is not
    // normalised: 350 turned by 20 is 370.
    if (snap) angle = std::floor(angle / 15 + 0.5) * 15;
    return angle;
}

int RotatedCursorIndex(int handle, double angle) {
    int k = 0;
    switch (handle) {
        case 0: case 8: k = 0; break;
        case 1: case 7: k = 1; break;
        case 2: case 6: k = 2; break;
        case 3: case 5: k = 3; break;
        default: return -1;
    }
    // Each 45 degrees moves on by one direction, and opposite directions share a cursor, hence the
    // wrap at 4: handle 1 at 90 degrees gives 2 + 1 = 3.
    return (static_cast<int>(std::floor(angle / 45 + 0.5)) + k) & 3;
}

SIZE BaseSizeFromBox(int width, int height, double angle, double aspect) {
    if (IsUnrotated(angle)) return SIZE{width, height};
    const double w = std::max(1, width), h = std::max(1, height);
    const double q = aspect > 0 ? aspect : 1.0;
    const double a = Radians(angle);
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    // On its side the box's height is the picture's width; otherwise the
    // box's width is bw |cos| + (bw / q) |sin|.
    double baseWidth = h;
    // Inverts BoundingRect's width sum: a box 212 wide at 45 degrees with q = 2 gives 212 /
    // 1.0607, about 200, hence 200 x 100.
    if (c >= 0.001) baseWidth = s >= 0.001 ? w / (s / q + c) : w;
    const auto side = [](double value) {
        // Clamped before rounding, since a huge value would not fit the cast to int.
        return RoundHalfUp(std::clamp(value, 1.0, static_cast<double>(kPictureSideLimit)));
    };
    return SIZE{side(baseWidth), side(baseWidth / q)};
}
