// Text, tag and picture records: a text not yet in a window writes the text
// it will show, records of numbers they cannot hold are refused, and an
// overlong text is cut.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolUI.h"
#include "annotate/ToolFactory.h"
#include "libs/json/JsonReader.h"
#include "tests/annotate/TextKit.h"

namespace {

using AnnotateTest::TextCanvas;

Json::Value RecordOf(Wui::CControlUI* shape) {
    Json::Value record;
    AsTool(shape)->ToJson(record);
    return record;
}

// A text record made before its window: the text it will show is the one
// it writes.
TEST(TextRecord, ATextNotYetInAWindowWritesTheTextItWillShow) {
    std::unique_ptr<Wui::CControlUI> text(CreateToolByType(kToolText, 0xFF000000, 3));
    text->SetText(L"waiting 等待");
    EXPECT_STREQ(text->GetText().GetData(), L"") << "no text services yet";
    EXPECT_EQ(RecordOf(text.get())["text_content"].asString(), "waiting \xE7\xAD\x89\xE5\xBE\x85");
}

Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

TEST(TextRecord, RecordsAreRefusedOnlyForNumbersTheyCannotHold) {
    struct Case {
        const char* record;
        bool made;
    };
    const Case cases[] = {
        {R"({"tool_type":7,"font_size":1e20})", false},
        {R"({"tool_type":7,"text_style":"99999999999999999999"})", false},
        {R"({"tool_type":7,"left":-16777217})", false},
        {R"({"tool_type":9,"font_size":-4294967296})", false},
        {R"({"tool_type":9,"bottom":2147483648})", false},
        {R"({"tool_type":8,"left":1e12,"file_path":"x.png"})", false},
        {R"({"tool_type":8,"right":"77777777777777777777"})", false},
        // Sizes and styles outside their presets come in range.
        {R"({"tool_type":7,"font_size":9,"text_style":5,"text_content":"a"})", true},
        {R"({"tool_type":9,"font_size":-1,"text_content":[1,2]})", true},
        {R"({"tool_type":8,"angle":"ninety"})", true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Wui::CControlUI> shape(CreateToolFromRecord(Parse(c.record)));
        EXPECT_EQ(shape != nullptr, c.made) << c.record;
    }
    std::unique_ptr<Wui::CControlUI> clamped(CreateToolFromRecord(Parse(cases[7].record)));
    ASSERT_NE(clamped, nullptr);
    auto* text = static_cast<WuiText::CTextToolUI*>(clamped.get());
    EXPECT_EQ(text->GetSizeLevel(), 7);
    EXPECT_EQ(text->GetFontPixelSize(), 96);
    EXPECT_EQ(text->GetTextStyle(), WuiText::kTextNormal);
}

// A recorded text never holds more than the tool takes by typing, and is
// never cut inside a character.
TEST(TextRecord, AnOverlongTextIsCutToTheLimitOfTheTool) {
    TextCanvas window;
    struct Case {
        std::string content;
        int kept;
    };
    const Case cases[] = {
        {std::string(400, 'x'), WuiText::kTextToolLimit},
        {std::string(149, 'x') + "\xF0\x9F\x98\x80", WuiText::kTextToolLimit - 1},  // a pair at 149 and 150
        {std::string(148, 'x') + "\xF0\x9F\x98\x80", WuiText::kTextToolLimit},
    };
    for (const Case& c : cases) {
        for (int toolType : {kToolText, kToolTag}) {
            Json::Value record(Json::objectValue);
            record["tool_type"] = toolType;
            record["right"] = 300;
            record["bottom"] = 60;
            record["text_content"] = c.content;
            Wui::CControlUI* shape = CreateToolFromRecord(record);
            ASSERT_NE(shape, nullptr);
            window.Region().Add(shape);
            window.Tools().AddShape(shape, false);
            EXPECT_EQ(shape->GetText().GetLength(), c.kept) << toolType;
        }
    }
}

}  // namespace
