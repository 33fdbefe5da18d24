// Text, tag and picture records: saved in a project file, opened and
// re-created in another window, they write what they were saved with;
// records of numbers they cannot hold are refused.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "annotate/ImageToolUI.h"
#include "annotate/OrderToolUI.h"
#include "annotate/PictureInsert.h"
#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolUI.h"
#include "annotate/ToolFactory.h"
#include "editor/ProjectFile.h"
#include "editor/ProjectToolJson.h"
#include "framework/core/UIRenderer.h"
#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"
#include "tests/annotate/TextKit.h"
#include "tests/support/HostTools.h"

namespace {

using AnnotateTest::TextCanvas;

std::string Compact(const Json::Value& value) { return Json::FastWriter().write(value); }

Json::Value RecordOf(Wui::CControlUI* shape) {
    Json::Value record;
    AsTool(shape)->ToJson(record);
    return record;
}

TEST(TextRecord, TextTagAndPictureRoundTripThroughAProjectFile) {
    TextCanvas window(800, 600);
    window.UseTextTool(kToolText, 0xFF3370FF, 5, WuiText::kTextOutline);
    window.Click(100, 100);
    auto* text = dynamic_cast<WuiText::CTextToolUI*>(window.Editing());
    ASSERT_NE(text, nullptr);
    window.PostChars(L"saved 保存");
    ::PostMessageW(window.Handle(), WM_KEYDOWN, VK_RETURN, 1);
    window.PostChars(L"two");
    ASSERT_TRUE(window.WaitForText(text, L"saved 保存\rtwo"));
    window.Click(700, 550);

    window.UseTextTool(kToolTag, 0xFFE53935, 1);
    window.Click(120, 400);
    auto* tag = dynamic_cast<WuiText::COrderToolUI*>(window.Editing());
    ASSERT_NE(tag, nullptr);
    window.PostChars(L"标签");
    ASSERT_TRUE(window.WaitForText(tag, L"标签"));
    window.Click(700, 550);

    window.UseTextTool(0);
    CImageToolUI* picture = InsertPicture(window.Region(), window.Tools(), AnnotateTest::WritePicture(L"saved.png", 300, 120));
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->Rotate90(true));
    const std::vector<Wui::CControlUI*> shapes = window.Tools().GetShapes();
    ASSERT_EQ(shapes.size(), 3u);

    // Saved relative to an image corner at (20, 30), as the editor does.
    const Json::Value tools = ProjectFile::CollectToolsJson(shapes, 20, 30);
    BYTE* bits = nullptr;
    Wui::UIBitmapHandle base(Wui::CUIRenderer::CreateDib32(nullptr, 64, -48, &bits));
    const std::wstring path = QelixTest::OutputPath(L"annotations.qelix");
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(path, base.Get(), tools, error)) << error;
    LoadedProject project;
    ASSERT_TRUE(ProjectFile::Open(path, project)) << project.error;
    ASSERT_EQ(project.tools.size(), shapes.size());

    TextCanvas reopened(800, 600);
    for (Json::ArrayIndex i = 0; i < project.tools.size(); ++i) {
        Json::Value record = project.tools[i];
        ProjectFile::TranslateToolJson(record, 20, 30);
        Wui::CControlUI* shape = CreateToolFromRecord(record);
        ASSERT_NE(shape, nullptr) << Compact(record);
        reopened.Region().Add(shape);
        reopened.Tools().AddShape(shape, false);
        EXPECT_EQ(Compact(RecordOf(shape)), Compact(RecordOf(shapes[i])));
    }
    auto* again = dynamic_cast<WuiText::CTextToolUI*>(reopened.Tools().GetShapes()[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetText().GetData(), L"saved 保存\rtwo") << "its text services hold the text";
    EXPECT_EQ(again->GetTextStyle(), WuiText::kTextOutline);
    EXPECT_EQ(again->GetFontPixelSize(), 60);
    auto* turned = dynamic_cast<CImageToolUI*>(reopened.Tools().GetShapes()[2]);
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->HasPicture());
    EXPECT_DOUBLE_EQ(turned->GetAngle(), 270);
    EXPECT_EQ(turned->GetCurrentSize().cx, 250);
    EXPECT_EQ(turned->GetCurrentSize().cy, 100);
    reopened.FinishRepaint();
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
