/*
 * Supplies the shared behaviour of the shape controls: outline hits, scaled line styles, class
 * name lookup, painting, and resizing by handles. In a drag, the cursor event picks the handle,
 * the press fixes the anchor, and each move places the control anew from the anchor and the
 * pointer until the button is released.
 */
#include "annotate/ShapeToolUI.h"

#include <cwchar>

#include "annotate/ShapeGeometry.h"

bool OutlineHitPen::Hits(const PathPoints& line, bool closed, POINT point) const {
    const RasterPoint at{static_cast<float>(point.x), static_cast<float>(point.y)};
    return width_ > 0 && IsNearPolyline(line, closed, at, width_ / 2);
}

StrokeStyle ScaledStrokeStyle(const BaseTool& tool, int width, int lineStyle) {
    StrokeStyle style;
    style.width = tool.Scaled(width);
    // The pattern comes from the unscaled width and is scaled once on the next line; passing
    // style.width would apply the scale twice to lengths that grow with the width.
    const DashPattern dash = LineStyleDash(lineStyle, width);
    style.dash = DashPattern{tool.Scaled(dash.dash), tool.Scaled(dash.gap)};
    return style;
}

void* AnswerOwnClassName(Wui::CContainerUI* control, const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, control->GetClassName()) == 0) return control;
    // The qualified call bypasses virtual dispatch. CShapeToolUI's override calls this function,
    // so a virtual call would recurse without end.
    return control->Wui::CContainerUI::GetInterfaceByName(name);
}

CShapeToolUI::CShapeToolUI(int toolType, int width) : BaseTool(this, toolType, 0, width) {
    SetFloat(true);
    SetInset(RECT{kShapeInset, kShapeInset, kShapeInset, kShapeInset});
}

void* CShapeToolUI::GetInterfaceByName(const wchar_t* name) { return AnswerOwnClassName(this, name); }

bool CShapeToolUI::PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) {
    if (GetCount() > 0) return Wui::CContainerUI::PaintContent(dc, paintRect, stop);
    return Wui::CControlUI::PaintContent(dc, paintRect, stop);
}

void CShapeToolUI::SetState(int state) {
    StoreState(state);
    Invalidate();
}

// With a margin of 4, a position of (10, 10, 110, 60) draws in (14, 14, 106, 56). PlaceDrawnRect
// must add the same margin, or the shape would change size at each step of a drag.
RECT CHandleDragToolUI::GetDrawnRect() const {
    RECT drawn = GetPos();
    InflateRect(&drawn, -GetDrawnMargin(), -GetDrawnMargin());
    return drawn;
}

void CHandleDragToolUI::PlaceDrawnRect(const RECT& drawn) {
    RECT pos = drawn;
    InflateRect(&pos, GetDrawnMargin(), GetDrawnMargin());
    SetPos(pos, true);
}

void CHandleDragToolUI::HandleEvent(Wui::UIEventRecord& event) {
    switch (event.type) {
        case Wui::UIEventType::SetCursor:
            // The handle is not picked again during a drag, so it stays the one the anchor was
            // computed for.
            if (!IsEnabled() || dragging_) break;
            ::SetCursor(GetHandleCursor(*this, event.mouse, &handle_));
            return;
        case Wui::UIEventType::ButtonDown:
            // The window selects the shape a press is meant for before the
            // press arrives here; any other shape under it stays as it is.
            if (!IsEnabled() || GetState() != kShapeSelected) break;
            dragging_ = true;
            // Relies on handle_ from the latest cursor event; the anchor then stays fixed while
            // the rectangle changes.
            anchor_ = AnchorOppositeHandle(GetDrawnRect(), handle_);
            return;
        case Wui::UIEventType::ButtonUp:
            dragging_ = false;
            return;
        case Wui::UIEventType::MouseMove: {
            if (!dragging_ || handle_ < 0) return;
            // A drag of the body changes nothing here and goes on to the container's handler, as a
            // resize does after placing the rectangle.
            if (handle_ != kHandleBody) {
                POINT point = event.mouse;
                ClampPointToToolHost(this, &point);
                PlaceDrawnRect(ResizeByHandle(GetDrawnRect(), anchor_, point, handle_));
            }
            break;
        }
        default:
            break;
    }
    Wui::CContainerUI::HandleEvent(event);
}
