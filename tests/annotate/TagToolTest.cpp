// The tag annotation in a window: its dot on the clicked spot, its bubble
// beside it, growing with its text, and repainting whenever its look
// changes.
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "annotate/OrderToolUI.h"
#include "annotate/TextToolGeometry.h"
#include "annotate/TextToolHost.h"
#include "tests/annotate/TextKit.h"
#include "tests/support/TestWindow.h"

namespace {

using AnnotateTest::TextCanvas;
using WuiText::COrderToolUI;

constexpr uint32_t kWhite = 0xFFFFFF;

COrderToolUI* ClickNewTag(TextCanvas& window, POINT at, uint32_t color = 0xFFE53935, int level = 2) {
    window.UseTextTool(kToolTag, color, level);
    window.Click(at.x, at.y);
    return dynamic_cast<COrderToolUI*>(window.Editing());
}

bool Covers(const std::vector<RECT>& pending, const RECT& area) {
    RECT bounds{};
    for (const RECT& r : pending) UnionRect(&bounds, &bounds, &r);
    RECT both{};
    IntersectRect(&both, &bounds, &area);
    return EqualRect(&both, &area);
}

TEST(TagTool, ItsDotSitsOnTheClickAtEverySize) {
    TextCanvas window(900, 500);
    for (int level = 0; level < WuiText::kFontLevelCount; ++level) {
        COrderToolUI* tag = ClickNewTag(window, POINT{200, 200}, 0xFFE53935, level);
        ASSERT_NE(tag, nullptr) << level;
        const int pixels = WuiText::FontPixelSizeOfLevel(level);
        const int diameter = WuiText::TagDotDiameter(pixels);
        const RECT padding = WuiText::TagTextPadding(pixels);
        EXPECT_TRUE(EqualRect(&tag->GetTextPadding(), &padding)) << level;
        EXPECT_EQ(tag->GetPos().left, 200 - diameter) << level;
        EXPECT_EQ(tag->GetPos().right, 300) << level;
        const RECT dot = tag->GetDotRect();
        EXPECT_EQ(dot.right - dot.left, diameter);
        EXPECT_LE(std::abs(static_cast<int>(dot.left + dot.right) - 400), 1) << "centred on x = 200 at " << level;
        EXPECT_LE(std::abs(static_cast<int>(dot.top + dot.bottom) - 400), 2) << "centred on y = 200 at " << level;
        window.Click(850, 450);  // an empty tag goes when the edit ends
        ASSERT_EQ(window.Tools().GetShapeCount(), 0);
    }
}

TEST(TagTool, TheBubbleStartsOneAndAHalfDotsAfterTheDot) {
    TextCanvas window;
    COrderToolUI* tag = ClickNewTag(window, POINT{200, 100}, 0xFF1E88E5);
    ASSERT_NE(tag, nullptr);
    window.PostChars(L"标签 tag");
    ASSERT_TRUE(window.WaitForText(tag, L"标签 tag"));
    window.FinishRepaint();
    const RECT pos = tag->GetPos();
    EXPECT_EQ(pos.left, 190) << "the left edge stays as it grows";
    EXPECT_GT(pos.right, 300 - 30);

    EXPECT_EQ(window.Pixel(200, 100) & 0xFFFFFF, 0x1E88E5u) << "the dot's centre";
    const int middle = (pos.top + pos.bottom) / 2;
    EXPECT_EQ(window.Pixel(218, middle) & 0xFFFFFF, kWhite) << "between the dot and the bubble";
    EXPECT_NE(window.Pixel(221, middle) & 0xFFFFFF, kWhite) << "the bubble starts at 190 + 3 x 10";
    // The bubble: black at half alpha over the white page.
    const uint32_t bubble = window.Pixel((220 + pos.right) / 2, pos.top + 1) & 0xFFFFFF;
    EXPECT_TRUE(AnnotateTest::Near(bubble, 0x7F7F7F, 6)) << std::hex << bubble;
    const uint32_t end = window.Pixel(pos.right - 3, middle) & 0xFFFFFF;
    EXPECT_TRUE(AnnotateTest::Near(end, 0x7F7F7F, 6)) << std::hex << end;
    EXPECT_EQ(window.Pixel(pos.right + 1, middle) & 0xFFFFFF, kWhite);
    // White letters on it.
    int white = 0;
    for (int x = 225; x < pos.right - 4; ++x) {
        for (int y = pos.top + 4; y < pos.bottom - 4; ++y) white += AnnotateTest::Near(window.Pixel(x, y) & 0xFFFFFF, kWhite, 10);
    }
    EXPECT_GT(white, 30);
}

TEST(TagTool, ARecordKeepsItsTextAndSize) {
    TextCanvas window;
    COrderToolUI* tag = ClickNewTag(window, POINT{150, 120}, 0xFF43A047, 5);
    ASSERT_NE(tag, nullptr);
    window.PostChars(L"记录");
    ASSERT_TRUE(window.WaitForText(tag, L"记录"));
    Json::Value record;
    tag->ToJson(record);
    EXPECT_EQ(record["tool_type"].asInt(), kToolTag);
    EXPECT_EQ(record["font_size"].asInt(), 5);
    EXPECT_EQ(record["pen_size"].asInt(), 5);
    EXPECT_EQ(record["pen_color"].asUInt(), 0xFF43A047u);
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
TEST(TagTool, ItRepaintsWhenItsLookChanges) {
    TextCanvas window;
    COrderToolUI* tag = ClickNewTag(window, POINT{200, 100});
    ASSERT_NE(tag, nullptr);
    window.FinishRepaint();

    const RECT small = tag->GetPos();
    tag->SetSizeLevel(6);  // an empty tag: only its padding changes
    RECT both{};
    UnionRect(&both, &small, &tag->GetPos());
    EXPECT_TRUE(Covers(window.PendingRepaint(), both));
    window.FinishRepaint();
    // The small tag's bubble began at 220; the large one's begins at 280.
    EXPECT_EQ(window.Pixel(250, small.top + 2) & 0xFFFFFF, kWhite) << "no stale bubble";

    tag->SetColor(0xFF00FF00);
    EXPECT_TRUE(Covers(window.PendingRepaint(), tag->GetDotRect())) << "the dot shows its new colour";
    window.FinishRepaint();
    const RECT dot = tag->GetDotRect();
    EXPECT_EQ(window.Pixel((dot.left + dot.right) / 2, (dot.top + dot.bottom) / 2) & 0xFFFFFF, 0x00FF00u);

    window.PostChars(L"wider text");
    ASSERT_TRUE(window.WaitForText(tag, L"wider text"));
    const RECT wide = tag->GetPos();
    window.FinishRepaint();
    tag->SetText(L"w");
    UnionRect(&both, &wide, &tag->GetPos());
    EXPECT_TRUE(Covers(window.PendingRepaint(), both)) << "the bubble shrinks with its text";
    window.FinishRepaint();
    EXPECT_EQ(window.Pixel(wide.right - 3, (wide.top + wide.bottom) / 2) & 0xFFFFFF, kWhite);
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
TEST(TagTool, EachNewSizeCostsNoMemory) {
    TextCanvas window(900, 300);
    COrderToolUI* tag = ClickNewTag(window, POINT{200, 100});
    ASSERT_NE(tag, nullptr);
    window.PostChars(L"tag");
    ASSERT_TRUE(window.WaitForText(tag, L"tag"));
    auto paintWidths = [&](int first, int last) {
        for (int width = first; width < last; ++width) {
            tag->LayoutText(RECT{190, 80, 190 + width, 120});
            window.FinishRepaint();
        }
    };
    paintWidths(100, 150);  // what the first paints make once (images, fonts)
    const long long before = HeapBytesInUse();
    paintWidths(150, 650);
    const long long grown = HeapBytesInUse() - before;
    EXPECT_LT(grown, 500 * 16) << grown << " bytes more after 500 sizes";
}

TEST(TagTool, AnEmptyTagThatIsNotEditedSettles) {
    TextCanvas window;
    COrderToolUI* tag = ClickNewTag(window, POINT{200, 100});
    ASSERT_NE(tag, nullptr);
    window.UseTextTool(0);
    window.Manager().SetFocus(nullptr);
    window.Tools().ClearSelection();
    window.FinishRepaint();
    QelixTest::PumpFor(50);
    EXPECT_TRUE(window.PendingRepaint().empty()) << "laying itself out again asks for no new paint";
    EXPECT_FALSE(tag->IsOwnCaretDrawn());
}

}  // namespace
