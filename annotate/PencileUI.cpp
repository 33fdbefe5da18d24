/*
 * Builds a free-hand stroke from mouse points, keeps its box large enough, and paints, hit-tests,
 * moves and stores it. Points are held twice: as recorded in points_, and as path_, which moves
 * with the stroke; moved_ is the offset between the two. AddPoint feeds both, during drawing and
 * when FromJson replays a record. PaintBorder rebuilds the raster only after a change of path or
 * style, and also makes the pen that HitTest uses.
 */
#include "annotate/PencileUI.h"

#include <algorithm>
#include <cmath>

#include "annotate/ShapePainter.h"
#include "annotate/ShapeRecord.h"
#include "app/shell/SelectionDrawing.h"

CStrokeToolUI::CStrokeToolUI(int toolType) : CHandleDragToolUI(toolType, 1) {}

void CStrokeToolUI::AddPoint(POINT point) {
    if (points_.size() >= static_cast<size_t>(kStrokePointLimit)) return;
    if (previous_.x == kNone && previous_.y == kNone) previous_ = point;
    // The first point enters path_ twice, so a single click still yields a segment: points (10,10)
    // and (14,12) give the path (10,10), (10,10), (14,12).
    if (path_.empty()) path_.push_back(RasterPoint{static_cast<float>(previous_.x), static_cast<float>(previous_.y)});
    path_.push_back(RasterPoint{static_cast<float>(point.x), static_cast<float>(point.y)});
    if (first_.x == kNone && first_.y == kNone) first_ = point;
    last_ = previous_ = point;
    points_.push_back(point);
    pathChanged_ = true;
    // The box its drawer set may leave out the new end's round cap.
    const RECT pos = GetPos();
    // An empty box has not been placed yet, so it is not grown here; a later SetPos takes in the
    // whole path.
    if (IsRectEmpty(&pos)) return;
    const RasterPoint& end = path_.back();
    // Only the new end can stick out, so the base SetPos is enough and the whole path is not
    // scanned for each mouse point.
    const RECT held = HoldingPoints(pos, end.x, end.y, end.x, end.y);
    if (!EqualRect(&held, &pos)) Wui::CContainerUI::SetPos(held, true);
}

void CStrokeToolUI::SetPos(const RECT& rect, bool invalidate) {
    float left = 0, top = 0, right = 0, bottom = 0;
    const RECT pos = GetPathBounds(&left, &top, &right, &bottom) ? HoldingPoints(rect, left, top, right, bottom) : rect;
    Wui::CContainerUI::SetPos(pos, invalidate);
}

RECT CStrokeToolUI::HoldingPoints(RECT pos, float left, float top, float right, float bottom) {
    // Half the scaled width plus 2, at least 5: a scaled width of 20 gives 12, while 5 gives 4 and
    // is raised to 5.
    const int margin = std::max(ScaledRounded(strokeWidth_) / 2 + 2, 5);
    pos.left = std::min<LONG>(pos.left, static_cast<LONG>(left) - margin);
    pos.top = std::min<LONG>(pos.top, static_cast<LONG>(top) - margin);
    pos.right = std::max<LONG>(pos.right, static_cast<LONG>(right) + margin);
    pos.bottom = std::max<LONG>(pos.bottom, static_cast<LONG>(bottom) + margin);
    RECT host{};
    if (!GetToolHostRect(this, &host)) return pos;
    return RECT{std::max(pos.left, host.left), std::max(pos.top, host.top), std::min(pos.right, host.right),
                std::min(pos.bottom, host.bottom)};
}

int CStrokeToolUI::HitTest(POINT point) { return hitPen_.Hits(path_, false, point) ? kHandleBody : kHitNothing; }

bool CStrokeToolUI::GetPathBounds(float* left, float* top, float* right, float* bottom) const {
    if (path_.empty()) return false;
    *left = *right = path_[0].x;
    *top = *bottom = path_[0].y;
    for (const RasterPoint& point : path_) {
        *left = std::min(*left, point.x);
        *right = std::max(*right, point.x);
        *top = std::min(*top, point.y);
        *bottom = std::max(*bottom, point.y);
    }
    return true;
}

// Shifts path_ but leaves points_, first_ and last_ as recorded; moved_ makes up the difference
// for ToJson and the end handles.
void CStrokeToolUI::MoveBy(int dx, int dy) {
    for (RasterPoint& point : path_) {
        point.x += static_cast<float>(dx);
        point.y += static_cast<float>(dy);
    }
    moved_.x += dx;
    moved_.y += dy;
    pathChanged_ = true;
    RECT pos = GetPos();
    OffsetRect(&pos, dx, dy);
    // The path must be shifted before this call, or SetPos would stretch the box back over the old
    // place.
    SetPos(pos, true);
}

void CStrokeToolUI::SetSizeLevel(int level) {
    StoreSizeLevel(level);
    const int* widths = GetPresetWidths();
    ApplyStrokeWidth(widths[level == 0 ? 0 : level == 1 ? 1 : 2]);
}

void CStrokeToolUI::SetWidth(int width) {
    // -1 marks a width that comes from no preset.
    StoreSizeLevel(-1);
    ApplyStrokeWidth(std::max(width, 1));
}

void CStrokeToolUI::ApplyStrokeWidth(int width) {
    strokeWidth_ = width;
    // The hit pen's width derives from the stroke width and scale, so the next PaintBorder has to
    // make a new one.
    hitPen_.Drop();
    SetPos(GetPos(), true);
}

// The width itself stays, but the box margin and the hit pen depend on the scale.
void CStrokeToolUI::OnScaleChanged() { ApplyStrokeWidth(strokeWidth_); }

void CStrokeToolUI::ToJson(Json::Value& record) {
    record = Json::Value(Json::objectValue);
    WriteCommonKeys(record);
    record["pen_size"] = GetSizeLevel();
    record["pen_width"] = strokeWidth_;
    if (UsesLineStyle()) record["line_style"] = GetLineStyle();
    record["pen_color"] = static_cast<Json::UInt>(GetColor());
    record["points"] = WritePoints(points_, moved_);
}

void CStrokeToolUI::Reset() {
    first_ = last_ = previous_ = POINT{kNone, kNone};
    moved_ = POINT{};
    points_.clear();
    path_.clear();
    pathChanged_ = true;
}

bool CStrokeToolUI::FromJson(const Json::Value& record) {
    RecordReader reader(record);
    const RECT pos = reader.Rect();
    std::string uuid = reader.Text("uuid");
    const std::vector<POINT> points = reader.Points();
    const double scale = reader.Scale();
    // Everything is read before this check, so a bad record leaves the present stroke untouched.
    if (!reader.IsValid()) return false;
    Reset();
    SetUuid(uuid);
    SetScale(scale);
    points_.reserve(points.size());
    // One more than the points, for the doubled first one.
    path_.reserve(points.size() + 1);
    for (const POINT& point : points) AddPoint(point);
    SetPos(pos, true);
    return true;
}

void CStrokeToolUI::PaintBorder(HDC dc) {
    const StrokeStyle style = ScaledStrokeStyle(*this, strokeWidth_, UsesLineStyle() ? GetLineStyle() : kLineSolid);
    // A long stroke takes a while to build: it is built again only when
    // its path or style changed.
    if (pathChanged_ || !(style == paintedStyle_)) {
        ShapeRaster raster;
        AddStroke(raster, path_, false, style);
        PaintedRaster(std::move(raster));
        paintedStyle_ = style;
        pathChanged_ = false;
    }
    ShapePainter(dc, GetPaintRect()).Fill(PaintedRaster(), GetColor());

    // Three times the drawn width makes thin strokes easier to pick, capped at the handle size: a
    // width of 3 gives 9 if handles are at least that large.
    hitPen_.MakeIfMissing(std::min(3 * style.width, static_cast<float>(GetHandleSize())));
    if (GetState() != kShapeSelected || points_.empty()) return;
    const int half = GetHalfHandleSize();
    for (const POINT& end : {first_, last_}) {
        const POINT at{end.x + moved_.x, end.y + moved_.y};
        DrawSelectionHandle(dc, RECT{at.x - half, at.y - half, at.x + half, at.y + half}, this);
    }
}

const int* CPencileUI::GetPresetWidths() const {
    // Indexed by SetSizeLevel, so three entries are required; level 1 gives 3 here, before
    // scaling.
    static const int widths[3] = {1, 3, 5};
    return widths;
}

const int* CHighlighterToolUI::GetPresetWidths() const {
    static const int widths[3] = {20, 30, 50};
    return widths;
}
