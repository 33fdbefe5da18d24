// Typing into a tag of an opened project with the real pointer and
// keyboard (xdotool on the X side): a double-click on its label, digits,
// then the editing keys, which edit the text and leave the tag standing,
// and Ctrl+V, which pastes plain text at the caret.
#include <gtest/gtest.h>

#include <string>

#include "annotate/TextControlUI.h"
#include "annotate/TextToolHost.h"
#include "editor/ProjectFile.h"
#include "libs/json/JsonReader.h"
#include "tests/editor/windows/EditorKit.h"
#include "tests/support/EditingKeys.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ProjectDocuments.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"
#include "tests/support/TextPastes.h"

namespace {

using EditorTest::Editor;

class EditorTextKeysTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        QelixTest::ParkCursor();
    }

    // A project holding one tag "1", opened in an editor (fitted below 100 %
    // when the picture is larger than the screen).
    void OpenProjectWithTag(int width = 600, int height = 400) {
        Wui::UIBitmapHandle image = EditorTest::PatternBitmap(width, height);
        Json::Value tools;
        ASSERT_TRUE(Json::Reader().parse(R"([{"tool_type":9,"left":100,"top":100,"right":180,"bottom":136,
            "pen_color":4294901760,"pen_size":2,"font_size":2,"text_content":"1","uuid":"t"}])",
                                         tools));
        const std::wstring path = QelixTest::OutputPath(L"tag.qelix");
        std::string error;
        ASSERT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(image.Get(), tools), error)) << error;
        editor_ = Editor::OpenFile(path);
        ASSERT_TRUE(editor_);
        ASSERT_NE(Tag(), nullptr);
    }

    std::wstring TagText() {
        WuiText::CTextControlUI* tag = Tag();
        return tag != nullptr ? tag->GetText().GetData() : L"(no tag)";
    }

    // A double-click of the real pointer in the middle of the tag's text.
    void DoubleClickLabel() {
        const RECT& area = Tag()->GetTextHost()->GetClientRect();
        POINT label{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
        ClientToScreen(editor_->Handle(), &label);
        QelixTest::RunHost("xdotool mousemove " + std::to_string(label.x) + " " + std::to_string(label.y) +
                           " sleep 0.1 click --repeat 2 --delay 80 1");
        QelixTest::PumpUntil([this] { return Tag() != nullptr && Tag()->IsFocused(); }, 3000);
    }

    // Keys of the X keyboard (xdotool key names), then the editor's
    // messages until the tag shows `expected` or the time is up.
    void PressKeys(const std::string& keys, const std::wstring& expected) {
        QelixTest::RunHost("xdotool key --delay 40 " + keys);
        QelixTest::PumpUntil([&] { return !editor_->IsOpen() || TagText() == expected; }, 2000);
        QelixTest::PumpFor(100);
    }

    // The project's tag, or null once it is gone.
    WuiText::CTextControlUI* Tag() {
        ToolsManager& tools = editor_->Window().GetTools();
        if (tools.GetShapeCount() != 1) return nullptr;
        return dynamic_cast<WuiText::CTextControlUI*>(tools.GetShapes()[0]);
    }

    std::unique_ptr<Editor> editor_;
};

// "91" typed over the selected number, then each editing key.
TEST_F(EditorTextKeysTest, TheEditingKeysEditATagsText) {
    for (const QelixTest::EditingKeysCase& c : QelixTest::kEditingKeys) {
        SCOPED_TRACE(c.keys);
        OpenProjectWithTag();
        DoubleClickLabel();
        ASSERT_TRUE(Tag()->IsFocused()) << "the double-click edits the tag";
        PressKeys("9 1", L"91");
        ASSERT_EQ(TagText(), L"91");
        PressKeys(c.keys, c.expected);
        ASSERT_TRUE(editor_->IsOpen());
        EXPECT_EQ(TagText(), c.expected);
        editor_.reset();
    }
}

// "abc" typed over the selected number, the caret placed, then Ctrl+V from
// the keyboard.
TEST_F(EditorTextKeysTest, CtrlVPastesPlainTextAtTheCaret) {
    for (const QelixTest::TextPasteCase& c : QelixTest::kTextPastes) {
        SCOPED_TRACE(c.what);
        OpenProjectWithTag();
        DoubleClickLabel();
        ASSERT_TRUE(Tag()->IsFocused()) << "the double-click edits the tag";
        PressKeys(QelixTest::kTypedBeforePaste, L"abc");
        ASSERT_EQ(TagText(), L"abc");
        ASSERT_TRUE(QelixTest::PasteAfterKeys(c, editor_->Handle(), [this] { return Tag(); }));
        const std::wstring expected = QelixTest::TextAfterPaste(c, WuiText::kTextToolLimit);
        QelixTest::PumpUntil([&] { return TagText() == expected; }, 3000);
        EXPECT_EQ(TagText(), expected);
        editor_.reset();
    }
}

// The caret keys after typing, in a project opened at 100 % and in one
// fitted below it, where the tag's text area is smaller than its text: a
// caret key there once took the text services down, and the program with
// them.
TEST_F(EditorTextKeysTest, TheCaretKeysMoveThroughATagsTypedTextAtEveryZoom) {
    struct Case {
        SIZE image;
        bool fitted;  // opened below 100 %
    };
    const Case cases[] = {{{600, 400}, false}, {{2400, 1600}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image.cx);
        OpenProjectWithTag(c.image.cx, c.image.cy);
        EXPECT_EQ(editor_->Window().GetZoom() < 1.0, c.fitted);
        DoubleClickLabel();
        ASSERT_TRUE(Tag()->IsFocused()) << "the double-click edits the tag";
        QelixTest::RunHost("xdotool key --delay 40 9 1");
        QelixTest::PumpUntil([this] { return TagText().rfind(L"91", 0) == 0; }, 2000);
        const std::wstring typed = TagText();
        ASSERT_EQ(typed.rfind(L"91", 0), 0u) << "typed at the start or over the number";
        for (const char* key : {"Left", "Right", "Right", "Right", "Left", "Up", "Down", "Home", "End", "Right"}) {
            PressKeys(key, typed);
            ASSERT_TRUE(editor_->IsOpen()) << key;
            EXPECT_EQ(TagText(), typed) << key;
        }
        PressKeys("Home x", L"x" + typed);
        EXPECT_EQ(TagText(), L"x" + typed);
        PressKeys("End y", L"x" + typed + L"y");
        EXPECT_EQ(TagText(), L"x" + typed + L"y");
        if (c.fitted) {
            const std::wstring shot = QelixTest::ArtifactPath(L"editor-tag-keys-fitted.png");
            EXPECT_TRUE(QelixTest::SaveWindowPng(editor_->Handle(), shot));
        }
        editor_.reset();
    }
}

}  // namespace
