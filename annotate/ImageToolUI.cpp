/*
 * Holds a picture that can be placed, resized, turned, saved and painted as a shape. Its geometry
 * has two forms: while unrotated the control's rectangle is the picture's size, and once turned
 * the rectangle is only the bounding box, with the true size in base_ and the turn in angle_.
 * Mouse work starts by storing the state at the press, and each move is computed from that state.
 * Changes of geometry or selection repaint the union of the old and new areas, clipped to the tool
 * host, because handles and knob can reach outside the rectangle.
 */
#include "annotate/ImageToolUI.h"

#include <algorithm>
#include <cmath>

#include "annotate/ShapeGeometry.h"
#include "annotate/ShapePainter.h"
#include "annotate/ShapeRecord.h"
#include "annotate/StrokeGeometry.h"
#include "app/shell/SelectionDrawing.h"
#include "app/shell/TextConversion.h"
#include "app/shell/WebPImage.h"
#include "framework/core/UIPaintManager.h"

namespace {

// The arrow drawn inside the knob: an arc of this radius and its head.
constexpr int kKnobArcRadius = 6;
// Counts both ends, so the arc has 24 steps of 11.25 degrees, 270 in all.
constexpr int kKnobArcPoints = 25;
constexpr double kPi = 3.14159265358979323846;

bool IsShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

// The DC's clip for the length of a scope: the host's rectangle only (all
// of the DC without one), so the outline and knob may leave the control.
class HostClip {
public:
    HostClip(HDC dc, Wui::CControlUI* control) : dc_(dc), saved_(SaveDC(dc)) {
        // Removes the clip already set on the DC, which could cut off the knob; RestoreDC in the
        // destructor brings it back.
        SelectClipRgn(dc, nullptr);
        RECT host{};
        if (GetToolHostRect(control, &host)) IntersectClipRect(dc, host.left, host.top, host.right, host.bottom);
    }
    ~HostClip() { RestoreDC(dc_, saved_); }
    HostClip(const HostClip&) = delete;
    HostClip& operator=(const HostClip&) = delete;

    RECT Bounds() const {
        RECT bounds{};
        GetClipBox(dc_, &bounds);
        return bounds;
    }

private:
    HDC dc_;
    int saved_;
};

// The decoded pixels, premultiplied, in a bitmap of their own: a bitmap
// read from a file keeps the file open for as long as it lives. Null for a
// picture that is missing, failed or empty.
std::unique_ptr<Gdiplus::Bitmap> CopyIntoMemory(std::unique_ptr<Gdiplus::Bitmap> loaded) {
    if (!loaded || loaded->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const INT width = static_cast<INT>(loaded->GetWidth()), height = static_cast<INT>(loaded->GetHeight());
    if (width <= 0 || height <= 0) return nullptr;
    auto copy = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
    if (copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics graphics(copy.get());
    // Source copy writes the alpha values as they are instead of blending them with the new
    // bitmap. Together with nearest neighbour and the half-pixel offset this gives a one-to-one
    // copy.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    // The explicit pixel rectangles keep the file's resolution setting from scaling the picture.
    if (graphics.DrawImage(loaded.get(), Gdiplus::Rect(0, 0, width, height), 0, 0, width, height, Gdiplus::UnitPixel) !=
        Gdiplus::Ok) {
        return nullptr;
    }
    return copy;
}

RasterPoint ToRaster(POINT point) { return RasterPoint{static_cast<float>(point.x), static_cast<float>(point.y)}; }

void StrokeLine(HDC dc, const RECT& area, const PathPoints& line, bool closed, int width, DWORD color) {
    StrokeStyle style;
    style.width = static_cast<float>(width);
    style.roundJoins = false;
    ShapeRaster raster;
    AddStroke(raster, Shifted(line, kPixelCentre), closed, style);
    ShapePainter(dc, area).Fill(raster, color);
}

}  // namespace

CImageToolUI::CImageToolUI() : CShapeToolUI(kToolPicture, 0) {
    SetInset(RECT{0, 0, 0, 0});
    SetMouseEnabled(false);
}

// The picture.

bool CImageToolUI::LoadImageFile(const std::wstring& path) {
    // The path is kept even when loading fails, so that ToJson can still write it. The old picture
    // is dropped first, so a failure leaves none.
    path_ = path;
    picture_.reset();
    SetBackgroundImage(L"");
    if (path.empty()) return false;
    std::unique_ptr<Gdiplus::Bitmap> bitmap = CopyIntoMemory(::LoadImageFile(path));
    if (!bitmap) return false;
    natural_ = SIZE{static_cast<LONG>(bitmap->GetWidth()), static_cast<LONG>(bitmap->GetHeight())};
    picture_ = std::move(bitmap);
    // Width over height: 800 x 600 gives about 1.33. The resize steps and FromJson use it to keep
    // the proportions.
    aspect_ = natural_.cy < 1 ? 1.0 : static_cast<double>(natural_.cx) / natural_.cy;
    // A new picture starts unturned at its natural size, so a caller restoring an angle must set
    // it after loading. The control's rectangle is not changed here.
    angle_ = 0;
    base_ = natural_;
    Invalidate();
    return true;
}

SIZE CImageToolUI::GetCurrentSize() const {
    // A 200 x 100 picture turned by 90 degrees has a 100 x 200 rectangle, so once turned the size
    // must come from base_. Both sides are at least 1, which keeps later divisions and scaling off
    // zero.
    const SIZE size = IsUnrotated(angle_) ? SIZE{GetPos().GetWidth(), GetPos().GetHeight()} : base_;
    return SIZE{std::max(1L, size.cx), std::max(1L, size.cy)};
}

PictureFrame CImageToolUI::GetFrame() const {
    PictureFrame frame;
    frame.centre = CentreOf(GetPos());
    frame.base = GetCurrentSize();
    frame.angle = angle_;
    return frame;
}

// Geometry.

void CImageToolUI::SetPos(const RECT& rect, bool invalidate) {
    if (!invalidate) {
        Wui::CContainerUI::SetPos(rect, false);
        return;
    }
    // Taken before the move, because the knob's place follows from the rectangle. The base class
    // is told not to invalidate, as the repaint is done here for the larger area.
    const RECT before = GetRepaintRect();
    Wui::CContainerUI::SetPos(rect, false);
    InvalidateInHost(UnionOf(before, GetRepaintRect()));
}

// Rebuilds the rectangle as the bounding box of base_ turned by angle_, so both must be up to date
// before the call.
void CImageToolUI::SetCentredRect(POINT centre) {
    PictureFrame frame;
    frame.centre = centre;
    frame.base = SIZE{std::max(1L, base_.cx), std::max(1L, base_.cy)};
    frame.angle = angle_;
    SetPos(frame.BoundingRect(), true);
}

// Takes only the centre and size from the frame; its angle is ignored and angle_ stays in force.
void CImageToolUI::Place(const PictureFrame& frame) {
    base_ = frame.base;
    SetCentredRect(frame.centre);
}

// Works from base_ and not from the rectangle, so base_ must hold the present size; SetAngle and
// ResizeRotatedByHandle see to that before calling. The result can change base_. Without a host
// nothing happens.
void CImageToolUI::FitIntoToolHost() {
    RECT host{};
    if (!GetToolHostRect(this, &host)) return;
    PictureFrame frame;
    frame.centre = CentreOf(GetPos());
    frame.base = SIZE{std::max(1L, base_.cx), std::max(1L, base_.cy)};
    frame.angle = angle_;
    Place(FitFrameInto(frame, host));
}

void CImageToolUI::SetAngle(double degrees) {
    if (!picture_) return;
    // Measured before angle_ changes: the SetPos calls further down already see the new angle and
    // would miss the knob's old place.
    const RECT before = GetRepaintRect();
    const Wui::CUIRect& pos = GetPos();
    // Resizing an unrotated picture changes only the rectangle, so the size is read back from it
    // before the rectangle turns into a bounding box. While turned, base_ is kept, so rounding of
    // the box does not build up from one angle to the next.
    if (IsUnrotated(angle_) && pos.GetWidth() > 0 && pos.GetHeight() > 0) base_ = SIZE{pos.GetWidth(), pos.GetHeight()};
    if (base_.cx <= 0 || base_.cy <= 0) base_ = SIZE{std::max(1L, natural_.cx), std::max(1L, natural_.cy)};
    angle_ = NormalizeAngle(degrees);
    SetCentredRect(CentreOf(GetPos()));
    FitIntoToolHost();
    InvalidateInHost(UnionOf(before, GetRepaintRect()));
}

void CImageToolUI::ResizeByHandle(POINT point) {
    // Computed from the rectangle at the press and not the current one, so repeated moves do not
    // add up errors. base_ is left alone until SetAngle reads the rectangle.
    SetPos(ResizeUnrotated(startRect_, hitHandle_, fixedCorner_, point, aspect_), true);
}

void CImageToolUI::ResizeRotatedByHandle(POINT point) {
    const RECT before = GetRepaintRect();
    // Starts from the size and centre at the press for every move; the angle cannot change during
    // a resize drag, so the current one serves.
    PictureFrame start;
    start.centre = CentreOf(startRect_);
    start.base = startBase_;
    start.angle = angle_;
    Place(ResizeRotated(start, hitHandle_, point, aspect_));
    FitIntoToolHost();
    InvalidateInHost(UnionOf(before, GetRepaintRect()));
}

void CImageToolUI::MoveBy(int dx, int dy) {
    RECT pos = GetPos();
    OffsetRect(&pos, dx, dy);
    // Shifting the rectangle is enough for a turned picture too, since size and angle are stored
    // apart from it and the centre is derived from it.
    SetPos(pos, true);
}

POINT CImageToolUI::GetHandlePoint(int handle) const { return GetFrame().HandlePoint(handle); }

RECT CImageToolUI::GetHandleRect(int handle) const {
    return PictureHandleRect(GetFrame(), GetPos(), handle, GetHandleSize());
}

RECT CImageToolUI::GetRotateKnobRect() const {
    // An empty rectangle means there is no knob; hit test, repaint area and painting all check for
    // that.
    if (GetState() != kShapeSelected) return RECT{};
    RECT host{};
    const bool hasHost = GetToolHostRect(const_cast<CImageToolUI*>(this), &host);
    return RotateKnobRect(GetFrame(), hasHost ? &host : nullptr);
}

RECT CImageToolUI::GetRepaintRect() const {
    RECT rect = GetPos();
    if (GetState() != kShapeSelected) return rect;
    // Room for the outline and for the half of a handle that can lie outside: a line width of 2
    // and half a handle of 4 give 7.
    const int margin = GetLineWidth() + 1 + GetHalfHandleSize();
    InflateRect(&rect, margin, margin);
    const RECT knob = GetRotateKnobRect();
    return IsRectEmpty(&knob) ? rect : UnionOf(rect, knob);
}

void CImageToolUI::InvalidateInHost(const RECT& rect) {
    Wui::CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return;
    RECT area = rect;
    RECT host{};
    // IntersectRect returns zero when the areas do not meet, so a change wholly outside the host
    // repaints nothing. Without a host the full area is used.
    if (GetToolHostRect(this, &host) && !IntersectRect(&area, &area, &host)) return;
    if (!IsRectEmpty(&area)) manager->Invalidate(area);
}

// Hit tests and cursors.

int CImageToolUI::HitTest(POINT point) {
    // The knob comes first because it can lie outside the rectangle, where an unrotated picture is
    // otherwise not hit.
    if (HitRotateHandle(point)) return kHitRotationKnob;
    const bool unrotated = IsUnrotated(angle_);
    if (unrotated && !PtInRect(&GetPos(), point)) return kHitNothing;
    // Handles are tried before the body, in index order, so on a tiny picture with overlapping
    // squares the lowest index wins. For a turned picture this also catches squares that stick out
    // of the outline.
    for (int handle = 0; handle < kHandleCount; ++handle) {
        const RECT square = GetHandleRect(handle);
        if (PtInRect(&square, point)) return handle;
    }
    return unrotated || GetFrame().Contains(point) ? kHandleBody : kHitNothing;
}

bool CImageToolUI::HitRotateHandle(POINT point) {
    const RECT knob = GetRotateKnobRect();
    return !IsRectEmpty(&knob) && PtInRect(&knob, point);
}

// Stores the hit in *handle as well as choosing the cursor. HandleEvent passes hitHandle_ here, so
// the cursor shown and the handle used by the next press agree.
HCURSOR CImageToolUI::GetHandleCursor(POINT point, int* handle) {
    *handle = HitTest(point);
    if (*handle == kHitRotationKnob) return LoadCursorW(nullptr, IDC_HAND);
    if (GetState() != kShapeSelected) return LoadCursorW(nullptr, *handle == kHitNothing ? IDC_ARROW : IDC_SIZEALL);
    if (IsUnrotated(angle_)) return LoadCursorW(nullptr, *handle == kHitNothing ? IDC_ARROW : HandleCursor(*handle));
    // A turned handle shows the sizing cursor nearest its direction.
    const int direction = RotatedCursorIndex(*handle, angle_);
    return LoadCursorW(nullptr, direction < 0 ? IDC_SIZEALL : HandleCursor(direction));
}

// Input.

void CImageToolUI::HandleEvent(Wui::UIEventRecord& event) {
    switch (event.type) {
        case Wui::UIEventType::SetCursor:
            if (!IsEnabled()) break;
            // Not updated during a drag, so the handle taken at the press stays in use even when
            // the pointer leaves it.
            if (!dragging_) ::SetCursor(GetHandleCursor(event.mouse, &hitHandle_));
            return;
        case Wui::UIEventType::ButtonDown:
            if (!IsEnabled()) break;
            // The knob belongs to the window's rotation steps.
            if (hitHandle_ == kHitRotationKnob) return;
            dragging_ = true;
            // hitHandle_ comes from the last SetCursor event. These three values stay fixed until
            // the next press and are the base for the resize steps.
            startRect_ = GetPos();
            startBase_ = GetCurrentSize();
            fixedCorner_ = FixedCornerOf(startRect_, hitHandle_);
            return;
        case Wui::UIEventType::ButtonUp:
            // Done without asking IsEnabled, so a drag also ends when the control was disabled in
            // the meantime.
            dragging_ = false;
            return;
        case Wui::UIEventType::MouseMove:
            // Only a real handle resizes; a drag of the body goes on to the base class.
            if (!dragging_ || hitHandle_ < 0 || hitHandle_ == kHandleBody) break;
            {
                POINT point = event.mouse;
                ClampPointToToolHost(this, &point);
                if (IsUnrotated(angle_)) {
                    ResizeByHandle(point);
                } else {
                    ResizeRotatedByHandle(point);
                }
            }
            return;
        default:
            break;
    }
    Wui::CContainerUI::HandleEvent(event);
}

// Rotation.

bool CImageToolUI::Rotate90(bool counterClockwise) {
    if (GetState() != kShapeSelected) return false;
    SetAngle(counterClockwise ? angle_ - 90 : angle_ + 90);
    return true;
}

void CImageToolUI::BeginRotate(POINT point) {
    // Both flags are cleared before the checks, so after a refused start RotateTo and EndRotate do
    // nothing.
    rotating_ = false;
    rotationMoved_ = false;
    if (GetState() != kShapeSelected || !picture_) return;
    rotating_ = true;
    rotationPress_ = point;
    startAngle_ = angle_;
    rotationBase_ = GetCurrentSize();
    startPointerAngle_ = PointerAngle(CentreOf(GetPos()), point);
}

void CImageToolUI::RotateTo(POINT point) {
    if (!rotating_) return;
    // A move of up to 3 pixels on each axis still counts as a click: from 100, 100 the point 103,
    // 103 does not turn the picture but 104, 100 does. Once set, the flag stays set, so coming
    // back near the press keeps turning.
    if (std::abs(point.x - rotationPress_.x) > 3 || std::abs(point.y - rotationPress_.y) > 3) rotationMoved_ = true;
    if (!rotationMoved_) return;
    const std::optional<double> angle =
        DragAngle(startAngle_, startPointerAngle_, CentreOf(GetPos()), point, IsShiftHeld());
    if (!angle) return;
    // Fitting into the host can change base_, so each step goes back to the size at the press.
    // When the current angle counts as unrotated, SetAngle reads the size from the rectangle
    // instead.
    base_ = rotationBase_;
    SetAngle(*angle);
}

void CImageToolUI::EndRotate(POINT) {
    if (!rotating_) return;
    rotating_ = false;
    if (rotationMoved_) {
        // Rounds a dragged angle to a tenth of a degree: 12.37 becomes floor(124.2) / 10 = 12.4.
        SetAngle(std::floor(angle_ * 10 + 0.5) / 10);
    } else {
        // A click on the knob turns by a quarter (back with Shift).
        SetAngle(IsShiftHeld() ? angle_ - 90 : angle_ + 90);
    }
    InvalidateInHost(GetRepaintRect());
}

void CImageToolUI::SetState(int state) {
    // Selecting adds the knob and the margin and deselecting removes them, so the areas from both
    // sides of the change are needed.
    const RECT before = GetRepaintRect();
    StoreState(state);
    InvalidateInHost(UnionOf(before, GetRepaintRect()));
}

// Records.

double ReadAngle(const Json::Value& record) {
    // A missing angle or one that is not a number reads as 0, so such a record is still accepted.
    if (!record.isObject() || !record.isMember("angle")) return 0;
    const Json::Value& angle = record["angle"];
    switch (angle.type()) {
        case Json::intValue: return static_cast<double>(angle.asInt64());
        case Json::uintValue: return static_cast<double>(angle.asUInt64());
        case Json::realValue: return angle.asDouble();
        default: return 0;
    }
}

void CImageToolUI::ToJson(Json::Value& record) {
    record = Json::Value(Json::objectValue);
    // Must come before the block for a missing picture, which replaces the rectangle and angle
    // with the recorded ones.
    WriteCommonKeys(record);
    record["file_path"] = WideToUtf8(path_);
    record["angle"] = angle_;
    if (picture_) return;
    // A picture whose file could not be read keeps what its record said.
    record["left"] = static_cast<Json::Int>(recordedRect_.left);
    record["top"] = static_cast<Json::Int>(recordedRect_.top);
    record["right"] = static_cast<Json::Int>(recordedRect_.right);
    record["bottom"] = static_cast<Json::Int>(recordedRect_.bottom);
    record["angle"] = recordedAngle_;
}

bool CImageToolUI::FromJson(const Json::Value& record) {
    RecordReader reader(record);
    const RECT rect = reader.Rect();
    std::string uuid = reader.Text("uuid");
    const std::wstring path = Utf8ToWide(reader.Text("file_path"));
    const double angle = ReadAngle(record);
    // Everything is read before anything is changed, so a refused record leaves the picture as it
    // was.
    if (!reader.IsValid() || !std::isfinite(angle)) return false;
    SetUuid(uuid);
    // Loading resets angle_ and base_, so it has to come before they are restored. A path equal to
    // the current one is not loaded again.
    if (!path.empty() && path != path_) LoadImageFile(path);
    if (!picture_) {
        // Without pixels the record is only remembered, for ToJson to write back, and still counts
        // as read.
        recordedRect_ = rect;
        recordedAngle_ = angle;
        return true;
    }
    angle_ = NormalizeAngle(angle);
    SetPos(rect, true);
    if (!IsUnrotated(angle_)) {
        // The recorded rectangle is the bounding box, so the size must be worked back from it. The
        // box alone can be ambiguous: at 45 degrees 200 x 100 and 100 x 200 both give about 212 x
        // 212, and the aspect ratio decides.
        base_ = BaseSizeFromBox(rect.right - rect.left, rect.bottom - rect.top, angle_, aspect_);
        SetCentredRect(CentreOf(rect));
    } else {
        base_ = SIZE{rect.right - rect.left, rect.bottom - rect.top};
    }
    Invalidate();
    return true;
}

// Painting.

bool CImageToolUI::PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) {
    // The picture goes beneath what the base class paints, and the knob goes on top of both.
    PaintPicture(dc, paintRect);
    Wui::CContainerUI::PaintContent(dc, paintRect, stop);
    PaintKnob(dc);
    return true;
}

void CImageToolUI::PaintPicture(HDC dc, const RECT& paintRect) {
    if (!picture_) return;
    const SIZE size = GetCurrentSize();
    const bool unrotated = IsUnrotated(angle_);
    const POINT centre = CentreOf(GetPos());
    Gdiplus::Graphics graphics(dc);
    graphics.SetClip(Gdiplus::Rect(paintRect.left, paintRect.top, paintRect.right - paintRect.left,
                                   paintRect.bottom - paintRect.top),
                     Gdiplus::CombineModeIntersect);
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    // At its natural size the picture is copied pixel for pixel.
    const bool exact = unrotated && size.cx == natural_.cx && size.cy == natural_.cy;
    graphics.SetInterpolationMode(exact ? Gdiplus::InterpolationModeNearestNeighbor
                                        : Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(exact ? Gdiplus::PixelOffsetModeHalf : Gdiplus::PixelOffsetModeHighQuality);
    const auto width = static_cast<Gdiplus::REAL>(size.cx), height = static_cast<Gdiplus::REAL>(size.cy);
    Gdiplus::RectF target(static_cast<Gdiplus::REAL>(centre.x) - width / 2,
                          static_cast<Gdiplus::REAL>(centre.y) - height / 2, width, height);
    if (!unrotated) {
        // By default GDI+ puts each new transform in front of the earlier ones, so points are
        // turned about the origin first and then moved to the centre. The target is therefore
        // centred on the origin; in the other order the picture would swing round the DC's corner.
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(centre.x), static_cast<Gdiplus::REAL>(centre.y));
        graphics.RotateTransform(static_cast<Gdiplus::REAL>(angle_));
        target = Gdiplus::RectF(-width / 2, -height / 2, width, height);
    }
    graphics.DrawImage(picture_.get(), target, 0, 0, static_cast<Gdiplus::REAL>(natural_.cx),
                       static_cast<Gdiplus::REAL>(natural_.cy), Gdiplus::UnitPixel);
}

void CImageToolUI::PaintBorder(HDC dc) {
    if (GetState() != kShapeSelected) return;
    if (!IsUnrotated(angle_)) {
        PaintRotatedSelection(dc);
        return;
    }
    DrawSelectionFrame(dc, GetPos(), this);
    for (int handle = 0; handle < kHandleCount; ++handle) {
        if (handle != kHandleBody) DrawSelectionHandle(dc, GetHandleRect(handle), this);
    }
}

void CImageToolUI::PaintRotatedSelection(HDC dc) {
    HostClip clip(dc, this);
    PathPoints outline;
    // The corners in order round the picture; taking them as 0, 2, 6, 8 would make the outline
    // cross itself.
    for (int handle : {0, 2, 8, 6}) outline.push_back(ToRaster(GetHandlePoint(handle)));
    StrokeLine(dc, clip.Bounds(), outline, true, GetLineWidth(), GetFrameColor());
    for (int handle = 0; handle < kHandleCount; ++handle) {
        if (handle != kHandleBody) DrawSelectionHandle(dc, GetHandleRect(handle), this);
    }
}

void CImageToolUI::PaintKnob(HDC dc) {
    const RECT knob = GetRotateKnobRect();
    if (IsRectEmpty(&knob)) return;
    HostClip clip(dc, this);
    const RECT area = clip.Bounds();
    const DWORD frameColor = GetFrameColor();
    const int lineWidth = GetLineWidth();
    // The white disc and its ring.
    const auto side = static_cast<float>(knob.right - knob.left);
    const RasterPoint middle{static_cast<float>(knob.left) + side / 2, static_cast<float>(knob.top) + side / 2};
    ShapeRaster disc;
    disc.AddDisc(middle, side / 2);
    ShapePainter(dc, area).Fill(disc, 0xFFFFFFFFu);
    // Half the line width. The ring's radius is reduced by it so that the outer edge meets the
    // disc's: a side of 24 and a width of 2 give a radius of 11.
    const float ring = static_cast<float>(lineWidth) / 2;
    ShapeRaster outline;
    outline.AddEllipseRing(middle, side / 2 - ring, side / 2 - ring, ring);
    ShapePainter(dc, area).Fill(outline, frameColor);
    // Three quarters of a circle, clockwise from below the centre, and the
    // arrow's head at its end.
    const POINT m{(knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2};
    PathPoints arc;
    for (int i = 0; i < kKnobArcPoints; ++i) {
        // With y pointing down, an angle of pi/2 lies below the centre and a growing angle runs
        // clockwise. The first point is m.x, m.y + 6 and the last, at 2 pi, is m.x + 6, m.y.
        const double theta = kPi / 2 + i * (3 * kPi / 2) / (kKnobArcPoints - 1);
        arc.push_back(RasterPoint{static_cast<float>(m.x + std::trunc(kKnobArcRadius * std::cos(theta) + 0.5)),
                                  static_cast<float>(m.y + std::trunc(kKnobArcRadius * std::sin(theta) + 0.5))});
    }
    StrokeLine(dc, area, arc, false, 2, frameColor);
    const double theta = 2 * kPi;
    const double ex = m.x + kKnobArcRadius * std::cos(theta), ey = m.y + kKnobArcRadius * std::sin(theta);
    // t points along the arc at its end, here straight down, and n points outward, here to the
    // right.
    const double tx = -std::sin(theta), ty = std::cos(theta), nx = std::cos(theta), ny = std::sin(theta);
    const auto corner = [](double x, double y) {
        return RasterPoint{static_cast<float>(std::trunc(x + 0.5)), static_cast<float>(std::trunc(y + 0.5))};
    };
    // The tip lies 3.2 ahead of the arc's end, the other two corners 2 behind it and 2.8 to each
    // side. With m at 100, 100 this gives 106, 103 for the tip and 103, 98 and 109, 98 for the
    // others.
    const RasterPoint head[] = {corner(ex + 3.2 * tx, ey + 3.2 * ty), corner(ex - 2 * tx - 2.8 * nx, ey - 2 * ty - 2.8 * ny),
                                corner(ex - 2 * tx + 2.8 * nx, ey - 2 * ty + 2.8 * ny)};
    ShapeRaster arrow;
    arrow.AddConvex(head, 3);
    ShapePainter(dc, area).Fill(arrow, frameColor);
}

Wui::CControlUI* CreateImageTool() { return new CImageToolUI(); }
