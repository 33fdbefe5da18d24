// The text annotation in a window: made by a click, typed into by posted
// keys, growing with its text, moved, restyled and undone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolHost.h"
#include "annotate/TextToolUI.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "tests/annotate/TextKit.h"
#include "tests/support/TestWindow.h"

namespace {

using AnnotateTest::TextCanvas;
using WuiText::CTextToolUI;

CTextToolUI* ClickNewText(TextCanvas& window, POINT at, uint32_t color = 0xFFE53935, int level = 2, int style = 0) {
    window.UseTextTool(kToolText, color, level, style);
    window.Click(at.x, at.y);
    return dynamic_cast<CTextToolUI*>(window.Editing());
}

// The GDI measure of a text in font 1 at a pixel size.
SIZE GdiExtent(const std::wstring& text, int pixels, int* lineHeight) {
    Wui::UIFontHandle font(CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                       AnnotateTest::kTextFace));
    Wui::UIWindowDc screen;
    Wui::UISelection selected(screen.Get(), font.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.Get(), &metrics);
    *lineHeight = metrics.tmHeight;
    SIZE size{};
    GetTextExtentPoint32W(screen.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

TEST(TextTool, TypedLatinAndChineseTextIsReadBack) {
    TextCanvas window;
    CTextToolUI* text = ClickNewText(window, POINT{100, 100});
    ASSERT_NE(text, nullptr) << "the click made a text and focused it";
    ASSERT_NE(text->GetTextHost(), nullptr);
    EXPECT_EQ(window.Tools().GetShapeCount(), 1);
    EXPECT_EQ(text->GetState(), kShapeSelected);

    for (WORD key : {'H', 'E', 'L', 'L', 'O'}) window.PostKey(key);
    ASSERT_TRUE(window.WaitForText(text, L"hello")) << text->GetText().GetData();
    window.PostChars(L"中文");
    ::PostMessageW(window.Handle(), WM_IME_CHAR, 0x5B57, 1);  // 字, as an input method gives it
    ASSERT_TRUE(window.WaitForText(text, L"hello中文字")) << text->GetText().GetData();

    Json::Value record;
    text->ToJson(record);
    EXPECT_EQ(record["text_content"].asString(), "hello\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97");
    // The click that made it was recorded: undo takes it away again.
    window.Tools().Undo();
    EXPECT_EQ(window.Tools().GetShapeCount(), 0);
}

TEST(TextTool, AClickBesideTheEditedTextEndsTheEdit) {
    TextCanvas window;
    CTextToolUI* empty = ClickNewText(window, POINT{100, 100});
    ASSERT_NE(empty, nullptr);
    window.Click(400, 300);
    EXPECT_EQ(window.Tools().GetShapeCount(), 0) << "an empty text goes";
    EXPECT_EQ(window.Editing(), nullptr) << "and the click made nothing";

    CTextToolUI* typed = ClickNewText(window, POINT{100, 100});
    ASSERT_NE(typed, nullptr);
    window.PostChars(L"kept");
    ASSERT_TRUE(window.WaitForText(typed, L"kept"));
    window.Click(400, 300);
    EXPECT_EQ(window.Tools().GetShapeCount(), 1);
    EXPECT_EQ(typed->GetState(), kShapeNormal) << "losing the focus deselects it";
    EXPECT_FALSE(typed->IsFocused());
}

TEST(TextTool, EnterStartsANewLineAndTheBoxGrowsWithTheText) {
    TextCanvas window;
    CTextToolUI* text = ClickNewText(window, POINT{100, 100});
    ASSERT_NE(text, nullptr);
    const RECT placed = text->GetPos();
    EXPECT_EQ(placed.left, 90);
    EXPECT_EQ(placed.right, 200);

    window.PostChars(L"ab");
    ASSERT_TRUE(window.WaitForText(text, L"ab"));
    const RECT oneLine = text->GetPos();
    window.PostChars(L"cdefgh");
    ASSERT_TRUE(window.WaitForText(text, L"abcdefgh"));
    const RECT longer = text->GetPos();
    EXPECT_GT(longer.right, oneLine.right);
    EXPECT_EQ(longer.bottom - longer.top, oneLine.bottom - oneLine.top);
    EXPECT_EQ(longer.left, 90) << "the left and top edges stay";
    EXPECT_EQ(longer.top, oneLine.top);

    window.PostKey(VK_RETURN);
    ASSERT_TRUE(window.WaitForText(text, L"abcdefgh\r")) << "Enter goes to the text";
    const int lineHeight = (oneLine.bottom - oneLine.top) - 12;  // less padding, inset and margin
    EXPECT_EQ(text->GetPos().bottom - text->GetPos().top, 2 * lineHeight + 12) << "the new, empty line counts";
    window.PostChars(L"x");
    ASSERT_TRUE(window.WaitForText(text, L"abcdefgh\rx"));
    EXPECT_EQ(text->GetPos().bottom - text->GetPos().top, 2 * lineHeight + 12);
}

TEST(TextTool, ABoxAtTheBottomOfItsHostMovesUpAsItGrows) {
    TextCanvas window(640, 420, RECT{0, 0, 640, 300});
    CTextToolUI* text = ClickNewText(window, POINT{100, 280});
    ASSERT_NE(text, nullptr);
    window.PostChars(L"one");
    ASSERT_TRUE(window.WaitForText(text, L"one"));
    RECT host{};
    window.Region().GetToolRect(&host);
    const LONG height = text->GetPos().bottom - text->GetPos().top;
    window.PostKey(VK_RETURN);
    window.PostChars(L"two");
    ASSERT_TRUE(window.WaitForText(text, L"one\rtwo"));
    EXPECT_EQ(text->GetPos().bottom, host.bottom);
    EXPECT_GT(text->GetPos().bottom - text->GetPos().top, height);
}

// Each style and size as its box: the text services' line and the text's
// width, plus padding 3, inset 1 and a margin of 2 on every side, plus the
// style's own padding.
TEST(TextTool, TheBoxOfEachStyleAndSize) {
    TextCanvas window(1100, 500);
    const std::wstring sample = L"Ag中";
    for (int style : {WuiText::kTextNormal, WuiText::kTextBackground, WuiText::kTextOutline}) {
        for (int level = 0; level < WuiText::kFontLevelCount; ++level) {
            CTextToolUI* text = ClickNewText(window, POINT{60, 200}, 0xFF3370FF, level, style);
            ASSERT_NE(text, nullptr);
            text->SetText(sample.c_str());
            const int pixels = WuiText::FontPixelSizeOfLevel(level);
            int lineHeight = 0;
            const SIZE extent = GdiExtent(sample, pixels, &lineHeight);
            const int frame = 2 * (3 + 1 + 2 + WuiText::TextStylePadding(style, pixels));
            const RECT& box = text->GetPos();
            std::printf("style %d level %d: %ld x %ld (gdi %ld x %d)\n", style, level, box.right - box.left,
                        box.bottom - box.top, extent.cx, lineHeight);
            EXPECT_EQ(box.bottom - box.top, lineHeight + frame) << "style " << style << " level " << level;
            EXPECT_NEAR(box.right - box.left, extent.cx + frame, 2) << "style " << style << " level " << level;
            window.Click(1000, 450);  // ends the edit
            window.Tools().RemoveShape(text);
            window.Region().Remove(text);
        }
    }
}

}  // namespace
