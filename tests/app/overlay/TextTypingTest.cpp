// Typing into texts and tags on the overlay with the real pointer and
// keyboard (xdotool on the X side): the editing keys edit the text, Ctrl+V
// pastes plain text at the caret, a click on the palette in between
// leaves the keyboard with the text, which takes the colour or style just
// chosen, the caret goes with a text that moves as it grows, and a drag
// with a drawing tool moves a text without typing into it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "annotate/OrderToolUI.h"
#include "annotate/TextToolUI.h"
#include "app/shell/ToolColors.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/EditingKeys.h"
#include "tests/support/TestWindow.h"
#include "tests/support/TextPastes.h"

namespace OverlayTest {
namespace {

constexpr int kRed = 0, kBlue = 2, kGreen = 3;

// The text of the annotation being typed into.
std::wstring EditedText(const Canvas& canvas) {
    WuiText::CTextControlUI* edited = canvas.Editing();
    return edited != nullptr ? edited->GetText().GetData() : L"(nothing edited)";
}

// A new text or tag placed by a real click with its tool, typed into.
bool PlaceAndType(Canvas& canvas, POINT at, const std::string& keys, const std::wstring& typed) {
    return ClickAt(canvas, at, [&] { return canvas.Editing() != nullptr; }) &&
           PressKeys(keys, [&] { return EditedText(canvas) == typed; });
}

// A tool chosen by a real click on its button.
bool ChooseTool(Canvas& canvas, const wchar_t* button) {
    return ClickAt(canvas, Centre(canvas.PosOf(button)), [&] { return canvas.IsSelected(button); });
}

// The pixels inside the area that differ between two pictures.
int CountChanged(const Picture& before, const Picture& after, const RECT& area) {
    int changed = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) changed += before.Rgb(x, y) != after.Rgb(x, y);
    }
    return changed;
}

int CountNear(Canvas& canvas, const RECT& area, uint32_t argb) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) count += Near(canvas.Rgb(x, y), argb & 0xFFFFFF, 24);
    }
    return count;
}

// A new tag, "91" typed, then each editing key.
TEST(TextTyping, TheEditingKeysEditATagsText) {
    for (const QelixTest::EditingKeysCase& c : QelixTest::kEditingKeys) {
        SCOPED_TRACE(c.keys);
        Canvas canvas;
        canvas.UseTextTool(L"order_button");
        ASSERT_TRUE(PlaceAndType(canvas, POINT{100, 100}, "9 1", L"91"));
        PressKeys(c.keys, [&] { return EditedText(canvas) == c.expected; });
        EXPECT_EQ(EditedText(canvas), c.expected);
    }
}

// "abc" typed into a new text, the caret placed, then Ctrl+V from the
// keyboard: plain text goes in at the caret, cut to what the text holds,
// and a clipboard without text changes nothing.
TEST(TextTyping, CtrlVPastesPlainTextAtTheCaret) {
    for (const QelixTest::TextPasteCase& c : QelixTest::kTextPastes) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        canvas.UseTextTool(L"text_button");
        ASSERT_TRUE(PlaceAndType(canvas, POINT{100, 100}, QelixTest::kTypedBeforePaste, L"abc"));
        ASSERT_TRUE(QelixTest::PasteAfterKeys(c, canvas.Handle(), [&] { return canvas.Editing(); }));
        const std::wstring expected = QelixTest::TextAfterPaste(c, WuiText::kTextToolLimit);
        QelixTest::PumpUntil([&] { return EditedText(canvas) == expected; }, 3000);
        EXPECT_EQ(EditedText(canvas), expected);
    }
}

// A rectangle drawn, then a click with the text or tag tool, something
// typed or not, and the edit ended by a click beside it or by another tool:
// each Ctrl+Z from the keyboard takes back one annotation on screen, and an
// annotation left empty, gone when its edit ended, takes none of them.
TEST(TextTyping, EachCtrlZTakesBackOneAnnotationShown) {
    struct Case {
        const wchar_t* button;
        const char* keys;        // typed into it (empty: nothing)
        const wchar_t* endedBy;  // a tool button, or null for a click beside it
    };
    const Case cases[] = {
        {L"text_button", "", nullptr},
        {L"order_button", "", L"rect_button"},
        {L"text_button", "a", L"rect_button"},
        {L"order_button", "a", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.button)) + " typed \"" + c.keys + "\"");
        Canvas canvas;
        auto shapes = [&] { return canvas.Tools().GetShapeCount(); };
        ASSERT_TRUE(ChooseTool(canvas, L"rect_button"));
        ASSERT_TRUE(XDrag(canvas.ToScreen(POINT{60, 60}), canvas.ToScreen(POINT{200, 160})));
        ASSERT_EQ(shapes(), 1);
        ASSERT_TRUE(ChooseTool(canvas, c.button));
        ASSERT_TRUE(ClickAt(canvas, POINT{300, 250}, [&] { return canvas.Editing() != nullptr; }));
        if (c.keys[0] != 0) {
            ASSERT_TRUE(PressKeys(c.keys, [&] { return EditedText(canvas) == L"a"; }));
        }
        if (c.endedBy != nullptr) {
            ASSERT_TRUE(ChooseTool(canvas, c.endedBy));
        } else {
            ASSERT_TRUE(ClickAt(canvas, POINT{450, 350}, [&] { return canvas.Editing() == nullptr; }));
        }
        const int shown = c.keys[0] != 0 ? 2 : 1;
        ASSERT_EQ(shapes(), shown);
        for (int left = shown - 1; left >= 0; --left) {
            PressKeys("ctrl+z", [&] { return shapes() == left; });
            EXPECT_EQ(shapes(), left) << "after Ctrl+Z number " << shown - left;
        }
    }
}

// A text typed and finished, then a drag from its body with the rectangle
// tool: the text moves and nothing is drawn, the press does not put it into
// editing (a key typed next leaves it), and one Ctrl+Z shows it where it was.
TEST(TextTyping, ADragFromATextWithADrawingToolMovesItAsOneUndoStep) {
    Canvas canvas;
    ASSERT_TRUE(ChooseTool(canvas, L"text_button"));
    ASSERT_TRUE(PlaceAndType(canvas, POINT{100, 100}, "A B", L"AB"));
    WuiText::CTextControlUI* text = canvas.Editing();
    ASSERT_TRUE(ChooseTool(canvas, L"rect_button"));  // ends the edit
    ASSERT_EQ(canvas.Editing(), nullptr);
    canvas.FinishRepaint();
    const Picture before = canvas.Screenshot();
    const RECT placed = text->GetPos();
    const POINT body = Centre(placed);
    ASSERT_TRUE(XDrag(canvas.ToScreen(body), canvas.ToScreen(POINT{body.x + 40, body.y + 35})));
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 1) << "nothing drawn";
    EXPECT_EQ(text->GetPos().left, placed.left + 40);
    EXPECT_EQ(text->GetPos().top, placed.top + 35);
    EXPECT_EQ(canvas.Editing(), nullptr);

    PressKeys("X", [&] { return !text->GetText().Equals(L"AB"); });
    EXPECT_STREQ(text->GetText().GetData(), L"AB");
    PressKeys("ctrl+z", [&] { return EqualRect(&text->GetPos(), &placed); });
    EXPECT_TRUE(EqualRect(&text->GetPos(), &placed)) << Text(text->GetPos());
    EXPECT_EQ(canvas.Tools().GetShapeCount(), 1);
    canvas.FinishRepaint();
    EXPECT_EQ(CountChanged(before, canvas.Screenshot(), SelectionOf(canvas)), 0) << "shown as before the drag";
    canvas.SaveScreenshot(L"overlay-text-moved-and-undone.png");
}

// "AB" typed, a colour or a style clicked on the palette, "CD" typed.
TEST(TextTyping, APaletteClickKeepsTheTextTypedInto) {
    struct Case {
        const wchar_t* button;
        const wchar_t* option;
        int color;  // the colour index the annotation shows after the click
        int style;  // the text's style after the click (-1 for the tag)
    };
    const Case cases[] = {
        {L"text_button", L"blue_option", kBlue, 0},
        {L"text_button", L"text_style_bg_option", kRed, 1},
        {L"order_button", L"green_option", kGreen, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.option)));
        Canvas canvas;
        canvas.UseTextTool(c.button, kRed, 2, 0);
        ASSERT_TRUE(PlaceAndType(canvas, POINT{100, 100}, "A B", L"AB"));
        WuiText::CTextControlUI* edited = canvas.Editing();
        ASSERT_TRUE(ClickAt(canvas, Centre(canvas.PosOf(c.option)), [&] { return canvas.IsSelected(c.option); }));
        PressKeys("C D", [&] { return EditedText(canvas) == L"ABCD"; });
        EXPECT_EQ(EditedText(canvas), L"ABCD");
        ASSERT_EQ(canvas.Editing(), edited) << "the text keeps the keyboard";
        EXPECT_EQ(edited->GetState(), kShapeSelected);
        EXPECT_EQ(AsTool(edited)->GetColor(), GetToolColor(c.color));
        canvas.FinishRepaint();
        canvas.SaveScreenshot(std::wstring(L"overlay-typing-after-") + c.option + L".png");
        if (auto* text = dynamic_cast<WuiText::CTextToolUI*>(edited)) {
            EXPECT_EQ(text->GetTextStyle(), c.style);
            if (c.style == 0) {
                EXPECT_GT(CountNear(canvas, text->GetPos(), GetToolColor(c.color)), 20) << "the letters in it";
                EXPECT_EQ(CountNear(canvas, text->GetPos(), GetToolColor(kRed)), 0) << "none in the old one";
            }
        } else {
            const RECT dot = static_cast<WuiText::COrderToolUI*>(edited)->GetDotRect();
            EXPECT_GT(CountNear(canvas, dot, GetToolColor(c.color)), 20) << "the dot in it";
        }
    }
}

// A 60-pixel text clicked near the bottom of the selection moves up as
// Return starts a second line: the caret moves with it, to the start of
// that line.
TEST(TextTyping, TheCaretStaysWithATextThatMovesUp) {
    Canvas canvas(RECT{0, 0, 640, 300});
    canvas.UseTextTool(L"text_button", kRed, 5);
    ASSERT_TRUE(PlaceAndType(canvas, POINT{100, 260}, "a Return", L"a\r"));
    canvas.FinishRepaint();
    const RECT box = canvas.Editing()->GetPos();
    const RECT caret = CaretRect();
    const RECT secondLine{box.left, (box.top + box.bottom) / 2, box.right, box.bottom};
    EXPECT_TRUE(PtInRect(&secondLine, Centre(caret))) << "caret " << Text(caret) << ", box " << Text(box);
}

}  // namespace
}  // namespace OverlayTest
