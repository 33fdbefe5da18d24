// Drawing in the editor by posted mouse and keys: every tool draws,
// selects, deletes and undoes; pictures, texts and tags; one undo step for
// a moved selection; key commands that end a running drag first; and the
// keys a focused edit box keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "annotate/ImageToolUI.h"
#include "annotate/ShapeGeometry.h"
#include "annotate/ShapeToolUI.h"
#include "annotate/TextControlUI.h"
#include "app/shell/AppPaths.h"
#include "app/shell/BitmapUtils.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ToolColors.h"
#include "editor/EditStageUI.h"
#include "editor/ProjectFile.h"
#include "framework/controls/UICombo.h"
#include "framework/controls/UIOption.h"
#include "framework/core/UIControl.h"
#include "libs/json/JsonReader.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/editor/windows/EditorKit.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/ProjectDocuments.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"

namespace {

using EditorTest::Editor;

POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// Where the shape at `pos` answers a press with each handle: the squares
// the user looks for.
std::array<RECT, kHandleCount> HandleSquares(BaseTool& tool, const RECT& pos) {
    std::array<RECT, kHandleCount> squares;
    squares.fill(RECT{pos.right, pos.bottom, pos.left, pos.top});
    for (LONG y = pos.top; y < pos.bottom; ++y) {
        for (LONG x = pos.left; x < pos.right; ++x) {
            const int handle = tool.HitTest(POINT{x, y});
            if (handle < 0 || handle >= kHandleCount) continue;
            RECT& square = squares[handle];
            square = RECT{std::min(square.left, x), std::min(square.top, y), std::max(square.right, x + 1),
                          std::max(square.bottom, y + 1)};
        }
    }
    return squares;
}

class EditorDrawingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        QelixTest::ParkCursor();
        editor_ = Editor::OpenFile(EditorTest::WritePattern(L"drawing.png", 600, 400));
        ASSERT_TRUE(editor_);
    }

    EditImageWnd& Window() { return editor_->Window(); }
    // A click of the real pointer at a client point of the editor.
    bool XClick(POINT point) {
        ClientToScreen(editor_->Handle(), &point);
        const bool sent = QelixTest::RunHost("xdotool mousemove " + std::to_string(point.x) + " " +
                                             std::to_string(point.y) + " sleep 0.1 click 1")
                              .exitCode == 0;
        QelixTest::PumpFor(300);
        return sent;
    }
    // Keys of the X keyboard, until the text shows `expected`.
    bool XType(const std::string& keys, Wui::CControlUI* text, const std::wstring& expected) {
        QelixTest::RunHost("xdotool type --delay 60 " + keys);
        return QelixTest::PumpUntil([&] { return std::wstring(text->GetText().GetData()) == expected; }, 2000);
    }
    // A drag of the real pointer between client points of the editor: it
    // rests on `from` first (where the cursor tells the handle), then goes
    // down, moves in `steps` steps and comes up.
    void XDrag(POINT from, POINT to, int steps) {
        const auto at = [this](POINT point) {
            ClientToScreen(editor_->Handle(), &point);
            return std::to_string(point.x) + " " + std::to_string(point.y);
        };
        const auto run = [](const std::string& command) {
            QelixTest::RunHost("xdotool " + command);
            QelixTest::PumpFor(60);
        };
        run("mousemove " + at(from));
        run("mousedown 1");
        for (int step = 1; step <= steps; ++step) {
            run("mousemove " + at(POINT{from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps}));
        }
        run("mouseup 1");
        QelixTest::PumpFor(200);
    }
    // What an export of the editor writes now.
    std::vector<uint8_t> Exported() {
        Wui::UIBitmapHandle rendering(Window().RenderResult());
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        EXPECT_TRUE(rendering && ReadBitmapPixels(rendering.Get(), &pixels, &width, &height));
        return pixels;
    }
    POINT ControlCentre(const wchar_t* name) { return Centre(editor_->Control(name)->GetPos()); }
    // The first shape: a text placed by a click of the text tool and typed
    // into, still in editing; null when the click placed none.
    Wui::CControlUI* TypeFirstText(const std::wstring& typed) {
        editor_->Click(L"text_button");
        editor_->Hover(At(100, 100));
        editor_->Press(At(100, 100));
        editor_->Release(At(100, 100));
        if (Count() != 1) return nullptr;
        editor_->Type(typed);
        return Window().GetTools().GetShapes()[0];
    }
    int Count() { return Window().GetTools().GetShapeCount(); }
    POINT At(int x, int y) { return editor_->OnImage(x, y); }
    // A rubber band over the image rectangle selects what lies wholly inside.
    void SelectWithin(RECT image) {
        editor_->Click(L"select_button");
        editor_->Drag(At(image.left, image.top), At(image.right, image.bottom), 3);
    }

    std::unique_ptr<Editor> editor_;
};

TEST_F(EditorDrawingTest, EveryToolDrawsSelectsDeletesAndUndoes) {
    struct Case {
        const wchar_t* button;
        const wchar_t* paletteOption;  // or null
        int type;
    };
    const Case cases[] = {
        {L"rect_button", nullptr, kToolRectangle},
        {L"circle_button", nullptr, kToolEllipse},
        {L"arrow_button", nullptr, kToolArrow},
        {L"brush_button", nullptr, kToolPen},
        {L"highlighter_button", nullptr, kToolHighlighter},
        {L"mosaic_button", L"rect_type_option", kToolMosaicRect},
        {L"mosaic_button", L"pencil_type_option", kToolMosaicBrush},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.button)) + " " + std::to_string(c.type));
        editor_->Click(L"select_button");  // a click on the active tool's button would hide its palette
        editor_->Click(c.button);
        if (c.paletteOption != nullptr) editor_->Click(c.paletteOption);
        ASSERT_EQ(Window().GetCurrentTool(), c.type);
        editor_->Drag(At(200, 150), At(330, 250), 8);
        ASSERT_EQ(Count(), 1);
        Wui::CControlUI* shape = Window().GetTools().GetShapes()[0];
        EXPECT_EQ(AsTool(shape)->GetToolType(), c.type);

        SelectWithin(RECT{150, 100, 380, 300});
        EXPECT_TRUE(Window().GetTools().IsSelected(shape));
        editor_->Key(VK_DELETE);
        EXPECT_EQ(Count(), 0);
        editor_->Key('Z', true);  // the deletion undone
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(AsTool(Window().GetTools().GetShapes()[0])->GetToolType(), c.type);
        editor_->Key('Z', true);  // the drawing undone
        EXPECT_EQ(Count(), 0);
        editor_->Settle();
    }
}

// A rectangle clicked on its outline by the real pointer, with the select
// tool, shows its eight round handles on the screen, whether it was just
// drawn or came from a project, at 100 % and zoomed: the frame colour fills
// a block around each handle's middle that the one-pixel frame line alone
// never fills.
TEST_F(EditorDrawingTest, ASelectedShapeShowsItsHandlesOnTheScreen) {
    const auto drawn = [] {
        auto editor = Editor::OpenFile(EditorTest::WritePlain(L"handles.png", 600, 400, 0xFFFFFFFFu));
        if (!editor) return editor;
        editor->Click(L"rect_button");
        editor->Drag(editor->OnImage(200, 150), editor->OnImage(330, 250), 8);
        return editor;
    };
    const auto fromProject = [] {
        Wui::UIBitmapHandle image = EditorTest::PatternBitmap(600, 400);
        Json::Value tools;
        EXPECT_TRUE(Json::Reader().parse(R"([{"tool_type":2,"left":200,"top":150,"right":330,"bottom":250,
            "uuid":"r","pen_color":4294901760,"pen_size":1,"pen_width":2,"line_style":0}])",
                                         tools));
        const std::wstring path = QelixTest::OutputPath(L"handles.qelix");
        std::string error;
        EXPECT_TRUE(ProjectFile::Save(path, QelixTest::ProjectOf(image.Get(), tools), error)) << error;
        return Editor::OpenFile(path);
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Editor>()> open;
        std::vector<const wchar_t*> zoomButtons;  // clicked before the shape
        const wchar_t* screenshot;
    };
    const Case cases[] = {
        {"drawn", drawn, {}, L"editor-selected-handles.png"},
        {"from a project", fromProject, {}, L"editor-project-selected-handles.png"},
        {"drawn, at 80 %", drawn, {L"zoom_out_button"}, L"editor-zoomed-out-selected-handles.png"},
        {"from a project, at 156 %", fromProject, {L"zoom_in_button", L"zoom_in_button"},
         L"editor-zoomed-in-selected-handles.png"},
    };
    editor_.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Editor> editor = c.open();
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->Window().GetTools().GetShapeCount(), 1);
        Wui::CControlUI* shape = editor->Window().GetTools().GetShapes()[0];
        const auto clickOnScreen = [&editor](POINT point) {
            ClientToScreen(editor->Handle(), &point);
            QelixTest::ClickScreen(point);
            QelixTest::PumpFor(150);
        };
        for (const wchar_t* button : c.zoomButtons) clickOnScreen(Centre(editor->Control(button)->GetPos()));
        clickOnScreen(Centre(editor->Control(L"select_button")->GetPos()));
        clickOnScreen(editor->OnImage(100, 100));
        ASSERT_FALSE(editor->Window().GetTools().IsSelected(shape));
        const std::array<RECT, kHandleCount> squares = HandleSquares(*AsTool(shape), shape->GetPos());
        const POINT topLeft = Centre(squares[0]), top = Centre(squares[1]);
        clickOnScreen(POINT{(topLeft.x + top.x) / 2, top.y});  // on the outline, between two handles
        ASSERT_TRUE(editor->Window().GetTools().IsSelected(shape));

        editor->Settle();
        const QelixTest::Picture shown = QelixTest::ClientPicture(editor->Handle());
        EXPECT_TRUE(QelixTest::SavePicture(shown, c.screenshot));
        const uint32_t frame = AsTool(shape)->GetFrameColor() & 0xFFFFFF;
        for (int handle = 0; handle < kHandleCount; ++handle) {
            if (handle == kHandleBody) continue;
            const POINT middle = Centre(squares[handle]);
            const RECT block{middle.x - 1, middle.y - 1, middle.x + 2, middle.y + 2};
            EXPECT_EQ(shown.Count(block, frame), 9) << "handle " << handle;
        }
        editor.reset();
    }
}

// A press on the top handle of a box drawn before and left unselected, by
// the real pointer or by posted messages, resizes that box whatever tool is
// chosen, draws nothing new, and one Ctrl+Z gives back what an export wrote
// before the drag.
TEST_F(EditorDrawingTest, APressOnAHandleResizesThatShapeAsOneUndoStepWhateverTheTool) {
    editor_->Click(L"rect_button");
    editor_->Drag(At(200, 150), At(330, 250), 8);
    ASSERT_EQ(Count(), 1);
    Wui::CControlUI* box = Window().GetTools().GetShapes()[0];
    const wchar_t* const buttons[] = {L"rect_button", L"circle_button", L"arrow_button", L"brush_button",
                                      L"highlighter_button", L"mosaic_button", L"select_button"};
    for (const bool real : {true, false})
    for (const wchar_t* button : buttons) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(button)) + (real ? " real pointer" : " posted"));
        editor_->Click(L"select_button");
        editor_->Click(button);
        ASSERT_EQ(Window().GetCurrentTool() == kToolNone, std::wstring(button) == L"select_button");
        XClick(At(500, 350));  // away from the box: it is not selected
        ASSERT_FALSE(Window().GetTools().IsSelected(box));
        const RECT before = box->GetPos();
        const std::vector<uint8_t> exported = Exported();
        const POINT top = Centre(HandleSquares(*AsTool(box), before)[1]);
        if (real) {
            XDrag(top, POINT{top.x + 40, top.y + 35}, 5);
        } else {
            editor_->Drag(top, POINT{top.x + 40, top.y + 35}, 5);
        }
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(box->GetPos().top, before.top + 35);
        EXPECT_EQ(box->GetPos().bottom, before.bottom);
        EXPECT_NE(Exported(), exported);
        editor_->Key('Z', true);
        EXPECT_TRUE(EqualRect(&box->GetPos(), &before));
        EXPECT_EQ(Exported(), exported);
        if (HasFailure()) break;
    }
    EXPECT_TRUE(QelixTest::SavePicture(QelixTest::ClientPicture(editor_->Handle()), L"editor-handle-press-undone.png"));
}

// With a drawing tool, a real drag from a finished text's body moves that
// text as one undo step: it draws nothing, and the text does not take the
// press into editing: "X" typed next leaves it, and Ctrl+Z undoes the move.
TEST_F(EditorDrawingTest, ADragFromATextWithADrawingToolMovesItAsOneUndoStep) {
    Wui::CControlUI* text = TypeFirstText(L"标注 A");
    ASSERT_NE(text, nullptr);
    editor_->Click(L"rect_button");
    XClick(At(500, 350));  // finishes the text, away from it
    ASSERT_EQ(Count(), 1);
    ASSERT_EQ(std::wstring(text->GetText().GetData()), L"标注 A");
    const RECT before = text->GetPos();
    const std::vector<uint8_t> exported = Exported();
    const POINT body = Centre(before);
    XDrag(body, POINT{body.x + 40, body.y + 35}, 5);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(text->GetPos().left, before.left + 40);
    EXPECT_EQ(text->GetPos().top, before.top + 35);
    editor_->Type(L"X");
    EXPECT_EQ(std::wstring(text->GetText().GetData()), L"标注 A");
    editor_->Key('Z', true);
    EXPECT_TRUE(EqualRect(&text->GetPos(), &before));
    EXPECT_EQ(Exported(), exported);
}

TEST_F(EditorDrawingTest, AClickDrawsNothingAndFourPixelsDrawAShape) {
    editor_->Click(L"rect_button");
    const POINT from = At(100, 100);
    editor_->Hover(from);
    editor_->Press(from);
    editor_->Release(from);
    EXPECT_EQ(Count(), 0);
    editor_->Drag(from, POINT{from.x - 2, from.y - 2}, 2);  // inflated by 3 on each side: 2 + 6 wide
    EXPECT_EQ(Count(), 1);
    editor_->Key('Z', true);
    EXPECT_EQ(Count(), 0);
    editor_->Key('Z', true);  // nothing more to undo
    EXPECT_EQ(Count(), 0);
}

TEST_F(EditorDrawingTest, ABandSelectsOnlyWhatItCoversWhole) {
    editor_->Click(L"rect_button");
    editor_->Drag(At(50, 50), At(100, 100));
    editor_->Drag(At(150, 50), At(200, 100));
    editor_->Drag(At(250, 50), At(350, 100));
    SelectWithin(RECT{30, 30, 300, 130});
    const std::vector<Wui::CControlUI*> shapes = Window().GetTools().GetShapes();
    EXPECT_TRUE(Window().GetTools().IsSelected(shapes[0]));
    EXPECT_TRUE(Window().GetTools().IsSelected(shapes[1]));
    EXPECT_FALSE(Window().GetTools().IsSelected(shapes[2]));
}

TEST_F(EditorDrawingTest, MovingASelectionIsOneUndoStepForEveryShape) {
    editor_->Click(L"rect_button");
    editor_->Drag(At(50, 50), At(100, 100));
    editor_->Drag(At(150, 50), At(200, 100));
    const std::vector<Wui::CControlUI*> shapes = Window().GetTools().GetShapes();
    const RECT first = shapes[0]->GetPos(), second = shapes[1]->GetPos();
    SelectWithin(RECT{30, 30, 230, 130});
    // Pressed on the first one's top edge, away from its handles, dragged down and right.
    const POINT edge{first.left + (first.right - first.left) / 4, first.top + 4};
    editor_->Drag(edge, POINT{edge.x + 40, edge.y + 30}, 4);
    EXPECT_EQ(shapes[0]->GetPos().left, first.left + 40);
    EXPECT_EQ(shapes[1]->GetPos().left, second.left + 40);
    editor_->Key('Z', true);
    EXPECT_TRUE(EqualRect(&shapes[0]->GetPos(), &first));
    EXPECT_TRUE(EqualRect(&shapes[1]->GetPos(), &second));
}

TEST_F(EditorDrawingTest, KeyCommandsFirstEndARunningDrawing) {
    struct Case {
        WPARAM key;
        bool ctrl;
        int shapesAfter;  // the drawn shape is kept with its undo step (Ctrl+Z takes it back)
    };
    const Case cases[] = {{VK_ESCAPE, false, 1}, {VK_DELETE, false, 1}, {'Z', true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        editor_->Click(L"rect_button");
        const POINT from = At(100, 100);
        editor_->Hover(from);
        editor_->Press(from);
        editor_->MoveTo(At(160, 140));
        editor_->Key(c.key, c.ctrl);
        EXPECT_EQ(Window().GetDragState(), EditImageWnd::kDragNone);
        EXPECT_EQ(Count(), c.shapesAfter);
        // The button is still down: later moves and the release change nothing.
        const RECT before = Count() > 0 ? RECT(Window().GetTools().GetShapes()[0]->GetPos()) : RECT{};
        editor_->MoveTo(At(260, 240));
        editor_->Release(At(260, 240));
        EXPECT_EQ(Count(), c.shapesAfter);
        if (Count() > 0) {
            EXPECT_TRUE(EqualRect(&Window().GetTools().GetShapes()[0]->GetPos(), &before));
            editor_->Key('Z', true);
            EXPECT_EQ(Count(), 0);
        }
        editor_->Settle();
    }
}

TEST_F(EditorDrawingTest, DeletingAPictureWhileItTurnsEndsTheTurnFirst) {
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = EditorTest::WritePattern(L"logo.png", 120, 80);
    editor_->Click(L"picture_button");
    ASSERT_EQ(Count(), 1);
    auto* picture = dynamic_cast<CImageToolUI*>(Window().GetTools().GetShapes()[0]);
    ASSERT_NE(picture, nullptr);
    editor_->Settle();
    const RECT knob = picture->GetRotateKnobRect();
    ASSERT_FALSE(IsRectEmpty(&knob));
    const POINT centre{(knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2};
    editor_->Hover(centre);
    editor_->Press(centre);
    editor_->MoveTo(POINT{centre.x + 30, centre.y + 10});
    ASSERT_EQ(Window().GetDragState(), EditImageWnd::kDragRotating);
    editor_->Key(VK_DELETE);
    EXPECT_EQ(Count(), 0);
    editor_->Settle();  // the picture is gone for good
    editor_->MoveTo(POINT{centre.x + 60, centre.y + 20});
    editor_->Release(POINT{centre.x + 60, centre.y + 20});
    editor_->Key('Z', true);
    EXPECT_EQ(Count(), 1);
}

TEST_F(EditorDrawingTest, PicturesComeFittedAndScaledByTheZoom) {
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = EditorTest::WritePattern(L"wide.png", 1000, 500);
    Window().SetZoom(0.5);
    editor_->Click(L"picture_button");
    ASSERT_EQ(Count(), 1);
    Wui::CControlUI* picture = Window().GetTools().GetShapes()[0];
    EXPECT_EQ(picture->GetPos().right - picture->GetPos().left, 125);
    EXPECT_EQ(picture->GetPos().bottom - picture->GetPos().top, 63);
    EXPECT_TRUE(Window().GetTools().IsSelected(picture));
    EXPECT_EQ(Window().GetImageRecord(picture)["right"].asInt() - Window().GetImageRecord(picture)["left"].asInt(),
              250);
    editor_->Key('Z', true);
    EXPECT_EQ(Count(), 0);

    const std::wstring junk = QelixTest::OutputPath(L"junk.jpg");
    CloseHandle(CreateFileW(junk.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    dialogs.fileAnswer = junk;
    editor_->Click(L"picture_button");
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(editor_->TextOf(L"info_label"), L"图片读取失败，换一张试试");
}

TEST_F(EditorDrawingTest, TextsAreTypedInPlaceAndFinishedByTheNextClick) {
    Wui::CControlUI* text = TypeFirstText(L"标注 A");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(AsTool(text)->GetState(), kShapeSelected);
    EXPECT_EQ(std::wstring(text->GetText().GetData()), L"标注 A");
    // Ctrl+Z while typing belongs to the text.
    editor_->Click(L"undo_button");  // the undo button only finishes the editing
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(AsTool(text)->GetState(), kShapeNormal);

    editor_->Press(At(300, 200));  // a new, empty text ...
    editor_->Release(At(300, 200));
    ASSERT_EQ(Count(), 2);
    editor_->Press(At(400, 300));  // ... dropped by the next click
    editor_->Release(At(400, 300));
    EXPECT_EQ(Count(), 1);
    // The finished text is one undo step.
    editor_->Key('Z', true);
    EXPECT_EQ(Count(), 0);
}

TEST_F(EditorDrawingTest, TheClickThatFinishesATextClearsTheSelection) {
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = EditorTest::WritePattern(L"badge.png", 120, 80);
    editor_->Click(L"text_button");
    editor_->Click(L"picture_button");  // the new picture comes selected
    ASSERT_EQ(Count(), 1);
    Wui::CControlUI* picture = Window().GetTools().GetShapes()[0];
    ASSERT_TRUE(Window().GetTools().IsSelected(picture));
    editor_->Press(At(100, 330));
    editor_->Release(At(100, 330));
    ASSERT_EQ(Count(), 2);
    editor_->Type(L"注");
    editor_->Press(At(480, 330));
    editor_->Release(At(480, 330));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(AsTool(Window().GetTools().GetShapes()[1])->GetState(), kShapeNormal);
    EXPECT_FALSE(Window().GetTools().IsSelected(picture));
    editor_->Key(VK_DELETE);  // nothing selected: nothing goes
    EXPECT_EQ(Count(), 2);
}

// The real pointer and keyboard (xdotool on the X side): a colour or a
// font size chosen on the palette while a text or tag is typed reaches it
// at once, and the typing goes on where it was.
TEST_F(EditorDrawingTest, APaletteChoiceWhileTypingReachesTheTextWhichKeepsTheKeyboard) {
    constexpr int kBlue = 2, k60pt = 5;
    for (const wchar_t* tool : {L"text_button", L"order_button"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(tool)));
        if (editor_ == nullptr) SetUp();  // a fresh editor for each
        editor_->Click(tool);
        ASSERT_TRUE(editor_->Control(L"palette_bar")->IsVisible());
        ASSERT_TRUE(XClick(At(120, 200)));
        ASSERT_EQ(Count(), 1);
        auto* text = dynamic_cast<WuiText::CTextControlUI*>(Window().GetTools().GetShapes()[0]);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(XType("ab", text, L"ab"));
        const int typedPixels = text->GetFontPixelSize();
        // The click that placed the text closed the palette: its tool's
        // button shows it again.
        ASSERT_TRUE(XClick(ControlCentre(tool)));
        ASSERT_TRUE(editor_->Control(L"palette_bar")->IsVisible());

        ASSERT_TRUE(XClick(ControlCentre(L"blue_option")));
        EXPECT_EQ(text->GetColor(), GetToolColor(kBlue));
        EXPECT_TRUE(XType("c", text, L"abc")) << "typed on after the colour";

        auto* sizes = static_cast<Wui::CComboUI*>(editor_->Control(L"font_size_combo")->GetInterfaceByName(L"Combo"));
        ASSERT_TRUE(XClick(ControlCentre(L"font_size_combo")));
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return sizes->GetDropWindow() != nullptr; }, 2000));
        const HWND list = sizes->GetDropWindow()->GetHWND();
        Wui::CControlUI* item = sizes->GetItemAt(k60pt);
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return IsWindowVisible(list) && !IsRectEmpty(&item->GetPos()); }, 2000));
        POINT onItem = Centre(item->GetPos());
        ClientToScreen(list, &onItem);
        ScreenToClient(editor_->Handle(), &onItem);
        ASSERT_TRUE(XClick(onItem));
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return sizes->GetDropWindow() == nullptr; }, 2000));
        EXPECT_GT(text->GetFontPixelSize(), typedPixels * 2);
        EXPECT_TRUE(XType("d", text, L"abcd")) << "typed on after the size";
        editor_.reset();
    }
}

TEST_F(EditorDrawingTest, TagsArePlacedLikeTexts) {
    editor_->Click(L"order_button");
    editor_->Press(At(120, 140));
    editor_->Release(At(120, 140));
    ASSERT_EQ(Count(), 1);
    editor_->Type(L"1");
    editor_->Press(At(300, 300));
    editor_->Release(At(300, 300));
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(AsTool(Window().GetTools().GetShapes()[0])->GetToolType(), kToolTag);
    EXPECT_EQ(AsTool(Window().GetTools().GetShapes()[0])->GetState(), kShapeNormal);
}

TEST_F(EditorDrawingTest, AFocusedEditBoxKeepsDeleteAndControlZ) {
    editor_->Click(L"rect_button");
    editor_->Drag(At(50, 50), At(150, 150));
    SelectWithin(RECT{30, 30, 170, 170});
    editor_->Click(L"watermark_button");
    editor_->Click(L"watermark_edit");
    HWND edit = GetFocus();
    ASSERT_NE(edit, editor_->Handle());
    for (WPARAM key : {static_cast<WPARAM>(VK_DELETE), static_cast<WPARAM>('Z')}) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = key == 'Z' ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(edit, WM_KEYDOWN, key, 1);
        QelixTest::PumpFor(30);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    EXPECT_EQ(Count(), 1);
}

// A watermark typed with the X keyboard while the settings file cannot
// take it: the user is told once, not at every key, and the text is on the
// picture as typed; the file stays as it was.
TEST_F(EditorDrawingTest, AWatermarkThatCannotBeStoredIsToldOnce) {
    const SettingsTest::IniRemover remover;
    for (const SettingsTest::UnwritableIni& ini : SettingsTest::UnwritableInis("[WaterMark]\r\ntext=kept\r\n")) {
        SCOPED_TRACE(ini.name);
        editor_.reset();
        QelixTest::ScriptedDialogs dialogs;
        SettingsTest::PutIni(ini);
        SetUp();  // an editor that opens with the file as it is
        EXPECT_TRUE(dialogs.messageBoxes.empty()) << "told before anything was changed";
        editor_->Click(L"watermark_button");
        ASSERT_TRUE(editor_->Control(L"watermark_bar")->IsVisible());
        ASSERT_TRUE(XClick(ControlCentre(L"watermark_edit")));
        Wui::CControlUI* edit = editor_->Control(L"watermark_edit");
        const std::wstring typed = edit->GetText().GetData() + std::wstring(L"ab");
        EXPECT_TRUE(XType("ab", edit, typed));
        EXPECT_TRUE(QelixTest::SaveWindowPng(editor_->Handle(), QelixTest::ArtifactPath(L"editor_watermark_not_kept.png")));
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
        EXPECT_EQ(dialogs.messageBoxes[0].text, kSettingNotKeptText);
        EXPECT_TRUE(Window().IsWatermarkOn());
        EXPECT_TRUE(ShellTest::ReadFileBytes(GetIniFilePath()) == ini.bytes);
        editor_.reset();
    }
}

TEST_F(EditorDrawingTest, ThePaletteFollowsThePenWidth) {
    editor_->Click(L"rect_button");
    auto* middle = dynamic_cast<Wui::COptionUI*>(editor_->Control(L"middle_option"));
    auto* large = dynamic_cast<Wui::COptionUI*>(editor_->Control(L"large_option"));
    ASSERT_NE(middle, nullptr);
    Window().OnPenWidthChanged(5);
    EXPECT_TRUE(large->IsSelected());
    Window().OnPenWidthChanged(4);
    EXPECT_FALSE(middle->IsSelected());
    EXPECT_FALSE(large->IsSelected());
    editor_->Drag(At(50, 50), At(150, 150));
    EXPECT_EQ(AsTool(Window().GetTools().GetShapes()[0])->GetPenWidth(), 4);

    editor_->Click(L"mosaic_button");
    editor_->Click(L"rect_type_option");
    editor_->Click(L"pencil_type_option");
    EXPECT_EQ(Window().GetCurrentTool(), kToolMosaicBrush);
    EXPECT_TRUE(static_cast<Wui::COptionUI*>(editor_->Control(L"mosaic_button"))->IsSelected());
}

}  // namespace
