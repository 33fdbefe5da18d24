// Shape records: what each shape writes, and what a crafted record can do
// to a shape (nothing).
#include <gtest/gtest.h>

#include <memory>

#include "annotate/ArrowToolUI.h"
#include "annotate/BoxToolUI.h"
#include "annotate/CanvasContainerUI.h"
#include "annotate/MosaicToolUI.h"
#include "annotate/PencileUI.h"
#include "annotate/ShapeRecord.h"
#include "annotate/ToolFactory.h"
#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"

namespace {

// EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that returns a
// value. After a failure the test goes on with whatever the reader left in `value`.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
    return value;
}

std::string Compact(const Json::Value& value) {
    std::string text = Json::FastWriter().write(value);
    // The writer ends its text with a line break, which the expected strings do not have.
    text.pop_back();
    return text;
}

// Goes through ToJson, so tests that compare two of these texts see a change just in what the
// shape writes to its record.
std::string RecordOf(Wui::CControlUI* shape) {
    Json::Value record;
    AsTool(shape)->ToJson(record);
    return Compact(record);
}

TEST(ShapeRecord, EachShapeWritesItsKeys) {
    std::unique_ptr<Wui::CControlUI> rectangle(CreateToolByType(kToolRectangle, 0xFFFF0000, 2));
    rectangle->SetPos(RECT{1, 2, 30, 40});
    std::unique_ptr<Wui::CControlUI> brush(CreateToolByType(kToolMosaicBrush, 0xFF00FF00, 0));
    static_cast<CMosaicToolUI*>(brush.get())->AddSegment(POINT{5, 6}, POINT{5, 6});
    // Two segments give three points: the first call records both of its ends, this one a single
    // point.
    static_cast<CMosaicToolUI*>(brush.get())->AddSegment(POINT{9, 9}, POINT{9, 9});
    std::unique_ptr<Wui::CControlUI> highlighter(CreateToolByType(kToolHighlighter, 0x12345678, 0));
    static_cast<CHighlighterToolUI*>(highlighter.get())->AddPoint(POINT{7, 8});
    std::unique_ptr<Wui::CControlUI> mosaic(CreateToolByType(kToolMosaicRect, 0xFFFF0000, 1));

    // The colour is written as an unsigned number: 4294901760 is 0xFFFF0000. Size level 2 gives
    // this shape a width of 5.
    EXPECT_EQ(RecordOf(rectangle.get()),
              R"({"bottom":40,"left":1,"line_style":0,"pen_color":4294901760,"pen_size":2,"pen_width":5,)"
              R"("right":30,"tool_type":2,"top":2,"uuid":""})");
    // The brush keeps no colour; its first point is recorded twice.
    EXPECT_EQ(RecordOf(brush.get()),
              R"({"bottom":0,"left":0,"pen_size":0,"points":[{"x":5,"y":6},{"x":5,"y":6},{"x":9,"y":9}],)"
              R"("right":0,"tool_type":5,"top":0,"uuid":""})");
    // 1714706040 is 0x66345678: the highlighter keeps the colour asked for but replaces its alpha
    // 0x12 with 0x66.
    EXPECT_EQ(RecordOf(highlighter.get()),
              R"({"bottom":0,"left":0,"pen_color":1714706040,"pen_size":0,"pen_width":20,)"
              R"("points":[{"x":7,"y":8}],"right":0,"tool_type":11,"top":0,"uuid":""})");
    EXPECT_EQ(RecordOf(mosaic.get()),
              R"({"bottom":0,"left":0,"pen_color":4294901760,"pen_size":1,"right":0,"tool_type":10,"top":0,"uuid":""})");

    CCanvasContainerUI region;
    Json::Value none(Json::objectValue);
    // Although it is handed an object, the region leaves null behind, so it has no record of its
    // own.
    region.ToJson(none);
    EXPECT_TRUE(none.isNull());
}

TEST(ShapeRecord, ReadersAreLenientAboutTypes) {
    CRectangleToolUI rectangle;  // made without the factory: no colour
    // Text is read up to the first character that is no digit, after leading blanks: "12px" gives
    // 12 and " 17" gives 17. A fraction is cut off, true counts as 0 for a coordinate, and a uuid
    // that is no text becomes empty.
    ASSERT_TRUE(rectangle.FromJson(Parse(R"({"left":"12px","top":true,"right":30.9,"bottom":" 17","uuid":5})")));
    EXPECT_EQ(RecordOf(&rectangle),
              R"({"bottom":17,"left":12,"line_style":0,"pen_color":0,"pen_size":1,"pen_width":1,)"
              R"("right":30,"tool_type":2,"top":0,"uuid":""})");

    CArrowToolUI arrow;
    ASSERT_TRUE(arrow.FromJson(Parse(R"({"start_x":10.9,"start_y":-3.7,"end_x":"40","end_y":[1]})")));
    EXPECT_EQ(arrow.GetStartPoint().x, 10);
    // Cut towards zero, not rounded down: -3.7 gives -3.
    EXPECT_EQ(arrow.GetStartPoint().y, -3);
    EXPECT_EQ(arrow.GetEndPoint().x, 40);
    EXPECT_EQ(arrow.GetEndPoint().y, 0);

    CPencileUI pen;
    ASSERT_TRUE(pen.FromJson(Parse(R"({"points":"none","left":1,"top":2,"right":3,"bottom":4})")));
    // Points that are no array count as none, and the record is still accepted.
    EXPECT_TRUE(pen.GetPoints().empty());
    ASSERT_TRUE(pen.FromJson(Parse(R"({"points":[{"x":4},7,{"y":"9"}]})")));
    // The 7 is no object but still takes a place in the list, so the point after it keeps index 2.
    ASSERT_EQ(pen.GetPoints().size(), 3u);
    EXPECT_EQ(pen.GetPoints()[2].y, 9);
}

// A record whose numbers cannot be what they claim changes nothing: every
// shape that reads the key answers false and stays as it was.
TEST(ShapeRecord, HostileRecordsAreRefused) {
    // The lists name the shapes that read a record's keys. A shape that ignores a key would accept
    // the record, so a case must be paired with the list that fits its keys.
    const std::vector<int> boxes = {kToolRectangle, kToolEllipse, kToolPen, kToolMosaicBrush, kToolMosaicRect,
                                    kToolHighlighter};
    const std::vector<int> strokes = {kToolPen, kToolMosaicBrush, kToolHighlighter};
    const std::vector<int> arrows = {kToolArrow};
    struct Case {
        const char* record;
        const std::vector<int>& readers;
    };
    // Some values miss the 32-bit range by one, such as -2147483649. Others would fit an int and
    // are refused all the same: 1073741824 is 2 to the power 30, and -16777217 is one beyond 2 to
    // the power 24. A number given as text is held to its range too.
    const Case cases[] = {
        {R"({"left":3000000000})", boxes},
        {R"({"top":-2147483649})", boxes},
        {R"({"right":1e300})", boxes},
        {R"({"bottom":-1e20})", boxes},
        {R"({"left":1073741824})", boxes},
        {R"({"left":"99999999999999999999999"})", boxes},
        {R"({"points":[{"x":1e12,"y":0}]})", strokes},
        {R"({"points":[{"x":0,"y":-16777217}]})", strokes},
        {R"({"start_x":9e18,"end_x":1})", arrows},
        {R"({"end_y":18446744073709551615})", arrows},
    };
    for (const Case& c : cases) {
        for (int type : c.readers) {
            // A new shape for each pairing, so that one record cannot affect the result of the
            // next.
            std::unique_ptr<Wui::CControlUI> shape(CreateToolByType(type, 0xFF0000FF, 1));
            shape->SetPos(RECT{10, 20, 30, 40});
            std::string id = "kept";
            // With a position and an id that differ from the defaults, a shape that was reset or
            // half changed would show in the comparison.
            AsTool(shape.get())->SetUuid(id);
            const std::string before = RecordOf(shape.get());
            EXPECT_FALSE(AsTool(shape.get())->FromJson(Parse(c.record))) << c.record << " on " << before;
            EXPECT_EQ(RecordOf(shape.get()), before) << c.record;
        }
    }
}

TEST(ShapeRecord, StrokesOfTooManyPointsAreRefused) {
    Json::Value record(Json::objectValue);
    // Setting this index makes the array one entry longer than the index, so the record has one
    // point more than the limit.
    record["points"][kStrokePointLimit] = Json::Value(Json::objectValue);
    CPencileUI pen;
    EXPECT_FALSE(pen.FromJson(record));
    CMosaicToolUI brush;
    EXPECT_FALSE(brush.FromJson(record));
}

TEST(ShapeRecord, RecreatingAShapeTakesEveryStyleOfTheRecord) {
    struct Case {
        const char* record;
        bool made;
    };
    // 4294967296 is one more than the largest 32-bit colour. The type 4294967298 is 2 to the power
    // 32 plus 2 and would pass for the rectangle's 2 if it were cut to 32 bits. A size of -1 is
    // accepted together with a width of 9, but not with 16777217.
    const Case cases[] = {
        {R"({"tool_type":2,"pen_color":4294901760,"pen_size":-1,"pen_width":9,"line_style":2,"left":1,"top":1,)"
         R"("right":50,"bottom":50,"uuid":"a"})",
         true},
        {R"({"tool_type":6,"pen_color":16711935,"pen_size":2,"pen_width":8,"start_x":1,"start_y":2,"end_x":90,)"
         R"("end_y":80,"uuid":"b"})",
         true},
        {R"({"tool_type":1})", false},
        {R"({"tool_type":42})", false},
        {R"({"tool_type":0})", false},
        {R"({"tool_type":2,"pen_color":4294967296})", false},
        {R"({"tool_type":2,"pen_color":-1})", false},
        {R"({"tool_type":2,"pen_size":-1,"pen_width":16777217})", false},
        {R"({"tool_type":4294967298})", false},
        {R"({"tool_type":2,"left":2147483648})", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Wui::CControlUI> shape(CreateToolFromRecord(Parse(c.record)));
        ASSERT_EQ(shape != nullptr, c.made) << c.record;
        // A refused record ends here, as there is no shape to compare it with.
        if (!shape) continue;
        const Json::Value written = Parse(RecordOf(shape.get()));
        const Json::Value wanted = Parse(c.record);
        // Goes through the keys of the given record, so the shape may write others besides. A key
        // it fails to write reads as null and fails the comparison.
        for (const std::string& key : wanted.getMemberNames()) {
            EXPECT_EQ(written[key], wanted[key]) << key << " of " << c.record;
        }
    }
}

}  // namespace
