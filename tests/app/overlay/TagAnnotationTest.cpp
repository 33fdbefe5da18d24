// Tag annotations on the overlay: made by a click with the tag tool, their
// dot on the clicked spot, their bubble beside it growing with the text,
// a repaint whenever their look changes, and no memory kept for each size
// they had.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <string>

#include "annotate/OrderToolUI.h"
#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolHost.h"
#include "app/shell/ToolColors.h"
#include "libs/json/JsonValue.h"
#include "tests/app/overlay/OverlayKit.h"

namespace OverlayTest {
namespace {

using WuiText::COrderToolUI;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kRed = 0, kBlue = 2, kGreen = 3;

COrderToolUI* ClickNewTag(Canvas& canvas, POINT at, int color = kRed, int level = 2) {
    canvas.UseTextTool(L"order_button", color, level);
    canvas.Click(at);
    return dynamic_cast<COrderToolUI*>(canvas.Editing());
}

bool Covers(const std::vector<RECT>& pending, const RECT& area) {
    RECT bounds{};
    for (const RECT& r : pending) UnionRect(&bounds, &bounds, &r);
    RECT both{};
    IntersectRect(&both, &bounds, &area);
    return EqualRect(&both, &area);
}

TEST(TagAnnotation, ItsDotSitsOnTheClickAtEverySize) {
    Canvas canvas(RECT{0, 0, 900, 500});
    for (int level = 0; level < WuiText::kFontLevelCount; ++level) {
        COrderToolUI* tag = ClickNewTag(canvas, POINT{200, 200}, kRed, level);
        ASSERT_NE(tag, nullptr) << level;
        const int pixels = WuiText::FontPixelSizeOfLevel(level);
        const int diameter = WuiText::TagDotDiameter(pixels);
        const RECT padding = WuiText::TagTextPadding(pixels);
        const RECT shown = tag->GetTextPadding();
        EXPECT_TRUE(EqualRect(&shown, &padding)) << level;
        EXPECT_EQ(tag->GetPos().left, 200 - diameter) << level;
        EXPECT_EQ(tag->GetPos().right, 300) << level;
        const RECT dot = tag->GetDotRect();
        EXPECT_EQ(dot.right - dot.left, diameter);
        EXPECT_LE(std::abs(static_cast<int>(dot.left + dot.right) - 400), 1) << "centred on x = 200 at " << level;
        EXPECT_LE(std::abs(static_cast<int>(dot.top + dot.bottom) - 400), 2) << "centred on y = 200 at " << level;
        canvas.Click(POINT{850, 450});  // an empty tag goes when the edit ends
        ASSERT_EQ(canvas.Tools().GetShapeCount(), 0);
    }
}

TEST(TagAnnotation, TheBubbleStartsOneAndAHalfDotsAfterTheDot) {
    Canvas canvas;
    COrderToolUI* tag = ClickNewTag(canvas, POINT{200, 100}, kBlue);
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(canvas.Type(tag, L"标签 tag"));
    canvas.FinishRepaint();
    const RECT pos = tag->GetPos();
    EXPECT_EQ(pos.left, 190) << "the left edge stays as it grows";
    EXPECT_GT(pos.right, 300 - 30);

    EXPECT_EQ(canvas.Rgb(200, 100), GetToolColor(kBlue) & 0xFFFFFF) << "the dot's centre";
    const int middle = (pos.top + pos.bottom) / 2;
    EXPECT_EQ(canvas.Rgb(218, middle), kWhite) << "between the dot and the bubble";
    EXPECT_NE(canvas.Rgb(221, middle), kWhite) << "the bubble starts at 190 + 3 x 10";
    // The bubble: black at half alpha over the white page.
    const uint32_t bubble = canvas.Rgb((220 + pos.right) / 2, pos.top + 1);
    EXPECT_TRUE(Near(bubble, 0x7F7F7F, 6)) << std::hex << bubble;
    const uint32_t end = canvas.Rgb(pos.right - 3, middle);
    EXPECT_TRUE(Near(end, 0x7F7F7F, 6)) << std::hex << end;
    EXPECT_EQ(canvas.Rgb(pos.right + 1, middle), kWhite);
    // White letters on it.
    int white = 0;
    for (int x = 225; x < pos.right - 4; ++x) {
        for (int y = pos.top + 4; y < pos.bottom - 4; ++y) white += Near(canvas.Rgb(x, y), kWhite, 10);
    }
    EXPECT_GT(white, 30);
}

TEST(TagAnnotation, ARecordKeepsItsTextAndSize) {
    Canvas canvas;
    COrderToolUI* tag = ClickNewTag(canvas, POINT{150, 120}, kGreen, 5);
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(canvas.Type(tag, L"记录"));
    Json::Value record;
    tag->ToJson(record);
    EXPECT_EQ(record["tool_type"].asInt(), kToolTag);
    EXPECT_EQ(record["font_size"].asInt(), 5);
    EXPECT_EQ(record["pen_size"].asInt(), 5);
    EXPECT_EQ(record["pen_color"].asUInt(), GetToolColor(kGreen));
    EXPECT_EQ(record["text_content"].asString(), "\xE8\xAE\xB0\xE5\xBD\x95");
    EXPECT_FALSE(record.isMember("text_style"));

    // A record without a font size keeps the size the tag has.
    Json::Value sizeless(Json::objectValue);
    for (const char* key : {"left", "top", "right", "bottom", "uuid"}) sizeless[key] = record[key];
    sizeless["text_content"] = "new";
    ASSERT_TRUE(tag->FromJson(sizeless));
    EXPECT_EQ(tag->GetSizeLevel(), 5);
    EXPECT_STREQ(tag->GetText().GetData(), L"new");
}

// Each change of the tag's look repaints what it covered before and after.
TEST(TagAnnotation, ItRepaintsWhenItsLookChanges) {
    Canvas canvas;
    COrderToolUI* tag = ClickNewTag(canvas, POINT{200, 100});
    ASSERT_NE(tag, nullptr);
    canvas.FinishRepaint();

    const RECT small = tag->GetPos();
    tag->SetSizeLevel(6);  // an empty tag: only its padding changes
    RECT both{};
    UnionRect(&both, &small, &tag->GetPos());
    EXPECT_TRUE(Covers(canvas.PendingRepaint(), both));
    canvas.FinishRepaint();
    // The small tag's bubble began at 220; the large one's begins at 280.
    EXPECT_EQ(canvas.Rgb(250, small.top + 2), kWhite) << "no stale bubble";

    tag->SetColor(0xFF00FF00);
    EXPECT_TRUE(Covers(canvas.PendingRepaint(), tag->GetDotRect())) << "the dot shows its new colour";
    canvas.FinishRepaint();
    const RECT dot = tag->GetDotRect();
    EXPECT_EQ(canvas.Rgb((dot.left + dot.right) / 2, (dot.top + dot.bottom) / 2), 0x00FF00u);

    ASSERT_TRUE(canvas.Type(tag, L"wider text"));
    const RECT wide = tag->GetPos();
    canvas.FinishRepaint();
    tag->SetText(L"w");
    UnionRect(&both, &wide, &tag->GetPos());
    EXPECT_TRUE(Covers(canvas.PendingRepaint(), both)) << "the bubble shrinks with its text";
    canvas.FinishRepaint();
    EXPECT_EQ(canvas.Rgb(wide.right - 3, (wide.top + wide.bottom) / 2), kWhite);
}

// Bytes of the C runtime's heap in use, where the framework keeps what it
// makes.
long long HeapBytesInUse() {
    long long used = 0;
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) used += static_cast<long long>(entry._size);
    }
    return used;
}

// A tag that takes size after size (as it does while it is typed into, in an
// editor that stays open for days) costs no memory for each size it had.
TEST(TagAnnotation, EachNewSizeCostsNoMemory) {
    Canvas canvas(RECT{0, 0, 900, 300});
    COrderToolUI* tag = ClickNewTag(canvas, POINT{200, 100});
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(canvas.Type(tag, L"tag"));
    auto paintWidths = [&](int first, int last) {
        for (int width = first; width < last; ++width) {
            tag->LayoutText(RECT{190, 80, 190 + width, 120});
            canvas.FinishRepaint();
        }
    };
    paintWidths(100, 150);  // what the first paints make once (images, fonts)
    const long long before = HeapBytesInUse();
    paintWidths(150, 650);
    const long long grown = HeapBytesInUse() - before;
    EXPECT_LT(grown, 500 * 16) << grown << " bytes more after 500 sizes";
}

}  // namespace
}  // namespace OverlayTest
