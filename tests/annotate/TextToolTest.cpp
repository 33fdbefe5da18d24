// The text annotation as a control in a layered window, where the text
// services show no caret: it draws its own, in its text colour, blinking.
#include <gtest/gtest.h>

#include "annotate/TextToolUI.h"
#include "tests/annotate/TextKit.h"
#include "tests/support/TestWindow.h"

namespace {

using AnnotateTest::TextCanvas;
using WuiText::CTextToolUI;

TEST(TextTool, OnALayeredWindowTheTextDrawsItsOwnCaret) {
    struct Case {
        uint32_t color;
        uint32_t caret;
    };
    // A colour of 0 must not leave the caret black or unseen: it is expected in red.
    for (const Case& c : {Case{0xFF1E88E5, 0x1E88E5}, Case{0, 0xFF0000}}) {
        TextCanvas window(640, 420, RECT{}, true);
        auto* text = dynamic_cast<CTextToolUI*>(window.AddText(kToolText, POINT{100, 100}, c.color));
        ASSERT_NE(text, nullptr);
        text->SetState(kShapeSelected);
        // The characters are posted to the window, not to the control, so the text needs the focus
        // before they arrive.
        window.Manager().SetFocus(text);
        window.PostChars(L"x");
        ASSERT_TRUE(window.WaitForText(text, L"x"));
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return text->IsOwnCaretDrawn(); }, 3000));
        const RECT caret = text->GetOwnCaretRect();
        ASSERT_FALSE(IsRectEmpty(&caret));
        // Repaints before reading, so that the pixel shows the caret's present phase and not an
        // older frame. The alpha byte is masked off, as only the colour is compared.
        const auto caretDrawn = [&] {
            window.FinishRepaint();
            return (window.Pixel(caret.left, caret.top + 1) & 0xFFFFFF) == c.caret;
        };
        EXPECT_TRUE(caretDrawn()) << std::hex << c.color;
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return !caretDrawn(); }, 3000)) << "the blink hides it";
        EXPECT_TRUE(QelixTest::PumpUntil(caretDrawn, 3000)) << "and shows it again";
    }
}

}  // namespace
