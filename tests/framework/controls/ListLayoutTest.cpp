// The list's header and body: column widths, dragging a column's edge, the
// body's items and scroll bars, and the column rectangles the items paint
// their cells in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/UIList.h"
#include "framework/controls/UIListContainerElement.h"
#include "framework/controls/UIListElements.h"
#include "framework/controls/UIListStacking.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CListHeaderItemUI;
using Wui::CListUI;
using Strings = std::vector<std::wstring>;

// An empty attribute string leaves the column as constructed apart from its text, so a test spells
// out only the widths, scales or strips it depends on.
CListHeaderItemUI* Column(const wchar_t* text, const wchar_t* attributes = L"") {
    auto* column = new CListHeaderItemUI();
    column->SetText(text);
    column->ApplyAttributeString(attributes);
    return column;
}

Wui::CListContainerElementUI* Cell(const wchar_t* attributes) {
    auto* item = new Wui::CListContainerElementUI();
    item->ApplyAttributeString(attributes);
    return item;
}

Wui::CListLabelElementUI* Row(const wchar_t* text) {
    auto* row = new Wui::CListLabelElementUI();
    row->SetText(text);
    return row;
}

// Row and header heights are checked as this height plus a fixed number of pixels, so the expected
// values hold whatever the default font measures on the machine.
int FontHeight(ControlWindow& window) { return window.Manager().GetDefaultFontInfo()->metrics.tmHeight; }

// Lays the list out again at once, as the next paint would.
void LayOut(CListUI* list) { list->SetPos(list->GetPos()); }

// A slot with a length of its own keeps it, and the slots of length 0 divide what is left after
// the fixed lengths, paddings and gaps. In the second case 200 - 3 * 10 - (20 + 5) - (30 + 4)
// leaves 111, split as 55 and 56.
TEST(ListStacking, SharingItemsTakeWhatTheOthersLeave) {
    using Wui::UIStackSlot;
    struct Case {
        const char* name;
        std::vector<UIStackSlot> slots;
        int available;
        int gap;
        std::vector<int> lengths;
    };
    // Length 0 marks a slot that shares. After the length come two paddings, the minimum and the
    // maximum; 9999 is far above the sizes used here and so caps nothing.
    const UIStackSlot share{0, 0, 0, 0, 9999};
    // Limits change what the others get: a maximum of 30 cuts an even share of 50 to 30 and leaves
    // 70 for the last slot, and a fixed 5 lifted to 16 leaves 84. With 150 already taken out of
    // 100 the share is 0, not negative.
    const Case cases[] = {
        {"an odd rest goes to the last", {{100, 0, 0, 0, 9999}, share, share}, 201, 0, {100, 50, 51}},
        {"paddings and gaps stay out of the share", {{20, 5, 0, 0, 9999}, share, {30, 0, 4, 0, 9999}, share},
         200, 10, {20, 55, 30, 56}},
        {"a maximum caps a share", {{0, 0, 0, 0, 30}, share}, 100, 0, {30, 70}},
        {"a minimum lifts a fixed length", {{5, 0, 0, 16, 9999}, share}, 100, 0, {16, 84}},
        {"nothing left", {{150, 0, 0, 0, 9999}, share}, 100, 0, {150, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wui::ShareLengths(c.slots, c.available, c.gap), c.lengths) << c.name;
}

// The width changes by the distance from the press, not from the column's edge: pressed at right -
// 7 and moved to right + 13, the pointer has gone 20 pixels and 100 becomes 120.
TEST(ListHeader, APressOnTheStripDragsAndElsewhereClicks) {
    ControlWindow window;
    auto* list = window.Add(new CListUI(), L"list", 10, 10, 300, 200);
    CListHeaderItemUI* first = Column(L"first", L"width=\"100\"");
    first->SetName(L"first");
    list->Add(first);
    list->Add(Column(L"second", L"width=\"100\""));
    window.Show();
    // A copy, because the drag moves the edge and the later pointer positions are all counted from
    // where it first stood.
    const RECT start = first->GetPos();
    ASSERT_EQ(start.right - start.left, 100);
    const int y = (start.top + start.bottom) / 2;

    window.Mouse(WM_LBUTTONDOWN, start.right - 7, y, MK_LBUTTON);  // inside the widened strip
    window.Mouse(WM_MOUSEMOVE, start.right + 13, y, MK_LBUTTON);
    window.Repaint();
    EXPECT_EQ(first->GetWidth(), 120);
    // The column rectangles must follow the drag too, or the items would paint their cells under
    // the old edges.
    EXPECT_EQ(list->GetListInfo()->columns[1].left, start.left + 120);
    // Never as narrow as the minimum width: the last width allowed is one more.
    window.Mouse(WM_MOUSEMOVE, start.right + 13 - 103, y, MK_LBUTTON);
    // The pointer is now 83 pixels left of the press, which gives 100 - 83 = 17. The next move,
    // one pixel further, would give 16 and leaves the width as it is.
    window.Repaint();
    EXPECT_EQ(first->GetWidth(), 17);
    window.Mouse(WM_MOUSEMOVE, start.right + 13 - 104, y, MK_LBUTTON);
    window.Repaint();
    EXPECT_EQ(first->GetWidth(), 17);
    window.Mouse(WM_LBUTTONUP, start.right - 90, y);
    // The release ends the drag and must not count as a click on the header as well.
    EXPECT_TRUE(window.notes.Only(L"headerclick").empty());

    // The column is 17 wide by now, so left + 5 lies 12 pixels from its right edge, clear of the
    // strip.
    window.Click(start.left + 5, y);
    EXPECT_EQ(window.notes.Only(L"headerclick"), (Strings{L"headerclick:first"}));
    // With dragging off, a click near the edge neither resizes the column nor reports a click, so
    // the count stays at the one from before.
    first->SetAttribute(L"dragable", L"false");
    window.Click(first->GetPos().right - 2, y);
    EXPECT_EQ(window.notes.Only(L"headerclick").size(), 1u);
    EXPECT_EQ(first->GetWidth(), 17);
}

// The bar takes 20 of the 400 pixels and the scales divide the other 380: 30 parts in 100 are 114
// and 70 are 266. Thirty rows overflow the 200 pixels of height, so the bar is there to take its
// share.
TEST(ListHeader, ScaledColumnsShareTheWidthLeftByTheVerticalBar) {
    ControlWindow window(500, 300);
    auto* list = window.Add(new CListUI(), L"list", 0, 0, 400, 200);
    list->SetAttribute(L"vscrollbar", L"true");
    list->GetVerticalScrollBar()->SetFixedWidth(20);
    list->GetHeader()->SetAttribute(L"scaleheader", L"true");
    list->Add(Column(L"a", L"scale=\"30\""));
    list->Add(Column(L"b", L"scale=\"70\""));
    for (int i = 0; i < 30; ++i) list->Add(Row(L"row"));
    window.Show();
    LayOut(list);
    ASSERT_TRUE(list->GetVerticalScrollBar()->IsVisible());
    EXPECT_EQ(list->GetHeader()->GetItemAt(0)->GetWidth(), 114);
    EXPECT_EQ(list->GetHeader()->GetItemAt(1)->GetWidth(), 266);
}

TEST(ListHeader, SizesStripsAndTheTextColourKeptFromTheFirstPaint) {
    ControlWindow window;
    auto* list = window.Add(new CListUI(), L"list", 10, 10, 300, 200);
    CListHeaderItemUI* left = Column(L"██", L"sepwidth=\"-4\" width=\"100\"");
    list->Add(left);
    window.Show();
    const int font = FontHeight(window);
    // A column asks for its text height plus 14, and the header takes that height from it. A
    // header without columns, checked at the end, falls back to the font height plus 6.
    EXPECT_EQ(left->GetDesiredSize(SIZE{300, 200}).cy, font + 14);
    EXPECT_EQ(list->GetHeader()->GetHeight(), font + 14);
    const RECT& at = left->GetPos();
    // A negative sepwidth puts the strip on the column's left edge: -4 gives the four pixels from
    // left to left + 4.
    const RECT strip = left->GetSeparatorRect();
    EXPECT_EQ(strip.left, at.left);
    EXPECT_EQ(strip.right, at.left + 4);
    EXPECT_EQ(left->GetTextColor(), window.Manager().GetDefaultFontColor());
    // The default changes only after the column has been painted and has taken the old default as
    // its own colour, so the repaint must not pick up the new one.
    window.Manager().SetDefaultFontColor(0xFF00FF00);
    window.Repaint();
    EXPECT_NE(left->GetTextColor(), 0xFF00FF00u);

    auto* empty = window.Add(new CListUI(), L"empty", 320, 10, 60, 60);
    window.Repaint();
    EXPECT_EQ(empty->GetHeader()->GetDesiredSize(SIZE{60, 60}).cy, font + 6);
}

// The header keeps all 33 controls while the list info stops at 32, so code that walks the column
// rectangles has to go by columnCount and not by the header's count.
TEST(ListHeader, OnlyThirtyTwoColumnsCount) {
    CListUI list;
    for (int i = 0; i < 33; ++i) list.Add(Column(L"c"));
    EXPECT_EQ(list.GetHeader()->GetCount(), 33);
    EXPECT_EQ(list.GetListInfo()->columnCount, 32);
}

// A bar in use takes 16 pixels from the items' width. With fixedscrollbar those 16 stay reserved
// even while the bar is hidden, so items keep their width when it comes and goes.
TEST(ListBody, ItemsTakeTheClientWidthAndOverflowShowsTheBar) {
    ControlWindow window;
    auto* list = window.Add(new CListUI(), L"list", 10, 10, 200, 100);
    list->ApplyAttributeString(L"header=\"hidden\" vscrollbar=\"true\"");
    for (int i = 0; i < 10; ++i) list->Add(Row(L"row"));
    auto* fixed = window.Add(new CListUI(), L"fixed", 220, 10, 150, 100);
    fixed->ApplyAttributeString(L"header=\"hidden\" vscrollbar=\"true\" fixedscrollbar=\"true\"");
    fixed->Add(Row(L"only"));
    window.Show();
    const int rowHeight = FontHeight(window) + 8;
    ASSERT_TRUE(list->GetVerticalScrollBar()->IsVisible());
    // The hidden header takes no height, so the range is the rows' total less the full 100 pixels
    // of the list.
    EXPECT_EQ(list->GetScrollRange().cy, 10 * rowHeight - 100);
    EXPECT_EQ(list->GetItemAt(3)->GetWidth(), 200 - 16);
    EXPECT_FALSE(fixed->GetVerticalScrollBar()->IsVisible());
    EXPECT_EQ(fixed->GetItemAt(0)->GetWidth(), 150 - 16);
}

TEST(ListBody, TheScrollBarAttributesOfTheListMakeTheBodysBars) {
    CListUI list;
    list.SetAttribute(L"vscrollbar", L"true");
    // A style alone is enough to create the horizontal bar; hscrollbar is not set here.
    list.SetAttribute(L"hscrollbarstyle", L"plain=\"true\"");
    ASSERT_NE(list.GetVerticalScrollBar(), nullptr);
    ASSERT_NE(list.GetHorizontalScrollBar(), nullptr);
    EXPECT_EQ(list.GetBody()->GetVerticalScrollBar(), list.GetVerticalScrollBar());
    // Turning one bar off makes its getter return null and leaves the other bar in place.
    list.SetAttribute(L"vscrollbar", L"false");
    EXPECT_EQ(list.GetVerticalScrollBar(), nullptr);
    EXPECT_NE(list.GetHorizontalScrollBar(), nullptr);
}

// A list 200 wide at (10, 10) whose two columns, 150 wide each, make it
// scroll sideways.
CListUI* WideList(ControlWindow& window) {
    auto* list = window.Add(new CListUI(), L"list", 10, 10, 200, 150);
    list->SetAttribute(L"hscrollbar", L"true");
    list->Add(Column(L"a", L"width=\"150\""));
    list->Add(Column(L"b", L"width=\"150\""));
    return list;
}

// The columns set the content width, so the row is 300 wide in a view of 200 and the range is the
// 100 pixels that do not fit.
TEST(ListBody, AWideHeaderScrollsSidewaysWithTheItems) {
    ControlWindow window;
    CListUI* list = WideList(window);
    auto* row = new Wui::CListTextElementUI();
    list->Add(row);
    window.Show();
    ASSERT_TRUE(list->GetHorizontalScrollBar()->IsVisible());
    EXPECT_EQ(list->GetScrollRange().cx, 300 - 200);
    EXPECT_EQ(row->GetWidth(), 300);
    // Both positions are taken as values before the scroll. Row, header item and column rectangle
    // must then all have moved by the same 40 pixels, without waiting for a repaint.
    const LONG rowLeft = row->GetPos().left;
    const LONG secondLeft = list->GetListInfo()->columns[1].left;
    list->SetScrollPos(SIZE{40, 0});
    EXPECT_EQ(row->GetPos().left, rowLeft - 40);
    EXPECT_EQ(list->GetHeader()->GetItemAt(1)->GetPos().left, secondLeft - 40);
    EXPECT_EQ(list->GetListInfo()->columns[1].left, secondLeft - 40);
}

TEST(ListBody, AHiddenHeaderStillGivesColumnsOfNoHeight) {
    ControlWindow window;
    // The list stands at y = 30, so a top and bottom of 0 cannot be mistaken for the list's own
    // top edge.
    auto* list = window.Add(new CListUI(), L"list", 10, 30, 200, 150);
    list->SetAttribute(L"header", L"hidden");
    list->Add(Column(L"a", L"width=\"80\""));
    list->Add(Column(L"b", L"width=\"60\""));
    window.Show();
    const RECT second = list->GetListInfo()->columns[1];
    EXPECT_EQ(second.top, 0);
    EXPECT_EQ(second.bottom, 0);
    EXPECT_EQ(second.left, 10 + 80);
    EXPECT_EQ(second.right, 10 + 140);
    EXPECT_FALSE(list->GetHeader()->GetItemAt(0)->IsVisible());
}

// Without columns, items of fixed width fill rows: two of 100 fit beside the bar in 250, so seven
// make four rows of 20, or 80 pixels. Index 5 lands in the second place of the third row.
TEST(ListBody, FixedWidthItemsOfAPlainListStandInAGrid) {
    ControlWindow window;
    auto* list = window.Add(new CListUI(), L"list", 10, 10, 250, 50);
    list->ApplyAttributeString(L"header=\"hidden\" vscrollbar=\"true\"");
    for (int i = 0; i < 7; ++i) list->Add(Cell(L"width=\"100\" height=\"20\""));
    window.Show();
    EXPECT_EQ(list->GetScrollRange().cy, 80 - 50);
    const RECT& fifth = list->GetItemAt(5)->GetPos();
    EXPECT_EQ(fifth.left, 10 + 100);
    EXPECT_EQ(fifth.top, 10 + 2 * 20);
}

TEST(ListBody, TheLastItemWithoutAHeightTakesExactlyTheRest) {
    ControlWindow window;
    auto* list = window.Add(new CListUI(), L"list", 10, 10, 200, 200);
    list->ApplyAttributeString(L"header=\"hidden\" childpadding=\"10\"");
    list->Add(Cell(L"height=\"20\" padding=\"0,5,0,0\""));
    list->Add(Cell(L""));
    list->Add(Cell(L"height=\"30\" padding=\"0,0,0,4\""));
    list->Add(Cell(L""));
    window.Show();
    // 200 = 5 + 20 + 10 + a + 10 + 30 + 4 + 10 + b, shared as a = 55, b = 56.
    EXPECT_EQ(list->GetItemAt(1)->GetHeight(), 55);
    // The last item ends exactly on the list's bottom edge; rounding both shares down to 55 would
    // leave a pixel uncovered.
    EXPECT_EQ(list->GetItemAt(3)->GetPos().bottom, 10 + 200);
    EXPECT_EQ(list->GetItemAt(3)->GetHeight(), 56);
}

// The item's children take the columns in order: the first spans 10 to 80, and the second starts
// there and ends at 80 + 90 = 170.
TEST(ListBody, ContainerItemsFollowTheColumns) {
    ControlWindow window;
    auto* list = window.Add(new CListUI(), L"list", 10, 10, 300, 150);
    list->Add(Column(L"a", L"width=\"70\""));
    list->Add(Column(L"b", L"width=\"90\""));
    auto* item = Cell(L"height=\"30\"");
    item->Add(new Wui::CControlUI());
    item->Add(new Wui::CControlUI());
    list->Add(item);
    window.Show();
    EXPECT_EQ(item->GetItemAt(0)->GetPos().left, 10);
    EXPECT_EQ(item->GetItemAt(0)->GetPos().right, 80);
    EXPECT_EQ(item->GetItemAt(1)->GetPos().left, 80);
    EXPECT_EQ(item->GetItemAt(1)->GetPos().right, 170);
}

TEST(ListBody, ContainerItemsScrollSidewaysWithTheirColumns) {
    ControlWindow window;
    CListUI* list = WideList(window);
    auto* item = Cell(L"height=\"30\"");
    auto* first = new Wui::CControlUI();
    auto* second = new Wui::CControlUI();
    // An opaque colour of its own lets the pixels, and not just the rectangles, show where the
    // second cell begins.
    second->SetBackgroundColor(0xFFFF0000);
    item->Add(first);
    item->Add(second);
    list->Add(item);
    window.Show();
    list->SetScrollPos(SIZE{40, 0});
    const Wui::UIListInfo* info = list->GetListInfo();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(item->GetItemAt(i)->GetPos().left, info->columns[i].left) << i;
        EXPECT_EQ(item->GetItemAt(i)->GetPos().right, info->columns[i].right) << i;
    }
    // The second cell now starts 40 pixels further left, at 120.
    window.Repaint();
    const int middle = item->GetPos().top + 15;
    // The two points lie 5 pixels either side of the new edge; unscrolled, the cell would begin at
    // 160 and neither would be red.
    EXPECT_EQ(window.Rgb(125, middle), 0xFF0000u);
    EXPECT_NE(window.Rgb(115, middle), 0xFF0000u);
}

}  // namespace
