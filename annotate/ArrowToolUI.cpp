/*
 * Draws an arrow as two filled triangles worked out from its start, tip, width and scale, and lets
 * the user drag either end. The two points are the real state: SetEndPoint derives the control's
 * rectangle from them, so it runs again when the width or the start changes. Painting stores the
 * triangles and makes the hit pen, and HitTest uses both, so hits on the body follow the last
 * paint. The SetCursor event picks the handle under the pointer, and a later press and drag work
 * on that handle.
 */
#include "annotate/ArrowToolUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annotate/ShapePainter.h"
#include "annotate/ShapeRecord.h"
#include "annotate/ToolCursors.h"
#include "app/shell/SelectionDrawing.h"

// Places the wings and notches at fixed angles either side of the line from the tip back to the
// start. For (0,0) to (100,0), width 2 and scale 1, the wings lie near (90.8, ±3.9) and the
// notches near (89.2, ±2.2). When both points coincide, atan2 yields 0 and the arrow points right.
ArrowGeometry ComputeArrow(POINT start, POINT end, int width, float scale) {
    const float w = static_cast<float>(std::max(width, 1));
    ArrowGeometry arrow;
    // Width 2 gives lengths 10 and 11, so the shaft's base lies just behind the head. Width 4
    // gives 15 and 14, and the triangles begin to overlap.
    arrow.headLength = (2.5f * w + 5) * scale;
    arrow.notchLength = (1.5f * w + 8) * scale;
    arrow.tip = RasterPoint{static_cast<float>(end.x), static_cast<float>(end.y)};
    arrow.start = RasterPoint{static_cast<float>(start.x), static_cast<float>(start.y)};
    // The direction from the tip back to the start.
    const float back = std::atan2(static_cast<float>(end.y - start.y), static_cast<float>(end.x - start.x)) + 3.1415926f;
    auto from = [&arrow](float length, float angle) {
        return RasterPoint{arrow.tip.x + length * std::cos(angle), arrow.tip.y + length * std::sin(angle)};
    };
    arrow.wing1 = from(arrow.headLength, back - 0.4f);
    arrow.wing2 = from(arrow.headLength, back + 0.4f);
    arrow.notch1 = from(arrow.notchLength, back - 0.2f);
    arrow.notch2 = from(arrow.notchLength, back + 0.2f);
    return arrow;
}

namespace {

// The point is inside when it lies on the same side of all three edges. Either winding works,
// which matters because the corner order is not normalised, and a point exactly on an edge counts
// as inside. Before the first paint the lists are empty and nothing is inside.
bool InsideTriangle(const PathPoints& triangle, RasterPoint point) {
    if (triangle.size() != 3) return false;
    auto side = [&point](RasterPoint a, RasterPoint b) {
        return (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    };
    const float s1 = side(triangle[0], triangle[1]), s2 = side(triangle[1], triangle[2]),
                s3 = side(triangle[2], triangle[0]);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

PathPoints HeadOf(const ArrowGeometry& arrow) { return PathPoints{arrow.wing1, arrow.wing2, arrow.tip}; }
PathPoints ShaftOf(const ArrowGeometry& arrow) { return PathPoints{arrow.notch1, arrow.notch2, arrow.start}; }

ShapeRaster RasterOf(const PathPoints& head, const PathPoints& shaft) {
    ShapeRaster raster;
    raster.AddConvex(head.data(), 3);
    raster.AddConvex(shaft.data(), 3);
    return raster;
}

}  // namespace

CArrowToolUI::CArrowToolUI() : CShapeToolUI(kToolArrow, 2) {}

void CArrowToolUI::SetEndPoint(POINT point) {
    end_ = point;
    const int width = GetPenWidth() > 0 ? GetPenWidth() : 1;
    // The last term is the head length of ComputeArrow, 10 for width 2 at scale 1, and must change
    // together with that formula, or the head could reach outside the rectangle.
    const int margin = kShapeInset + GetHalfHandleSize() + static_cast<int>(Scaled(2.5 * width + 5));
    SetPos(RECT{std::min(start_.x, end_.x) - margin, std::min(start_.y, end_.y) - margin,
                std::max(start_.x, end_.x) + margin, std::max(start_.y, end_.y) + margin},
           true);
}

// Works from the current points rather than the triangles of the last paint, so it is right even
// before a repaint.
RECT CArrowToolUI::GetInkRect() const {
    const ArrowGeometry arrow = ComputeArrow(start_, end_, GetPenWidth(), Scaled(1));
    const RECT bounds = RasterOf(HeadOf(arrow), ShaftOf(arrow)).GetBounds();
    RECT ink{};
    IntersectRect(&ink, &bounds, &GetPos());
    return ink;
}

RECT CArrowToolUI::EndSquare(POINT point) const {
    const int half = GetHalfHandleSize();
    return RECT{point.x - half, point.y - half, point.x + half, point.y + half};
}

// The end squares come before the body, and the start wins where both squares overlap on a short
// arrow.
int CArrowToolUI::HitTest(POINT point) {
    const RECT startSquare = EndSquare(start_), endSquare = EndSquare(end_);
    if (PtInRect(&startSquare, point)) return 0;
    if (PtInRect(&endSquare, point)) return 1;
    if (hitPen_.Hits(head_, true, point) || hitPen_.Hits(shaft_, true, point)) return kHandleBody;
    // Inside by the even-odd rule: the overlap of head and shaft is out.
    const RasterPoint at{static_cast<float>(point.x), static_cast<float>(point.y)};
    return InsideTriangle(head_, at) != InsideTriangle(shaft_, at) ? kHandleBody : kHitNothing;
}

// Both points shift by the same amount as the rectangle, so the margin around them stays valid and
// SetEndPoint is not needed.
void CArrowToolUI::MoveBy(int dx, int dy) {
    RECT pos = GetPos();
    OffsetRect(&pos, dx, dy);
    SetPos(pos, true);
    start_ = POINT{start_.x + dx, start_.y + dy};
    end_ = POINT{end_.x + dx, end_.y + dy};
}

// Uses StoreWidth because SetWidth would reset the level just stored to -1. The pen is dropped
// since its width depends on the line width, and placing the end again fits the margin to the new
// head.
void CArrowToolUI::SetSizeLevel(int level) {
    StoreSizeLevel(level);
    if (level <= 0) StoreWidth(2);
    if (level == 1) StoreWidth(6);
    if (level == 2) StoreWidth(8);
    hitPen_.Drop();
    SetEndPoint(end_);
}

void CArrowToolUI::SetWidth(int width) {
    BaseTool::SetWidth(std::clamp(width, 1, 40));
    hitPen_.Drop();
    SetEndPoint(end_);
}

void CArrowToolUI::ToJson(Json::Value& record) {
    record = Json::Value(Json::objectValue);
    WriteCommonKeys(record);
    record["pen_size"] = GetSizeLevel();
    record["pen_width"] = GetPenWidth();
    // Unsigned, because a colour with its top bit set does not fit a signed 32-bit integer.
    record["pen_color"] = static_cast<Json::UInt>(GetColor());
    record["start_x"] = static_cast<Json::Int>(start_.x);
    record["start_y"] = static_cast<Json::Int>(start_.y);
    record["end_x"] = static_cast<Json::Int>(end_.x);
    record["end_y"] = static_cast<Json::Int>(end_.y);
}

// Reads every value before changing anything, so a bad record leaves the arrow as it was. The
// scale and the start must be set before SetEndPoint, which uses both for the rectangle. The
// recorded rectangle itself is not read.
bool CArrowToolUI::FromJson(const Json::Value& record) {
    RecordReader reader(record);
    const POINT start{reader.Coordinate("start_x"), reader.Coordinate("start_y")};
    const POINT end{reader.Coordinate("end_x"), reader.Coordinate("end_y")};
    std::string uuid = reader.Text("uuid");
    const double scale = reader.Scale();
    if (!reader.IsValid()) return false;
    SetUuid(uuid);
    SetScale(scale);
    start_ = start;
    SetEndPoint(end);
    return true;
}

// Both triangles are filled as one shape, so where they overlap (from width
// 4 on) the arrow shows their union.
void CArrowToolUI::PaintBorder(HDC dc) {
    const ArrowGeometry arrow = ComputeArrow(start_, end_, GetPenWidth(), Scaled(1));
    // Twice the drawn line width, but no wider than a handle: width 2 at scale 1 asks for 4. An
    // existing pen is kept, so whatever changes the width or scale has to drop it first.
    hitPen_.MakeIfMissing(std::min(Scaled(2 * std::max(GetPenWidth(), 1)), static_cast<float>(GetHandleSize())));
    head_ = HeadOf(arrow);
    shaft_ = ShaftOf(arrow);
    ShapePainter(dc, GetPaintRect()).Fill(PaintedRaster(RasterOf(head_, shaft_)), GetColor());
    if (GetState() != kShapeSelected) return;
    DrawSelectionHandle(dc, EndSquare(end_), this);
    // Drawn last, so the start's handle is on top where the two overlap, matching the order in
    // HitTest.
    DrawSelectionHandle(dc, EndSquare(start_), this);
}

void CArrowToolUI::HandleEvent(Wui::UIEventRecord& event) {
    switch (event.type) {
        case Wui::UIEventType::SetCursor: {
            // During a drag the handle stays as it was picked, even when the pointer runs ahead of
            // the arrow.
            if (!IsEnabled() || dragging_) break;
            const int hit = HitTest(event.mouse);
            if (GetState() != kShapeSelected) {
                handle_ = hit;
            } else {
                // The ends keep 0 and 1, any other hit becomes 2, and a miss stays -1. MouseMove
                // treats 2 as a drag that moves neither end by itself.
                handle_ = hit == 0 || hit == 1 ? hit : hit != kHitNothing ? 2 : kHitNothing;
            }
            ::SetCursor(handle_ == kHitNothing ? LoadToolCursor(kCursorDraw) : LoadCursorW(nullptr, IDC_SIZEALL));
            return;
        }
        case Wui::UIEventType::ButtonDown:
            // Only the arrow the window selected for the press is dragged.
            if (!IsEnabled() || GetState() != kShapeSelected) break;
            // No hit test happens here: the drag uses the handle_ left by the last SetCursor
            // event.
            dragging_ = true;
            lastPoint_ = event.mouse;
            return;
        case Wui::UIEventType::ButtonUp:
            dragging_ = false;
            return;
        case Wui::UIEventType::MouseMove: {
            // The cursor follows the pointer over the arrow's parts.
            Wui::UIEventRecord cursor = event;
            // Sent before the drag code below, so handle_ is up to date when a press follows.
            // While dragging, the SetCursor case leaves handle_ alone.
            cursor.type = Wui::UIEventType::SetCursor;
            cursor.timestamp = GetTickCount();
            DispatchEvent(cursor);
            const POINT point = event.mouse;
            if (!dragging_ || handle_ == kHitNothing) return;
            // Waits for 3 pixels on either axis since the last step handled: (2,2) is ignored,
            // (3,0) is taken. lastPoint_ stays put meanwhile, so slow movement adds up.
            if (std::abs(point.x - lastPoint_.x) < 3 && std::abs(point.y - lastPoint_.y) < 3) return;
            lastPoint_ = point;
            if (handle_ == 0) {
                start_ = point;
                // The end is unchanged; this call only fits the rectangle to the new start.
                SetEndPoint(end_);
            } else if (handle_ == 1) {
                SetEndPoint(point);
            }
            break;
        }
        default:
            break;
    }
    Wui::CContainerUI::HandleEvent(event);
}
