// Tags at this screen's DPI (the folder dpi144 runs them at 150 %), placed
// by real clicks and typed into from the real keyboard: the bubble's shade
// is even at every width, and a big tag by the selection's edge keeps its
// whole text, and the caret, on its bubble.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "annotate/OrderToolUI.h"
#include "framework/core/UIGdiHolders.h"
#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/LayoutKit.h"

namespace OverlayTest {
namespace {

// The bubble's black at half alpha over a white page.
constexpr int kBubbleShade = 0x7F;

std::wstring TypedTagText(const Canvas& canvas) {
    WuiText::CTextControlUI* edited = canvas.Editing();
    return edited != nullptr ? edited->GetText().GetData() : L"(nothing edited)";
}

// A new tag placed by a real click and typed into from the keyboard (keys
// as xdotool names them); the edit goes on.
WuiText::COrderToolUI* TypeNewTag(Canvas& canvas, POINT at, const std::string& keys, const std::wstring& typed) {
    if (!ClickAt(canvas, at, [&] { return canvas.Editing() != nullptr; })) return nullptr;
    if (!PressKeys(keys, [&] { return TypedTagText(canvas) == typed; })) return nullptr;
    return dynamic_cast<WuiText::COrderToolUI*>(canvas.Editing());
}

// The darkest colour channel shown over an area.
int DarkestChannel(Canvas& canvas, const RECT& area) {
    int darkest = 0xFF;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t rgb = canvas.Rgb(x, y);
            darkest = std::min({darkest, static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                                static_cast<int>(rgb & 0xFF)});
        }
    }
    return darkest;
}

// Between the dot and the tag's right edge: the gap, then the bubble.
RECT BubbleSide(const WuiText::COrderToolUI& tag) {
    const RECT& pos = tag.GetPos();
    return RECT{tag.GetDotRect().right + 1, pos.top, pos.right, pos.bottom};
}

// Tags one, two and six digits long: nowhere is the bubble darker than its
// shade (two corners laid over each other would double it).
TEST(TagBubble, ItsShadeIsEvenAtEveryWidth) {
    struct Case {
        const char* keys;
        const wchar_t* typed;
    };
    const Case cases[] = {{"1", L"1"}, {"4 2", L"42"}, {"1 2 3 4 5 6", L"123456"}};
    Canvas canvas;
    canvas.UseTextTool(L"order_button");
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const POINT at{Scaled(100), Scaled(80 + 70 * row++)};
        WuiText::COrderToolUI* tag = TypeNewTag(canvas, at, c.keys, c.typed);
        ASSERT_NE(tag, nullptr);
        ASSERT_TRUE(ClickAt(canvas, POINT{Scaled(500), Scaled(380)}, [&] { return canvas.Editing() == nullptr; }));
        canvas.FinishRepaint();
        EXPECT_GE(DarkestChannel(canvas, BubbleSide(*tag)), kBubbleShade - 20);
    }
    // A 60-pixel tag beside them, for the picture.
    canvas.UseTextTool(L"order_button", 0, 5);
    WuiText::COrderToolUI* big = TypeNewTag(canvas, POINT{Scaled(360), Scaled(120)}, "2 space", L"2 ");
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(canvas.Type(big, L"数字"));  // as an input method gives them
    canvas.FinishRepaint();
    canvas.SaveScreenshot(L"overlay-tag-" + std::to_wstring(QelixTest::ScreenDpi() * 100 / 96) + L".png");
}

// A plain page, so that the white text shows wherever it is drawn.
constexpr uint32_t kPage = 0x406080;

// The white text's ink: lighter than the page, the bubble and the dot.
bool IsInk(uint32_t rgb) { return std::min({rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF}) >= 0xB0; }

// The rows of a picture (its top-left pixel at `origin` on the overlay)
// that show ink outside the area, with the count of such pixels in each.
std::string InkOutside(const Picture& picture, POINT origin, const RECT& area) {
    std::string rows;
    for (int y = 0; y < picture.height; ++y) {
        int outside = 0;
        for (int x = 0; x < picture.width; ++x) {
            const POINT at{origin.x + x, origin.y + y};
            outside += IsInk(picture.Rgb(x, y)) && !PtInRect(&area, at);
        }
        if (outside > 0) rows += " row " + std::to_string(origin.y + y) + ": " + std::to_string(outside);
    }
    return rows;
}

// The bubble less its rounded edge: from one and a half dots after the
// dot to the tag's right edge.
RECT InnerBubble(const WuiText::COrderToolUI& tag) {
    const RECT& pos = tag.GetPos();
    const RECT dot = tag.GetDotRect();
    const int start = dot.right + (dot.right - dot.left) * 3 / 2;
    return Deflated(RECT{start, pos.top, pos.right, pos.bottom}, Scaled(3));
}

// A 60-pixel tag clicked near the lower left or the right edge of a
// 240 x 300 selection (screen pixels) moves up or across and wraps as
// "2 数字" is typed: it stays inside the selection, the caret stays at the
// end of the text, and the whole text lies on the bubble, on screen and in
// the copy.
TEST(TagBubble, ABigTagNearTheSelectionsEdgeHoldsItsWholeText) {
    struct Case {
        const char* where;
        POINT (*at)(const RECT& selection);
        const wchar_t* screenshot;
    };
    const Case cases[] = {
        {"near the lower left", [](const RECT& s) { return POINT{s.left + Scaled(30), s.bottom - Scaled(40)}; },
         L"overlay-tag-big"},
        {"near the right edge", [](const RECT& s) { return POINT{s.right - Scaled(60), s.top + Scaled(100)}; },
         L"overlay-tag-big-right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const POINT corner{Scaled(300), Scaled(160)};
        const int inset = Scaled(3);
        Canvas canvas(RECT{corner.x, corner.y, corner.x + 240 + 2 * inset, corner.y + 300 + 2 * inset},
                      [](int, int) { return kPage; });
        const RECT selection = SelectionOf(canvas);
        canvas.UseTextTool(L"order_button", 0, 5);
        WuiText::COrderToolUI* tag = TypeNewTag(canvas, c.at(selection), "2 space", L"2 ");
        ASSERT_NE(tag, nullptr);
        ASSERT_TRUE(canvas.Type(tag, L"数字"));  // as an input method gives them
        canvas.FinishRepaint();
        RECT inside{};
        IntersectRect(&inside, &tag->GetPos(), &selection);
        EXPECT_TRUE(EqualRect(&inside, &tag->GetPos()))
            << "tag " << Text(tag->GetPos()) << ", selection " << Text(selection);
        const RECT bubble = InnerBubble(*tag);
        const RECT caret = CaretRect();
        RECT caretOnBubble{};
        IntersectRect(&caretOnBubble, &caret, &bubble);
        EXPECT_TRUE(!IsRectEmpty(&caret) && EqualRect(&caretOnBubble, &caret))
            << "caret " << Text(caret) << ", bubble " << Text(bubble);

        ASSERT_TRUE(ClickAt(canvas, POINT{selection.left + Scaled(20), selection.top + Scaled(20)},
                            [&] { return canvas.Editing() == nullptr; }));
        canvas.FinishRepaint();
        const RECT inner = Deflated(selection, Scaled(6));  // inside the selection's handles
        EXPECT_EQ(InkOutside(Crop(canvas.Screenshot(), inner), POINT{inner.left, inner.top}, bubble), "")
            << "on screen, bubble " << Text(bubble);
        Wui::UIBitmapHandle copy(canvas->RenderSelection());
        EXPECT_EQ(InkOutside(ReadPicture(copy.Get()), POINT{selection.left, selection.top}, bubble), "")
            << "in the copy, bubble " << Text(bubble);
        const std::wstring dpi = QelixTest::ScreenDpi() == 96 ? L"" : L"-150";
        canvas.SaveScreenshot(c.screenshot + dpi + L".png");
    }
}

}  // namespace
}  // namespace OverlayTest
