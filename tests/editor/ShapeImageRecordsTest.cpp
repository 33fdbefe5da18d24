// Annotations keep their geometry in image pixels: placing them at one view
// after another never moves them off their pixels, and what the user
// changes is read back with the view it was changed in.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ToolFactory.h"
#include "editor/EditorGeometry.h"
#include "editor/ShapeImageRecords.h"
#include "libs/json/JsonWriter.h"

namespace {

std::string Compact(const Json::Value& value) { return Json::FastWriter().write(value); }

Json::Value RecordOf(Wui::CControlUI* shape) {
    Json::Value record;
    AsTool(shape)->ToJson(record);
    return record;
}

StageView View(int x, int y, double scale) { return StageView{POINT{x, y}, scale, scale}; }

class ShapeImageRecordsTest : public testing::Test {
protected:
    void SetUp() override {
        Add(CreateToolByType(kToolRectangle, 0xFFFF0000, 1))->SetPos(RECT{113, 87, 171, 140}, false);
        auto* arrow = static_cast<CArrowToolUI*>(Add(CreateToolByType(kToolArrow, 0xFF00FF00, 1)));
        arrow->SetStartPoint(POINT{120, 300});
        arrow->SetEndPoint(POINT{333, 211});
        auto* pen = static_cast<CPencileUI*>(Add(CreateToolByType(kToolPen, 0xFF0000FF, 1)));
        pen->SetPos(RECT{200, 200, 260, 241}, false);  // the points inflated by 5, as drawn
        for (POINT point : {POINT{205, 205}, POINT{231, 219}, POINT{255, 236}}) pen->AddPoint(point);
    }

    Wui::CControlUI* Add(Wui::CControlUI* shape) {
        owned_.emplace_back(shape);
        shapes_.push_back(shape);
        return shape;
    }

    std::vector<std::unique_ptr<Wui::CControlUI>> owned_;
    std::vector<Wui::CControlUI*> shapes_;
};

TEST_F(ShapeImageRecordsTest, FiftyZoomStepsBringEveryShapeBackToItsPixels) {
    std::vector<std::string> before;
    for (Wui::CControlUI* shape : shapes_) before.push_back(Compact(RecordOf(shape)));
    const StageView start = View(37, 61, 0.37);
    ShapeImageRecords records;
    records.Capture(shapes_, start);

    // In, in, out, in...: the views the zoom commands and window moves give.
    double zoom = 0.37;
    for (int step = 0; step < 50; ++step) {
        zoom = step % 3 == 2 ? zoom / 1.25 : zoom * 1.25;
        if (zoom > 4.0) zoom = 0.1;
        const StageView view = View(500 - static_cast<int>(600 * zoom), 48 + step, zoom);
        records.Capture(shapes_, view);  // nothing changed: nothing read back
        records.Place(shapes_, view, nullptr);
    }
    records.Place(shapes_, start, nullptr);
    for (size_t i = 0; i < shapes_.size(); ++i) EXPECT_EQ(Compact(RecordOf(shapes_[i])), before[i]) << i;
}

TEST_F(ShapeImageRecordsTest, AChangedShapeIsReadBackWithItsView) {
    const std::string arrowImage = Compact(ToImageRecord(RecordOf(shapes_[1]), View(0, 0, 1.0)));
    ShapeImageRecords records;
    records.Capture(shapes_, View(0, 0, 1.0));
    const StageView half = View(100, 40, 0.5);
    records.Place(shapes_, half, nullptr);
    // The drawn rectangle follows the zoom (the recorded box, 100 +
    // floor(113 * 0.5 + 0.5) = 157, less its room for the handles at the
    // shape's scale, 2), and the control keeps its 4 pixels around it.
    EXPECT_EQ(shapes_[0]->GetPos().left, 155);
    EXPECT_EQ(shapes_[0]->GetPos().top, 82);  // 40 + floor(87 * 0.5 + 0.5) + 2 - 4

    AsTool(shapes_[0])->MoveBy(5, -3);  // the user drags it at this zoom
    records.Capture(shapes_, half);
    const Json::Value* image = records.RecordOf(shapes_[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((*image)["left"].asInt(), 124);  // (162 - 100) * 2
    EXPECT_EQ((*image)["top"].asInt(), 82);    // (81 - 40) * 2
    // An unchanged shape keeps its own image record.
    EXPECT_EQ(Compact(*records.RecordOf(shapes_[1])), arrowImage);
}

TEST_F(ShapeImageRecordsTest, ShapesNoLongerListedAreForgotten) {
    ShapeImageRecords records;
    records.Capture(shapes_, View(0, 0, 1.0));
    std::vector<Wui::CControlUI*> remaining(shapes_.begin() + 1, shapes_.end());
    records.Capture(remaining, View(0, 0, 1.0));
    EXPECT_EQ(records.RecordOf(shapes_[0]), nullptr);
    EXPECT_EQ(records.Collect(shapes_).size(), 2u);
}

}  // namespace
