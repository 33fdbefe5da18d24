// The text annotation in a window: made by a click, typed into by posted
// keys, growing with its text, moved, restyled and undone.
#include <gtest/gtest.h>

#include <string>

#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolHost.h"
#include "annotate/TextToolUI.h"
#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "libs/json/JsonWriter.h"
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
            EXPECT_EQ(box.bottom - box.top, lineHeight + frame) << "style " << style << " level " << level;
            EXPECT_NEAR(box.right - box.left, extent.cx + frame, 2) << "style " << style << " level " << level;
            // The text lies inside the inset, the padding and the style's own padding.
            const int inside = 1 + 3 + WuiText::TextStylePadding(style, pixels);
            const RECT area{box.left + inside, box.top + inside, box.right - inside, box.bottom - inside};
            EXPECT_TRUE(EqualRect(&text->GetTextHost()->GetClientRect(), &area)) << "style " << style << " level " << level;
            window.Click(1000, 450);  // ends the edit
            window.Tools().RemoveShape(text);
            window.Region().Remove(text);
        }
    }
}

TEST(TextTool, ATextMovedByItsBodyTakesItsTextAlong) {
    TextCanvas window;
    CTextToolUI* text = ClickNewText(window, POINT{100, 100}, 0xFF1E88E5);
    ASSERT_NE(text, nullptr);
    window.PostChars(L"move me");
    ASSERT_TRUE(window.WaitForText(text, L"move me"));
    window.Click(500, 350);  // ends the edit
    const RECT before = text->GetPos();
    const RECT area = text->GetTextHost()->GetClientRect();

    window.UseTextTool(0);
    window.Drag(POINT{before.left + 20, before.top + 10}, POINT{before.left + 140, before.top + 90});
    const RECT after = text->GetPos();
    EXPECT_EQ(after.left - before.left, 120);
    EXPECT_EQ(after.top - before.top, 80);
    RECT moved = area;
    OffsetRect(&moved, 120, 80);
    EXPECT_TRUE(EqualRect(&text->GetTextHost()->GetClientRect(), &moved)) << "the text area moved with the box";
    window.FinishRepaint();
    const auto bluePixels = [&](const RECT& r) {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) count += AnnotateTest::Near(window.Pixel(x, y) & 0xFFFFFF, 0x1E88E5, 40);
        }
        return count;
    };
    EXPECT_GT(bluePixels(moved), 20) << "the text is drawn where it is now";
    EXPECT_EQ(bluePixels(area), 0);

    // The press on the body selected it and left a record: undo puts it back.
    window.Tools().Undo();
    EXPECT_TRUE(EqualRect(&text->GetPos(), &before));
    EXPECT_TRUE(EqualRect(&text->GetTextHost()->GetClientRect(), &area));
}

TEST(TextTool, RestylingIsUndoneFromTheRecord) {
    TextCanvas window;
    CTextToolUI* text = ClickNewText(window, POINT{100, 100});
    ASSERT_NE(text, nullptr);
    window.PostChars(L"style");
    ASSERT_TRUE(window.WaitForText(text, L"style"));
    const RECT plain = text->GetPos();
    window.Tools().PushUndo(kUndoModified, text);

    text->SetTextStyle(WuiText::kTextBackground);
    EXPECT_EQ(text->GetPos().bottom - text->GetPos().top, plain.bottom - plain.top + 12) << "padding 6 all round";
    text->SetSizeLevel(5);
    EXPECT_EQ(text->GetFontPixelSize(), 60);
    EXPECT_GT(text->GetPos().right - text->GetPos().left, 2 * (plain.right - plain.left));

    window.Tools().Undo();
    EXPECT_EQ(text->GetTextStyle(), WuiText::kTextNormal);
    EXPECT_EQ(text->GetSizeLevel(), 2);
    EXPECT_EQ(text->GetFontPixelSize(), 24);
    EXPECT_TRUE(EqualRect(&text->GetPos(), &plain));
    EXPECT_STREQ(text->GetText().GetData(), L"style");
    // Measured again, the text still fits the recorded box.
    text->FitToText();
    EXPECT_TRUE(EqualRect(&text->GetPos(), &plain));
}

TEST(TextTool, ADeletedTextComesBackWithItsTextAndStyle) {
    TextCanvas window;
    CTextToolUI* text = ClickNewText(window, POINT{120, 140}, 0xFF43A047, 4, WuiText::kTextOutline);
    ASSERT_NE(text, nullptr);
    window.PostChars(L"back 回来");
    ASSERT_TRUE(window.WaitForText(text, L"back 回来"));
    window.Click(500, 350);
    Json::Value before;
    text->ToJson(before);
    window.Tools().PushUndo(kUndoDeleted, text);
    window.Tools().RemoveShape(text);
    window.Region().Remove(text);
    QelixTest::PumpFor(20);

    window.Tools().Undo();
    ASSERT_EQ(window.Tools().GetShapeCount(), 1);
    auto* back = dynamic_cast<CTextToolUI*>(window.Tools().GetShapes().back());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetTextHost(), nullptr) << "its window made its text services";
    Json::Value after;
    back->ToJson(after);
    EXPECT_EQ(Json::FastWriter().write(after), Json::FastWriter().write(before));
    EXPECT_EQ(back->GetFontPixelSize(), 48);
    EXPECT_EQ(back->GetColor(), 0xFF43A047u);
}

COLORREF ShownColor(CTextToolUI* text) {
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    LRESULT result = 0;
    text->SendTextServicesMessage(EM_GETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format), &result);
    return format.crTextColor;
}

// A colour picked while a text is edited is the colour of its text.
TEST(TextTool, TheColourOfATextIsItsPenColour) {
    TextCanvas window;
    CTextToolUI* text = ClickNewText(window, POINT{100, 100}, 0xFFE53935);
    ASSERT_NE(text, nullptr);
    window.PostChars(L"colour");
    ASSERT_TRUE(window.WaitForText(text, L"colour"));
    EXPECT_EQ(ShownColor(text), RGB(0xE5, 0x39, 0x35));

    text->SetColor(0xFF1E88E5);
    EXPECT_EQ(text->GetTextColor(), 0xFF1E88E5u);
    EXPECT_EQ(ShownColor(text), RGB(0x1E, 0x88, 0xE5)) << "the text there takes it";
    window.PostChars(L"!");
    ASSERT_TRUE(window.WaitForText(text, L"colour!"));
    EXPECT_EQ(ShownColor(text), RGB(0x1E, 0x88, 0xE5)) << "and so does what is typed next";

    // On a background the text stands out from the pen colour instead.
    text->SetTextStyle(WuiText::kTextBackground);
    EXPECT_EQ(ShownColor(text), RGB(0xFF, 0xFF, 0xFF));
    text->SetColor(0xFFFFFF00);
    EXPECT_EQ(ShownColor(text), RGB(0x1F, 0x23, 0x29));
}

int CountNear(TextCanvas& window, const RECT& area, uint32_t rgb, int tolerance = 24) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) count += AnnotateTest::Near(window.Pixel(x, y) & 0xFFFFFF, rgb, tolerance);
    }
    return count;
}

TEST(TextTool, TheBackgroundAndTheHaloAreInThePenColour) {
    TextCanvas window;
    CTextToolUI* boxed = ClickNewText(window, POINT{60, 80}, 0xFF3370FF, 4, WuiText::kTextBackground);
    ASSERT_NE(boxed, nullptr);
    boxed->SetText(L"Box");
    window.Click(600, 400);
    CTextToolUI* outlined = ClickNewText(window, POINT{60, 250}, 0xFF3370FF, 4, WuiText::kTextOutline);
    ASSERT_NE(outlined, nullptr);
    outlined->SetText(L"Halo");
    window.Click(600, 400);
    window.FinishRepaint();

    const RECT box = boxed->GetPos();
    const int middle = (box.top + box.bottom) / 2;
    EXPECT_EQ(window.Pixel(box.left + 3, middle) & 0xFFFFFF, 0x3370FFu) << "inside the rounded box";
    EXPECT_EQ(window.Pixel(box.left + 1, box.top + 1) & 0xFFFFFF, 0xFFFFFFu) << "its corner is round";
    EXPECT_GT(CountNear(window, box, 0xFFFFFF, 8), 40) << "white letters on it";

    const RECT halo = outlined->GetPos();
    EXPECT_GT(CountNear(window, halo, 0x3370FF, 8), 80) << "the halo round the letters";
    EXPECT_GT(CountNear(window, halo, 0xFFFFFF, 8), 40) << "white letters and the page around";
    EXPECT_EQ(window.Pixel(halo.left + 1, halo.bottom - 2) & 0xFFFFFF, 0xFFFFFFu) << "no halo away from the letters";

    // Repainting reuses the halo; a new colour makes it again.
    HBITMAP made = outlined->GetOutlineHalo().GetBitmap();
    ASSERT_NE(made, nullptr);
    outlined->Invalidate();
    window.FinishRepaint();
    EXPECT_EQ(outlined->GetOutlineHalo().GetBitmap(), made);
    outlined->SetColor(0xFFE53935);
    window.FinishRepaint();
    EXPECT_GT(CountNear(window, halo, 0xE53935, 8), 80);
}

TEST(TextTool, OnALayeredWindowTheTextDrawsItsOwnCaret) {
    struct Case {
        uint32_t color;
        uint32_t caret;
    };
    for (const Case& c : {Case{0xFF1E88E5, 0x1E88E5}, Case{0, 0xFF0000}}) {
        TextCanvas window(640, 420, RECT{}, true);
        CTextToolUI* text = ClickNewText(window, POINT{100, 100}, c.color);
        ASSERT_NE(text, nullptr);
        window.PostChars(L"x");
        ASSERT_TRUE(window.WaitForText(text, L"x"));
        ASSERT_TRUE(QelixTest::PumpUntil([&] { return text->IsOwnCaretDrawn(); }, 3000));
        const RECT caret = text->GetOwnCaretRect();
        ASSERT_FALSE(IsRectEmpty(&caret));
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
