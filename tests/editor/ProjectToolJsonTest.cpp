#include <gtest/gtest.h>

#include "editor/ProjectToolJson.h"
#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"

namespace {

Json::Value Parse(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
    return value;
}

std::string Compact(const Json::Value& value) {
    std::string text = Json::FastWriter().write(value);
    text.pop_back();  // the line feed
    return text;
}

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

TEST(ProjectToolJson, ScaleRoundsHalvesUpAndKeepsWidths) {
    struct Case {
        const char* record;
        double factor;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"left":5,"top":4,"right":-5,"bottom":-4})", 0.5, R"({"bottom":-2,"left":3,"right":-2,"top":2})"},
        {R"({"start_x":5,"start_y":3,"end_x":0.3,"end_y":-1})", 0.5,
         R"({"end_x":0.15000000596046448,"end_y":-0.5,"start_x":2.5,"start_y":1.5})"},
        {R"({"points":[{"x":3,"y":7}],"pen_width":10,"pen_size":2,"font_size":48})", 2.0,
         R"({"font_size":48,"pen_size":2,"pen_width":10,"points":[{"x":6,"y":14}]})"},
        {R"({"left":3,"right":10})", 1.0 / 3.0, R"({"left":1,"right":3})"},
        {R"({"left":1000000000})", 10.0, R"({"left":2147483647})"},
    };
    for (const Case& c : cases) {
        Json::Value record = Parse(c.record);
        ProjectFile::ScaleToolJson(record, c.factor);
        EXPECT_EQ(Compact(record), c.expected) << c.record;
    }
}

// A stand-in for a shape of the tool manager's list.
class StandInShape : public ProjectFile::ToolRecordSource {
public:
    explicit StandInShape(const char* record) : record_(record ? Parse(record) : Json::Value()) {}
    void ToJson(Json::Value& record) override { record = record_; }

private:
    Json::Value record_;
};

TEST(ProjectToolJson, CollectTakesToolRecordsInListOrderRelativeToTheOrigin) {
    StandInShape region(nullptr);  // the capture region writes no record
    StandInShape rectangle(R"({"tool_type":2,"left":110,"top":220,"right":130,"bottom":240})");
    StandInShape arrow(R"({"tool_type":6,"start_x":100,"start_y":200,"end_x":150.5,"end_y":260})");
    const std::vector<ProjectFile::ToolRecordSource*> shapes = {&region, &rectangle, nullptr, &arrow};
    const Json::Value tools = ProjectFile::CollectToolsJson(shapes, 100, 200);
    EXPECT_EQ(Compact(tools),
              R"([{"bottom":40,"left":10,"right":30,"tool_type":2,"top":20},)"
              R"({"end_x":50.5,"end_y":60.0,"start_x":0.0,"start_y":0.0,"tool_type":6}])");
    EXPECT_EQ(Compact(ProjectFile::CollectToolsJson({}, 5, 5)), "[]");
}

}  // namespace
