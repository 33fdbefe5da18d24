#pragma once
// The geometry of a picture annotation, as pure functions: a picture is a
// centre, an unrotated size and an angle (degrees, clockwise on the
// screen); its control's rectangle is the axis-aligned box around it. Here
// are that box, the handles, hit tests, resizing with the aspect ratio kept
// (unrotated and rotated), keeping the picture inside its host, the
// rotation knob, the knob drag and the size brought back from a record.
#include <windows.h>

#include <optional>

// Angles up to this far from 0 count as no rotation.
constexpr double kUnrotatedAngle = 0.01;
// The smallest side a handle drag leaves.
constexpr int kPictureMinSide = 16;
// The hit-test answer for the rotation knob (handles are 0..8).
constexpr int kHitRotationKnob = 9;
// Half the side of the rotation knob, and how far its centre lies outside
// the top edge.
constexpr int kKnobHalfSide = 12;
constexpr int kKnobDistance = 18;
// No side of a picture grows beyond this many pixels, whatever a record
// holds.
constexpr int kPictureSideLimit = 1 << 24;

bool IsUnrotated(double angle);
// Into 0 <= angle < 360.
double NormalizeAngle(double angle);
// floor(value + 0.5).
int RoundHalfUp(double value);

// The size with its longer side brought down to `limit`, the aspect ratio
// kept and each side at least 1; unchanged when it fits or when any value
// is not positive.
SIZE FitSizeWithin(int width, int height, int limit);

struct PictureFrame {
    POINT centre{};
    SIZE base{1, 1};  // each side at least 1 where it is used
    double angle = 0;

    // The offset (dx, dy) from the centre turned by the angle.
    POINT RotatePoint(double dx, double dy) const;
    // Corner, edge middle or centre of the turned picture: handle i sits at
    // column i mod 3 and row i div 3.
    POINT HandlePoint(int handle) const;
    // The axis-aligned box around the turned picture.
    RECT BoundingRect() const;
    // Whether the point lies on the turned picture (half a pixel of slack).
    bool Contains(POINT point) const;
};

// The centre of a rectangle, integer division.
POINT CentreOf(const RECT& rect);

// The picture kept inside the host: scaled down when its box is larger,
// then moved so that its centre keeps half the box away from the edges.
PictureFrame FitFrameInto(PictureFrame frame, const RECT& host);

// A handle square: `size` pixels a side around the turned handle point, or
// inside `box` flush with its edges when unrotated. Handle 4 (the body) and
// those above 8 are empty.
RECT PictureHandleRect(const PictureFrame& frame, const RECT& box, int handle, int size);

// The box after dragging a handle of an unrotated picture to `point`:
// corners scale both sides from the fixed corner, edges scale from the
// opposite edge around the middle; the aspect ratio is kept and no side
// goes below 16 pixels.
RECT ResizeUnrotated(const RECT& start, int handle, POINT fixedCorner, POINT point, double aspect);
// The corner that stays while a handle is dragged.
POINT FixedCornerOf(const RECT& box, int handle);

// The frame after dragging a handle of a turned picture to `point`, worked
// out in the picture's own frame: the opposite edges stay.
PictureFrame ResizeRotated(const PictureFrame& start, int handle, POINT point, double aspect);

// The knob above the middle of the top edge (inside the picture when above
// would leave the host), kept inside the host when there is one.
RECT RotateKnobRect(const PictureFrame& frame, const RECT* host);

// The angle of a knob drag: the start angle turned by how far the pointer
// went round the centre since the press; with `snap` in steps of 15
// degrees. Nothing while the pointer is within 4 pixels of the centre.
std::optional<double> DragAngle(double startAngle, double startPointerAngle, POINT centre, POINT point, bool snap);
// The pointer's angle round the centre, radians.
double PointerAngle(POINT centre, POINT point);

// The sizing cursor of a handle of a turned picture: 0 north-west, 1 north,
// 2 north-east, 3 west (of the turned frame); -1 for the body.
int RotatedCursorIndex(int handle, double angle);

// The unrotated size of a picture of aspect ratio `aspect` whose box at
// `angle` is `width` x `height`, each side within 1..kPictureSideLimit.
SIZE BaseSizeFromBox(int width, int height, double angle, double aspect);
