// Typing into texts and tags on the overlay with the real pointer and
// keyboard (xdotool on the X side): the editing keys edit the text, and a
// click on the palette in between leaves the keyboard with the text, which
// takes the colour or style just chosen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "annotate/OrderToolUI.h"
#include "annotate/TextToolUI.h"
#include "app/shell/ToolColors.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/EditingKeys.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

constexpr int kRed = 0, kBlue = 2, kGreen = 3;

// A click of the real pointer at a client point, then the overlay's
// messages until `done` answers true.
bool ClickAt(Overlay& overlay, POINT client, const std::function<bool()>& done) {
    const POINT at = overlay.ToScreen(client);
    return XInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.05 click 1", done);
}

// Keys of the real keyboard (xdotool key names).
bool PressKeys(const std::string& keys, const std::function<bool()>& done) {
    return XInput("key --delay 40 " + keys, done, 2000);
}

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

}  // namespace
}  // namespace OverlayTest
