/*
 * Implements shapes that are fully described by a rectangle: two outlines and a mosaic fill. The
 * drawn rectangle is what must stay put, while the control's position adds a margin that can vary
 * with width and scale. KeepDrawnRect, the record functions and the handle frame all start from
 * the drawn rectangle for that reason. For outlines, painting also caches the path and pen that
 * later hit tests use.
 */
#include "annotate/BoxToolUI.h"

#include <algorithm>
#include <cmath>

#include "annotate/ShapeGeometry.h"
#include "annotate/ShapePainter.h"
#include "annotate/ShapeRecord.h"
#include "app/shell/SelectionDrawing.h"

CBoxToolUI::CBoxToolUI(int toolType) : CHandleDragToolUI(toolType, 1) {}

// Handles win over the body, and the lowest number wins where squares overlap on a small shape.
// Only points that miss them all reach HitsBody, which differs between outlines and the mosaic.
int CBoxToolUI::HitTest(POINT point) {
    if (!PtInRect(&GetPos(), point)) return kHitNothing;
    for (int handle = 0; handle < kHandleCount; ++handle) {
        const RECT square = ShapeHandleRect(GetHandleFrame(), kShapeInset, GetHandleSize(), handle);
        if (PtInRect(&square, point)) return handle;
    }
    return HitsBody(point) ? kHandleBody : kHitNothing;
}

void CBoxToolUI::MoveBy(int dx, int dy) {
    RECT pos = GetPos();
    OffsetRect(&pos, dx, dy);
    SetPos(pos, true);
}

void CBoxToolUI::SetColor(uint32_t color) { StorePenColor(color); }

void CBoxToolUI::SetSizeLevel(int level) {
    KeepDrawnRect([&] {
        StoreSizeLevel(level);
        // Every level other than 0 and 1 gets width 5. StoreWidth leaves the level just stored in
        // place, where SetWidth would reset it.
        StoreWidth(level == 0 ? 1 : level == 1 ? 3 : 5);
        OnWidthChanged();
    });
}

// The rectangle and margin are read before the change, because afterwards the same position would
// yield a different drawn rectangle. The shape is placed again only if the margin really changed.
void CBoxToolUI::KeepDrawnRect(const std::function<void()>& change) {
    const RECT drawn = GetDrawnRect();
    const int margin = GetDrawnMargin();
    change();
    if (GetDrawnMargin() != margin) PlaceDrawnRect(drawn);
}

// Uses the plain margin, not GetDrawnMargin, so the handles stay on the drawn outline when a
// scaled line widens the position.
RECT CBoxToolUI::GetHandleFrame() const {
    RECT frame = GetDrawnRect();
    const int margin = kShapeInset + GetHalfHandleSize();
    InflateRect(&frame, margin, margin);
    return frame;
}

// Each save adds a step and each undo removes the latest, so callers save before they move or
// resize.
void CBoxToolUI::SaveGeometry() { history_.push_back(GetPos()); }

bool CBoxToolUI::UndoGeometry() {
    if (history_.empty()) return false;
    SetPos(history_.back(), true);
    history_.pop_back();
    return true;
}

int CBoxToolUI::RecordedMargin() const { return ScaledRounded(kShapeInset + GetHalfHandleSize()); }

RECT CBoxToolUI::GetRecordedRect() const {
    RECT recorded = GetDrawnRect();
    InflateRect(&recorded, RecordedMargin(), RecordedMargin());
    return recorded;
}

// Undoes GetRecordedRect by shrinking with the same margin. That margin depends on the scale, so
// SetScale has to come first. Nothing is changed until the whole record has proved valid.
bool CBoxToolUI::FromJson(const Json::Value& record) {
    RecordReader reader(record);
    RECT drawn = reader.Rect();
    std::string uuid = reader.Text("uuid");
    const double scale = reader.Scale();
    if (!reader.IsValid()) return false;
    SetUuid(uuid);
    SetScale(scale);
    InflateRect(&drawn, -RecordedMargin(), -RecordedMargin());
    PlaceDrawnRect(drawn);
    return true;
}

void CBoxToolUI::PaintSelection(HDC dc) {
    if (GetState() != kShapeSelected) return;
    DrawSelectionFrame(dc, GetDrawnRect(), this);
    for (int handle = 0; handle < kHandleCount; ++handle) {
        // The body has no square of its own on screen, which leaves the eight sizing handles.
        if (handle == kHandleBody) continue;
        DrawSelectionHandle(dc, ShapeHandleRect(GetHandleFrame(), kShapeInset, GetHandleSize(), handle), this);
    }
}

void COutlineToolUI::SetWidth(int width) {
    KeepDrawnRect([&] {
        // The base call also sets the size level to -1.
        BaseTool::SetWidth(std::max(width, 1));
        hitPen_.Drop();
    });
}

// Adds only the growth of half the line, rounded up. Width 3 at scale 2 gives 3 - 2 = 1 extra
// pixel; a scale below 1 would give a negative value and adds nothing.
int COutlineToolUI::GetDrawnMargin() const {
    const auto halfLine = [](double width) { return static_cast<int>(std::ceil(width / 2)); };
    const int widening = halfLine(Scaled(GetPenWidth())) - halfLine(GetPenWidth());
    return CBoxToolUI::GetDrawnMargin() + std::max(0, widening);
}

void COutlineToolUI::ToJson(Json::Value& record) {
    record = Json::Value(Json::objectValue);
    WriteCommonKeys(record);
    record["pen_size"] = GetSizeLevel();
    record["pen_width"] = GetPenWidth();
    record["line_style"] = GetLineStyle();
    record["pen_color"] = static_cast<Json::UInt>(GetColor());
}

void COutlineToolUI::PaintBorder(HDC dc) {
    const RECT drawn = GetDrawnRect();
    StrokeStyle style = ScaledStrokeStyle(*this, GetPenWidth(), GetLineStyle());
    // Must be set before the comparison with paintedStyle_, which covers the whole style.
    style.roundJoins = !HasSquareCorners();
    // The outline depends on the drawn rectangle alone, its stroke on that
    // and the style; an ellipse's take a while to work out, so they are
    // worked out again only when one of them changed.
    const bool reshaped = hitOutline_.empty() || !EqualRect(&drawn, &outlineDrawn_);
    // The empty check forces the first build, when outlineDrawn_ is still all zero and could equal
    // an empty drawn rectangle.
    if (reshaped) {
        hitOutline_ = MakeOutline(drawn);
        outlineDrawn_ = drawn;
    }
    if (reshaped || !(style == paintedStyle_)) {
        // Pixel centres on whole coordinates.
        ShapeRaster raster;
        AddStroke(raster, Shifted(hitOutline_, kPixelCentre), true, style);
        PaintedRaster(std::move(raster));
        paintedStyle_ = style;
    }
    // The colour is not part of the cached raster, so a colour change needs only a repaint.
    ShapePainter(dc, GetPaintRect()).Fill(PaintedRaster(), GetColor());

    // Three times the stroke makes thin lines easier to hit, capped at the handle size: a stroke
    // of 2 gives 6. The pen is kept until a width or scale change drops it.
    hitPen_.MakeIfMissing(std::min(3 * style.width, static_cast<float>(GetHandleSize())));
    PaintSelection(dc);
}

// Lists each corner once, clockwise on screen from the top left, without repeating the first.
PathPoints CRectangleToolUI::MakeOutline(const RECT& drawn) const {
    const auto l = static_cast<float>(drawn.left), t = static_cast<float>(drawn.top);
    const auto r = static_cast<float>(drawn.right), b = static_cast<float>(drawn.bottom);
    return PathPoints{{l, t}, {r, t}, {r, b}, {l, b}};
}

PathPoints CEllipseToolUI::MakeOutline(const RECT& drawn) const {
    return FlattenEllipse(static_cast<float>(drawn.left), static_cast<float>(drawn.top),
                          static_cast<float>(drawn.right - drawn.left), static_cast<float>(drawn.bottom - drawn.top));
}

void CMosaicRectToolUI::SetTextureBitmap(ScreenTexturePtr texture) {
    texture_ = std::move(texture);
    Invalidate();
}

// Leaves out the pen width and line style that outlines record, since the fill uses neither.
void CMosaicRectToolUI::ToJson(Json::Value& record) {
    record = Json::Value(Json::objectValue);
    WriteCommonKeys(record);
    record["pen_size"] = GetSizeLevel();
    record["pen_color"] = static_cast<Json::UInt>(GetColor());
}

void CMosaicRectToolUI::PaintBorder(HDC dc) {
    // Returns before PaintSelection too, so without a texture even a selected shape shows no frame
    // or handles.
    if (!texture_) return;
    const RECT drawn = GetDrawnRect();
    ShapeRaster raster;
    // Unlike the outlines, the fill is not shifted to pixel centres: its edges lie on whole
    // coordinates.
    raster.AddRect(static_cast<float>(drawn.left), static_cast<float>(drawn.top), static_cast<float>(drawn.right),
                   static_cast<float>(drawn.bottom));
    ShapePainter(dc, GetPaintRect()).FillTexture(PaintedRaster(std::move(raster)), *texture_);
    PaintSelection(dc);
}
