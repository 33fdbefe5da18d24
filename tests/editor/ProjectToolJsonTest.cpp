/*
 * Checks how shape records in JSON are moved, scaled, collected and saved. Small literal records
 * go through TranslateToolJson and ScaleToolJson, which change a record in place, and the result
 * is compared as text. Real shape controls go through CollectToolsJson, which makes their
 * positions relative to an origin, then through a project file and back into new controls. Moving
 * a record by that same origin undoes the collecting, so the last test can compare old and new
 * shapes directly.
 */
#include <gtest/gtest.h>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/CanvasContainerUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ShapeRecord.h"
#include "annotate/ToolFactory.h"
#include "editor/ProjectFile.h"
#include "editor/ProjectToolJson.h"
#include "tests/editor/ProjectTestFiles.h"
#include "tests/support/HostTools.h"
#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"
#include "tests/support/ProjectDocuments.h"

namespace {

// A parse error is recorded with the offending text, but the caller goes on with whatever value
// came out. An ASSERT would not compile here, because it needs a function that returns void.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
    return value;
}

// The writer puts out keys in sorted order, so expected texts must list them alphabetically,
// whatever order the input used.
std::string Compact(const Json::Value& value) {
    std::string text = Json::FastWriter().write(value);
    text.pop_back();  // the line feed
    return text;
}

// Only keys already in the record change: a point with just "y" gets no "x", and the bare 7 among
// the points stays. Box coordinates are integers, 40 - 7 = 33, while 0.1 held in single precision
// plus 2 prints as 2.0999999046325684. Sums past the int range stop at its ends: 2147483000 + 1000
// gives 2147483647.
TEST(ProjectToolJson, TranslateMovesEachCoordinateKeyThatIsPresent) {
    struct Case {
        const char* record;
        int dx, dy;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"bottom":40,"left":10,"right":30,"top":20,"pen_width":3})", 5, -7,
         R"({"bottom":33,"left":15,"pen_width":3,"right":35,"top":13})"},
        {R"({"left":1})", 2, 3, R"({"left":3})"},
        // End points are single-precision reals, also when they were integers.
        {R"({"end_x":10,"end_y":0.1,"start_x":-3,"start_y":2.5})", 1, 2,
         R"({"end_x":11.0,"end_y":2.0999999046325684,"start_x":-2.0,"start_y":4.5})"},
        {R"({"points":[{"x":1,"y":2},{"x":-5,"y":0},7,{"y":9}],"tool_type":4})", 10, 100,
         R"({"points":[{"x":11,"y":102},{"x":5,"y":100},7,{"y":109}],"tool_type":4})"},
        {R"({"points":"none","font_size":24,"angle":12.5})", 3, 3, R"({"angle":12.5,"font_size":24,"points":"none"})"},
        // Whatever a file holds, the sums stay in range.
        {R"({"left":2147483000,"top":-2147483000})", 1000, -1000, R"({"left":2147483647,"top":-2147483648})"},
    };
    for (const Case& c : cases) {
        Json::Value record = Parse(c.record);
        ProjectFile::TranslateToolJson(record, c.dx, c.dy);
        EXPECT_EQ(Compact(record), c.expected) << c.record;
    }
}

// However a file wrote a coordinate, the moved record reads as the shapes
// read the original, moved: mover and reader take the value by one rule.
TEST(ProjectToolJson, MovedCoordinatesReadAsTheOriginalsMoved) {
    const char* values[] = {"12",   "\"12\"", "\" -7\"", "\"12px\"", "\"abc\"",      "true",      "false",
                            "null", "12.9",     "-12.9",     "[3]",         "3000000000", "\"9e99\"", "1e300"};
    constexpr int dx = 5, dy = -3;
    for (const char* value : values) {
        std::string text;
        // The same value goes under box keys, end point keys and both halves of a point, so each
        // kind of coordinate is tried. Each piece starts with a comma, which is why "points" has
        // to come first in the finished text.
        for (const char* key : {"left", "top", "start_x", "end_y"}) text += std::string(",\"") + key + "\":" + value;
        text = "{\"points\":[{\"x\":" + std::string(value) + ",\"y\":" + value + "}]" + text + "}";
        const Json::Value original = Parse(text);
        // The move changes its argument in place, so it works on a copy and the original stays
        // available for the first reader.
        Json::Value moved = original;
        ProjectFile::TranslateToolJson(moved, dx, dy);
        RecordReader before(original);
        RecordReader after(moved);
        const POINT beforePoint = before.Points().at(0);
        const POINT afterPoint = after.Points().at(0);
        const int beforeCoordinates[] = {before.Coordinate("left"), before.Coordinate("top"),
                                         before.Coordinate("start_x"), before.Coordinate("end_y")};
        const int afterCoordinates[] = {after.Coordinate("left"), after.Coordinate("top"), after.Coordinate("start_x"),
                                        after.Coordinate("end_y")};
        // Moving may neither spoil a readable record nor repair an unreadable one. When both
        // readers reject the value there are no meaningful numbers to compare, so the loop goes on
        // to the next value.
        ASSERT_EQ(after.IsValid(), before.IsValid()) << value;
        if (!before.IsValid()) continue;
        // left and start_x move by dx, top and end_y by dy. With the value 12 that means 17 and 9.
        EXPECT_EQ(afterCoordinates[0], beforeCoordinates[0] + dx) << value;
        EXPECT_EQ(afterCoordinates[1], beforeCoordinates[1] + dy) << value;
        EXPECT_EQ(afterCoordinates[2], beforeCoordinates[2] + dx) << value;
        EXPECT_EQ(afterCoordinates[3], beforeCoordinates[3] + dy) << value;
        EXPECT_EQ(afterPoint.x, beforePoint.x + dx) << value;
        EXPECT_EQ(afterPoint.y, beforePoint.y + dy) << value;
    }
}

// Widths and font sizes stay the values the user picked; the shape's
// "scale" grows with its coordinates, so it is drawn as large as before
// relative to them.
TEST(ProjectToolJson, ScaleRoundsHalvesUpAndScalesTheShapesScale) {
    struct Case {
        const char* record;
        double factor;
        const char* expected;
    };
    // Box values and points round to the nearest integer with halves going up: 5 * 0.5 = 2.5
    // becomes 3, but -5 * 0.5 = -2.5 becomes -2. End points stay reals and are not rounded. A
    // record without "scale" counts as 1, so it gets the factor itself, and 1000000000 * 10 stops
    // at the largest int.
    const Case cases[] = {
        {R"({"left":5,"top":4,"right":-5,"bottom":-4})", 0.5,
         R"({"bottom":-2,"left":3,"right":-2,"scale":0.5,"top":2})"},
        {R"({"start_x":5,"start_y":3,"end_x":0.3,"end_y":-1})", 0.5,
         R"({"end_x":0.15000000596046448,"end_y":-0.5,"scale":0.5,"start_x":2.5,"start_y":1.5})"},
        {R"({"points":[{"x":3,"y":7}],"pen_width":10,"pen_size":2,"font_size":48})", 2.0,
         R"({"font_size":48,"pen_size":2,"pen_width":10,"points":[{"x":6,"y":14}],"scale":2.0})"},
        {R"({"left":3,"right":10})", 1.0 / 3.0, R"({"left":1,"right":3,"scale":0.3333333333333333})"},
        {R"({"left":1000000000})", 10.0, R"({"left":2147483647,"scale":10.0})"},
        // A scale that comes back to 1 is left out; one that is no number stays.
        {R"({"left":8,"scale":0.5})", 2.0, R"({"left":16})"},
        {R"({"left":8,"scale":3})", 0.5, R"({"left":4,"scale":1.5})"},
        {R"({"left":8,"scale":"x"})", 2.0, R"({"left":16,"scale":"x"})"},
    };
    for (const Case& c : cases) {
        Json::Value record = Parse(c.record);
        ProjectFile::ScaleToolJson(record, c.factor);
        EXPECT_EQ(Compact(record), c.expected) << c.record;
    }
}

// The origin (100, 200) is subtracted from each position, so the rectangle's left 110 becomes 10
// and the arrow's start becomes (0, 0). The arrow's box reaches 14 beyond its end points on each
// side, hence -14 to 64 across. Null entries and controls that are no shapes are skipped without
// leaving a gap.
TEST(ProjectToolJson, CollectTakesShapeRecordsInListOrderRelativeToTheOrigin) {
    CCanvasContainerUI region;  // the capture region writes no record
    CRectangleToolUI rectangle;
    rectangle.SetPos(RECT{110, 220, 130, 240});
    std::string id = "7";
    rectangle.SetUuid(id);
    rectangle.SetColor(0xFFFF0000u);
    Wui::CControlUI plain;  // no shape
    CArrowToolUI arrow;
    arrow.SetColor(0xFFFF0000u);
    arrow.SetStartPoint(POINT{100, 200});
    arrow.SetEndPoint(POINT{150, 260});
    const std::vector<Wui::CControlUI*> shapes = {&region, &rectangle, &plain, nullptr, &arrow};
    const Json::Value tools = ProjectFile::CollectToolsJson(shapes, 100, 200);
    EXPECT_EQ(Compact(tools),
              R"([{"bottom":40,"left":10,"line_style":0,"pen_color":4294901760,"pen_size":1,"pen_width":1,)"
              R"("right":30,"tool_type":2,"top":20,"uuid":"7"},)"
              R"({"bottom":74,"end_x":50.0,"end_y":60.0,"left":-14,"pen_color":4294901760,"pen_size":1,)"
              R"("pen_width":2,"right":64,"start_x":0.0,"start_y":0.0,"tool_type":6,"top":-14,"uuid":""}])");
    // No shapes must give an empty array and not null, which would be written as "null".
    EXPECT_EQ(Compact(ProjectFile::CollectToolsJson({}, 5, 5)), "[]");
}

// One shape of every kind this program draws, styled away from the defaults.
std::vector<Wui::CControlUI*> MakeEveryShape() {
    // The shapes are plain owning pointers, and whoever calls this function has to delete them.
    auto* rectangle = CreateToolByType(kToolRectangle, 0xFF00A2E8, 2);
    rectangle->SetPos(RECT{110, 210, 170, 260});
    AsTool(rectangle)->SetLineStyle(kLineDashed);
    auto* ellipse = CreateToolByType(kToolEllipse, 0x80112233, 0);
    ellipse->SetPos(RECT{300, 220, 380, 290});
    AsTool(ellipse)->SetWidth(7);
    AsTool(ellipse)->SetLineStyle(kLineDotted);
    auto* pen = static_cast<CPencileUI*>(CreateToolByType(kToolPen, 0xFF123456, 1));
    for (POINT p : {POINT{120, 300}, POINT{140, 310}, POINT{160, 305}}) pen->AddPoint(p);
    // The box is the bounds of the points grown by 5: x from 120 to 160 becomes 115 to 165. The
    // move comes last, so the round trip also covers a stroke moved after it was drawn.
    pen->SetPos(RECT{115, 295, 165, 315});
    pen->MoveBy(3, 4);
    auto* brush = static_cast<CMosaicToolUI*>(CreateToolByType(kToolMosaicBrush, 0, 2));
    // Each segment starts and ends at the same point, as a dot does. The box below is the dots'
    // bounds grown by 15.
    brush->AddSegment(POINT{400, 400}, POINT{400, 400});
    brush->AddSegment(POINT{430, 420}, POINT{430, 420});
    brush->SetPos(RECT{385, 385, 445, 435});
    auto* arrow = static_cast<CArrowToolUI*>(CreateToolByType(kToolArrow, 0xFFFFFFFF, 1));
    arrow->SetStartPoint(POINT{500, 300});
    arrow->SetEndPoint(POINT{560, 340});
    AsTool(arrow)->SetWidth(11);
    auto* mosaic = CreateToolByType(kToolMosaicRect, 0xFFFF0000, 0);
    mosaic->SetPos(RECT{600, 200, 700, 260});
    auto* highlighter = static_cast<CHighlighterToolUI*>(CreateToolByType(kToolHighlighter, 0xFF00FF00, 2));
    for (POINT p : {POINT{150, 500}, POINT{350, 505}}) highlighter->AddPoint(p);
    // The bounds of the two points grown by 30: 150 - 30 = 120 and 505 + 30 = 535.
    highlighter->SetPos(RECT{120, 470, 380, 535});
    std::vector<Wui::CControlUI*> shapes = {rectangle, ellipse, pen, brush, arrow, mosaic, highlighter};
    // Each shape gets its own id, 5000 to 5006, so a record that ended up with the wrong shape
    // would show in the comparison.
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::string id = std::to_string(5000 + i);
        AsTool(shapes[i])->SetUuid(id);
    }
    return shapes;
}

// Shapes saved in a project relative to the image's corner, opened again
// and re-created at another corner, write the records they were saved with.
TEST(ProjectToolJson, ShapeRecordsRoundTripThroughAProjectFile) {
    const std::vector<Wui::CControlUI*> shapes = MakeEveryShape();
    const Json::Value tools = ProjectFile::CollectToolsJson(shapes, 100, 200);
    // The loop below pairs records and shapes by index, which holds only if no shape was skipped.
    // The same count is checked again after opening the file.
    ASSERT_EQ(tools.size(), shapes.size());

    // Four bytes for each of 64 x 48 pixels. The picture's content plays no part in the records; a
    // project just needs a base image.
    const std::vector<uint8_t> pixels(64 * 48 * 4, 0x80);
    Wui::UIBitmapHandle base = ProjectTest::MakeBitmap(pixels, 64, 48);
    const std::wstring path = QelixTest::OutputPath(L"shapes.qelix");
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(base.Get(), tools), error)) << error;
    ProjectDocument project;
    ASSERT_TRUE(ProjectFile::Open(path, project)) << project.error;
    ASSERT_EQ(project.tools.size(), shapes.size());

    for (Json::ArrayIndex i = 0; i < project.tools.size(); ++i) {
        Json::Value record = project.tools[i];
        // This adds back the origin that collecting took off: the rectangle's left goes 110, 10,
        // 110. The record is a copy, so the opened project stays as read.
        ProjectFile::TranslateToolJson(record, 100, 200);
        Wui::CControlUI* restored = CreateToolFromRecord(record);
        ASSERT_NE(restored, nullptr) << Compact(record);
        Json::Value original, again;
        AsTool(shapes[i])->ToJson(original);
        AsTool(restored)->ToJson(again);
        EXPECT_EQ(Compact(again), Compact(original));
        delete restored;
    }
    for (Wui::CControlUI* shape : shapes) delete shape;
}

}  // namespace
