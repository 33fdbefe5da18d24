/*
 * Collects a free-hand stroke and fills its outline with a processed screen texture. The stroke is
 * held twice: points_ is what the record stores, and path_ is the same line as raster points
 * without immediate repeats, which painting uses. AddSegment extends both, and FromJson rebuilds
 * both from a record. Nothing is painted until a texture is set, which also fixes the width of the
 * stroke.
 */
#include "annotate/MosaicToolUI.h"

#include "annotate/ShapePainter.h"
#include "annotate/ShapeRecord.h"
#include "annotate/ToolCursors.h"

CMosaicToolUI::CMosaicToolUI() : CShapeToolUI(kToolMosaicBrush, 1) { SetMouseEnabled(false); }

void CMosaicToolUI::SetTextureBitmap(ScreenTexturePtr texture) {
    texture_ = std::move(texture);
    penWidth_ = texture_ ? brushWidth_ : 0;
    Invalidate();
}

void CMosaicToolUI::AddToPath(POINT point) {
    const RasterPoint at{static_cast<float>(point.x), static_cast<float>(point.y)};
    // Joined segments share an end: A to B and then B to C yields A, B, C, not B twice.
    if (path_.empty() || path_.back().x != at.x || path_.back().y != at.y) path_.push_back(at);
}

void CMosaicToolUI::AddSegment(POINT from, POINT to) {
    // At the limit the stroke stops growing, and further segments are dropped without notice.
    if (points_.size() >= static_cast<size_t>(kStrokePointLimit)) return;
    if (points_.empty()) points_.push_back(from);
    points_.push_back(to);
    AddToPath(from);
    AddToPath(to);
}

void CMosaicToolUI::SetSizeLevel(int level) {
    StoreSizeLevel(level);
    brushWidth_ = BrushMosaicWidth(level);
}

void CMosaicToolUI::ToJson(Json::Value& record) {
    record = Json::Value(Json::objectValue);
    WriteCommonKeys(record);
    record["pen_size"] = GetSizeLevel();
    record["points"] = WritePoints(points_);
}

bool CMosaicToolUI::FromJson(const Json::Value& record) {
    RecordReader reader(record);
    const RECT pos = reader.Rect();
    std::string uuid = reader.Text("uuid");
    std::vector<POINT> points = reader.Points();
    const double scale = reader.Scale();
    // Everything is read before this test and applied after it, so a refused record leaves the
    // tool as it was.
    if (!reader.IsValid()) return false;
    SetUuid(uuid);
    SetScale(scale);
    path_.clear();
    // Has to run before points is moved away below.
    for (const POINT& point : points) AddToPath(point);
    points_ = std::move(points);
    SetPos(pos, true);
    return true;
}

void CMosaicToolUI::PaintBorder(HDC dc) {
    if (!texture_ || path_.empty()) return;
    const StrokeStyle style = ScaledStrokeStyle(*this, penWidth_, kLineSolid);
    ShapeRaster raster;
    AddStroke(raster, path_, false, style);
    ShapePainter(dc, GetPaintRect()).FillTexture(PaintedRaster(std::move(raster)), *texture_);
}

// Consumes its own cursor and button events; with mouse input off it
// normally receives none.
void CMosaicToolUI::HandleEvent(Wui::UIEventRecord& event) {
    const bool own = event.type == Wui::UIEventType::ButtonUp ||
                     (IsEnabled() && (event.type == Wui::UIEventType::SetCursor ||
                                      event.type == Wui::UIEventType::ButtonDown));
    if (!own) Wui::CContainerUI::HandleEvent(event);
}
