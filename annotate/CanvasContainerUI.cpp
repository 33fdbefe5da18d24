/*
 * Keeps the capture region's rectangle and outline in step with the mouse and paints them. A press
 * stores a handle and a fixed anchor, moves turn the pointer into a new frame until the release,
 * and SetPos repaints what changed. The outline runs from BeginLasso through AddLassoPoint to
 * CloseLasso. While open it is stroked in PaintBorder from curve_; once closed it is filled in
 * PaintBackgroundImage from the stored points, shifted by however far the region has moved since.
 */
#include "annotate/CanvasContainerUI.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "annotate/ShapeGeometry.h"
#include "annotate/ShapePainter.h"
#include "annotate/ToolCursors.h"
#include "app/shell/SelectionDrawing.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

// The scratch list gets room for the largest closed outline up front, so filling it in
// ShiftedPoints does not reallocate.
CCanvasContainerUI::CCanvasContainerUI() : BaseTool(this, kToolCaptureRegion, 0, 0) {
    shifted_.reserve(kLassoPointLimit);
}

void* CCanvasContainerUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"CanvasContainer") == 0) return this;
    // The caller gets an untyped pointer, so the cast has to pick the IToolHost base here; with
    // several bases its address can differ from that of the whole object.
    if (name != nullptr && std::wcscmp(name, L"ToolHost") == 0) return static_cast<IToolHost*>(this);
    return Wui::CContainerUI::GetInterfaceByName(name);
}

void CCanvasContainerUI::GetToolRect(RECT* rect) {
    const RECT& pos = GetPos();
    const RECT inset = GetInset();
    *rect = RECT{pos.left + inset.left, pos.top + inset.top, pos.right - inset.right, pos.bottom - inset.bottom};
}

// The frame lies inside the position by the left inset on all four sides, whereas GetToolRect
// takes each side's own inset. With an inset of 4, a position of 100..300 gives a frame of
// 104..296.
RECT CCanvasContainerUI::GetFrameRect() const {
    RECT frame = GetPos();
    InflateRect(&frame, -GetInsetSide(), -GetInsetSide());
    return frame;
}

// The position is tested first, so any part of a handle square that sticks out of it cannot be
// hit. Where squares overlap in a small region, the lowest handle index wins.
int CCanvasContainerUI::HitTest(POINT point) {
    if (!PtInRect(&GetPos(), point)) return kHitNothing;
    for (int handle = 0; handle < kHandleCount; ++handle) {
        const RECT square = RegionHandleRect(GetPos(), GetHandleSize(), handle);
        if (PtInRect(&square, point)) return handle;
    }
    return kHandleBody;
}

void CCanvasContainerUI::SetRecordingFrame(bool on) {
    if (recordingFrame_ == on) return;
    recordingFrame_ = on;
    RequestLayout();
}

void CCanvasContainerUI::SetScrollCaptureFrame(bool on) {
    if (scrollFrame_ == on) return;
    scrollFrame_ = on;
    RequestLayout();
}

int CCanvasContainerUI::HandleAt(POINT point) {
    const int handle = HitTest(point);
    return handle == kHitNothing ? kHandleBody : handle;
}

// Over the body of a region that holds annotations (or while the overlay
// draws) the cursor is the current tool's; elsewhere the handle's.
HCURSOR CCanvasContainerUI::ChooseCursor(POINT point) {
    // Besides choosing a cursor this stores the handle, so calling it changes which handle a drag
    // would use.
    handle_ = HandleAt(point);
    const int mouseState = overlay_ != nullptr ? overlay_->GetMouseState() : 0;
    if (handle_ == kHandleBody && (GetCount() > 0 || mouseState == kOverlayMouseDraw)) {
        int tool = kToolNone, preset = 1;
        if (overlay_ != nullptr) overlay_->GetToolAndBrushPreset(&tool, &preset);
        return tool == kToolMosaicBrush ? LoadBrushCursor(preset) : LoadToolCursor(kCursorDraw);
    }
    return LoadCursorW(nullptr, HandleCursor(handle_));
}

void CCanvasContainerUI::HandleEvent(Wui::UIEventRecord& event) {
    switch (event.type) {
        case Wui::UIEventType::SetCursor:
            // During a drag the cursor stays as it is, and handle_ keeps the value from the press;
            // ChooseCursor would replace it with whatever handle the pointer is crossing.
            if (!IsEnabled() || dragging_) break;
            ::SetCursor(ChooseCursor(event.mouse));
            return;
        case Wui::UIEventType::ButtonDown:
            if (!IsEnabled()) break;
            dragging_ = true;
            // The press's own point: the pointer may come without a cursor
            // update before it, and a handle from an earlier place would
            // resize the selection under a stroke.
            handle_ = HandleAt(event.mouse);
            // The anchor stays fixed for the whole drag. It is taken from the frame, not the
            // position, because the moves resize the frame.
            anchor_ = AnchorOppositeHandle(GetFrameRect(), handle_);
            return;
        case Wui::UIEventType::ButtonUp:
            dragging_ = false;
            return;
        case Wui::UIEventType::MouseMove: {
            if (!dragging_) return;
            POINT point = event.mouse;
            RECT limits{};
            if (overlay_ != nullptr) {
                overlay_->GetSelectionLimits(&limits);
                point.x = std::clamp(point.x, limits.left, limits.right);
                point.y = std::clamp(point.y, limits.top, limits.bottom);
                RECT screen = limits;
                // The dragged point places the frame, which lies inside the position by the inset,
                // so the limits are shrunk by the same amount before the two are compared.
                InflateRect(&screen, -GetInsetSide(), -GetInsetSide());
                point = ReachFarEdge(point, screen);
            }
            RECT pos = ResizeByHandle(GetFrameRect(), anchor_, point, handle_);
            // Undoes the shrinking of GetFrameRect: with an inset of 4, a frame of 104..296
            // becomes a position of 100..300 again.
            InflateRect(&pos, GetInsetSide(), GetInsetSide());
            // A selection never shrinks past what its annotations paint, and
            // grows to hold it only as far as the screen goes.
            if (GetCount() > 0 && overlay_ != nullptr) {
                RECT annotations{};
                overlay_->GetAnnotationBounds(&annotations);
                if (!IsRectEmpty(&annotations)) {
                    // If the dragged right edge is 200, the annotations end at 260 and the limit
                    // is 250, the union reaches 260 and the intersection brings it back to 250.
                    const RECT holding = UnionOf(pos, annotations);
                    IntersectRect(&pos, &holding, &limits);
                }
            }
            SetPos(pos, true);
            // Comes after SetPos, so that the overlay finds the new rectangle when it places its
            // bars and dim layer.
            if (overlay_ != nullptr) overlay_->UpdateSelectionLayout();
            break;
        }
        default:
            break;
    }
    Wui::CContainerUI::HandleEvent(event);
}

void CCanvasContainerUI::SetPos(const RECT& rect, bool invalidate) {
    const RECT old = GetPos();
    Wui::CPaintManagerUI* manager = GetManager();
    const bool repaint = invalidate && !EqualRect(&old, &rect);
    // A closed outline fills the interior, which moves with the region, so bands along the edges
    // would not be enough then and the base class invalidates instead.
    const bool bandsOnly = repaint && manager != nullptr && !closed_ && IsVisible();
    Wui::CContainerUI::SetPos(rect, repaint && !bandsOnly);
    if (bandsOnly) {
        // Wide enough for handles, inset and line together: handles of 8, an inset of 4 and a line
        // of 2 give bands of 16 pixels.
        const int band = GetHandleSize() + GetInsetSide() + GetLineWidth() + 2;
        // The old frame's bands have to be erased and the new frame's drawn.
        for (const RECT& frame : {old, static_cast<RECT>(GetPos())}) {
            for (const RECT& part : SplitFrameBand(frame, band)) {
                if (!IsRectEmpty(&part)) manager->Invalidate(part);
            }
        }
    }
    // Measured from the position at closing, not added up per move, so repeated moves gather no
    // error.
    if (closed_) moved_ = POINT{closePos_.left - GetPos().left, closePos_.top - GetPos().top};
}

// Starting again drops any earlier outline, closed or not, since the point list is replaced by
// this single point.
void CCanvasContainerUI::BeginLasso(POINT point) {
    closed_ = false;
    mode_ = kSelectionFreeForm;
    points_.assign(1, point);
    FlattenCurve(points_.data(), 1, false, curve_);
    InvalidateCurveEnd();
}

// One point is always left for CloseLasso, so an outline can be closed
// however long it grew.
void CCanvasContainerUI::AddLassoPoint(POINT point) {
    if (points_.size() >= static_cast<size_t>(kLassoPointLimit - 1)) return;
    points_.push_back(point);
    // The whole curve is rebuilt from all points, though only its end is invalidated.
    FlattenCurve(points_.data(), static_cast<int>(points_.size()), false, curve_);
    InvalidateCurveEnd();
}

void CCanvasContainerUI::CloseLasso(POINT point) {
    if (points_.size() >= static_cast<size_t>(kLassoPointLimit)) return;
    points_.push_back(point);
    closed_ = true;
    // The points are kept as drawn; this position is the origin for later shifts, so the shift
    // starts at zero.
    closePos_ = GetPos();
    moved_ = POINT{};
    // The open stroke gives way to the frame and the filled interior, so the whole region is
    // repainted.
    Invalidate();
}

void CCanvasContainerUI::ResetToRectangleMode() {
    mode_ = kSelectionRectangle;
    closed_ = false;
    points_.clear();
    curve_.clear();
    Invalidate();
}

// A new point changes the curve between the last three points only; the
// curve strays from their box by less than the longest step between them.
void CCanvasContainerUI::InvalidateCurveEnd() {
    Wui::CPaintManagerUI* manager = GetManager();
    if (manager == nullptr || points_.empty() || !IsVisible()) return;
    // Looks at the last four points, or all of them if there are fewer: with 10 points it starts
    // at index 6.
    const size_t from = points_.size() > 4 ? points_.size() - 4 : 0;
    RECT box{points_[from].x, points_[from].y, points_[from].x, points_[from].y};
    LONG longest = 0;
    for (size_t i = from; i < points_.size(); ++i) {
        const POINT& p = points_[i];
        // A RECT excludes its right and bottom edges, so the added 1 makes the box include the
        // point's own pixel.
        box = UnionOf(box, RECT{p.x, p.y, p.x + 1, p.y + 1});
        if (i > from) longest = std::max({longest, std::labs(p.x - points_[i - 1].x), std::labs(p.y - points_[i - 1].y)});
    }
    const int reach = static_cast<int>(longest) / 2 + 2 * GetLineWidth() + 2;
    InflateRect(&box, reach, reach);
    manager->Invalidate(box);
}

// Closed at left 100 and now at 130, the region has a moved_.x of -30, and a point drawn at 150
// comes out at 180. The returned list is overwritten by the next call.
const std::vector<POINT>& CCanvasContainerUI::ShiftedPoints() {
    shifted_.clear();
    for (const POINT& p : points_) shifted_.push_back(POINT{p.x - moved_.x, p.y - moved_.y});
    return shifted_;
}

void CCanvasContainerUI::PaintBackgroundImage(HDC dc) {
    if (mode_ != kSelectionFreeForm || !closed_ || points_.empty() || !mask_) return;
    const std::vector<POINT>& points = ShiftedPoints();
    PathPoints outline;
    FlattenCurve(points.data(), static_cast<int>(points.size()), true, outline);
    outline = Shifted(std::move(outline), kPixelCentre);
    ShapeRaster raster;
    // Under the even-odd rule, a part that a self-crossing outline encloses twice stays unfilled.
    raster.AddEvenOddPolygon(outline.data(), static_cast<int>(outline.size()));
    ShapePainter(dc, GetPaintRect()).FillTexture(raster, *mask_);
}

void CCanvasContainerUI::PaintPlainFrame(HDC dc) {
    const int c = std::max(GetInsetSide(), 1);
    const int w = std::min(c, GetLineWidth());
    RECT o = GetPos();
    // Pushes the line inwards until it ends at the inset: with an inset of 4 and a line of 2, the
    // rectangle shrinks by 2 and the line covers the third and fourth pixels from the edge.
    // Without an inset, a line of at most one pixel runs along the edge itself.
    InflateRect(&o, -(c - w), -(c - w));
    const DWORD color = GetBorderColor();
    Wui::CUIRenderer::FillRect(dc, RECT{o.left, o.top, o.right, o.top + w}, color);
    Wui::CUIRenderer::FillRect(dc, RECT{o.left, o.bottom - w, o.right, o.bottom}, color);
    Wui::CUIRenderer::FillRect(dc, RECT{o.left, o.top, o.left + w, o.bottom}, color);
    Wui::CUIRenderer::FillRect(dc, RECT{o.right - w, o.top, o.right, o.bottom}, color);
}

void CCanvasContainerUI::PaintBorder(HDC dc) {
    // A negative border size turns off everything below, including the recording frame and the
    // open outline.
    if (GetBorderSize() < 0) return;
    if (recordingFrame_ || scrollFrame_) {
        PaintPlainFrame(dc);
        return;
    }
    const DWORD color = GetBorderColor();
    if (mode_ == kSelectionFreeForm && !closed_) {
        StrokeStyle style;
        style.width = static_cast<float>(GetManager() ? std::max(1, GetManager()->GetDpiScaler()->Scale(2)) : 2);
        ShapeRaster raster;
        AddStroke(raster, Shifted(curve_, kPixelCentre), false, style);
        ShapePainter(dc, GetPaintRect()).Fill(raster, 0xFFFFFFFFu);
        return;
    }
    // Drawn before the handles, so that they lie over the line.
    Wui::CUIRenderer::DrawRect(dc, GetFrameRect(), GetScaledLineWidth(this), color, 0);
    if (mode_ == kSelectionFreeForm) return;  // a closed outline has no handles
    for (int handle = 0; handle < kHandleCount; ++handle) {
        // The body has an index in the handle grid but no square to draw.
        if (handle == kHandleBody) continue;
        DrawRoundHandle(dc, RegionHandleRect(GetPos(), GetHandleSize(), handle), color, GetScaledLineWidth(this));
    }
}
