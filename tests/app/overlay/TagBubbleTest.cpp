// Tags at this screen's DPI (the folder dpi144 runs them at 150 %), placed
// by real clicks and typed into from the real keyboard: the bubble's shade
// is even at every width.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "annotate/OrderToolUI.h"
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

}  // namespace
}  // namespace OverlayTest
