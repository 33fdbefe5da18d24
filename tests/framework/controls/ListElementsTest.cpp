// List items: their look from the owner's item look, text cells and links
// of text rows, and what selecting a disabled or hidden row does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/UIList.h"
#include "framework/controls/UIListContainerElement.h"
#include "framework/controls/UIListElements.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CListLabelElementUI;
using Wui::CListTextElementUI;
using Wui::CListUI;
using Strings = std::vector<std::wstring>;

Wui::CListHeaderItemUI* Column(int width) {
    auto* column = new Wui::CListHeaderItemUI();
    column->SetFixedWidth(width);
    return column;
}

// A list at (10, 10), 300 by 200, with three columns of 100.
struct ListWindow {
    explicit ListWindow(const wchar_t* attributes = L"") {
        // At 300 wide, the three columns fill the list exactly: cells start at x = 10, 110 and
        // 210. The tests' clicks and pixel counts depend on these places.
        list = window.Add(new CListUI(), L"list", 10, 10, 300, 200);
        list->ApplyAttributeString(attributes);
        for (int i = 0; i < 3; ++i) list->Add(Column(100));
    }
    template <typename Row>
    Row* Add(Row* row, const wchar_t* attributes = L"") {
        // The row joins the list before its attributes are applied, because an attribute such as
        // selected acts on the list as well as on the row.
        list->Add(row);
        row->ApplyAttributeString(attributes);
        return row;
    }
    ControlWindow window;
    CListUI* list;
};

TEST(ListItems, TheSelectedAttributeSelectsWhateverItsValue) {
    ListWindow lists;
    auto* row = lists.Add(new CListLabelElementUI(), L"selected=\"false\"");
    // Even "false" selects: the attribute's presence counts and its value does not.
    EXPECT_TRUE(row->IsSelected());
    EXPECT_EQ(lists.list->GetSelectedIndex(), 0);
}

TEST(ListItems, DisabledRowsCannotBeSelectedAndHidingOneEmptiesTheSelection) {
    ListWindow lists;
    auto* disabled = lists.Add(new CListLabelElementUI(), L"enabled=\"false\" text=\"off\"");
    auto* enabled = lists.Add(new CListLabelElementUI(), L"text=\"on\"");
    lists.window.Show();
    // Both ways of selecting are tried, the call and a click in the middle of the row, and neither
    // may get past the disabled state.
    EXPECT_FALSE(disabled->Select(true));
    lists.window.Click(20, (disabled->GetPos().top + disabled->GetPos().bottom) / 2);
    EXPECT_FALSE(disabled->IsSelected());
    EXPECT_EQ(lists.list->GetSelectedCount(), 0);
    EXPECT_TRUE(enabled->Select(true));
    // Hiding the selected row clears the selection in the list and in the row, and no other row is
    // chosen in its place.
    enabled->SetVisible(false);
    EXPECT_EQ(lists.list->GetSelectedCount(), 0);
    EXPECT_FALSE(enabled->IsSelected());
}

TEST(ListItems, ALabelRowIsAsHighAsTheItemFontAndItsPadding) {
    ListWindow lists(L"itemtextpadding=\"0,3,0,2\"");
    auto* row = lists.Add(new CListLabelElementUI());
    auto* text = lists.Add(new CListTextElementUI());
    auto* fixed = lists.Add(new CListLabelElementUI(), L"height=\"40\"");
    lists.window.Show();
    const int font = lists.window.Manager().GetDefaultFontInfo()->metrics.tmHeight;
    // The top and bottom paddings 3 and 2 make the 5, and a further 8 is added to every row
    // without a height of its own. Text rows follow the same sum.
    EXPECT_EQ(row->GetHeight(), font + 5 + 8);
    EXPECT_EQ(text->GetHeight(), font + 5 + 8);
    EXPECT_EQ(fixed->GetHeight(), 40);
    EXPECT_EQ(CListLabelElementUI().GetDesiredSize(SIZE{100, 100}).cy, 0);  // no owner
}

TEST(ListItems, TheBackgroundFollowsStateAndAlternateRows) {
    // Each state gets a pure colour so that one pixel tells which applied. The header is hidden,
    // leaving only rows.
    ListWindow lists(L"header=\"hidden\" itembkcolor=\"#FF0000FF\" itemaltbk=\"true\" itemhotbkcolor=\"#FF00FF00\" "
                     L"itemselectedbkcolor=\"#FFFF0000\" itemlinecolor=\"#FF000000\" itemshowrowline=\"true\"");
    std::vector<CListLabelElementUI*> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(lists.Add(new CListLabelElementUI()));
    lists.window.Show();
    auto middle = [&](int index) {
        const RECT& at = rows[index]->GetPos();
        return lists.window.Rgb(at.left + 50, (at.top + at.bottom) / 2);
    };
    EXPECT_EQ(middle(0), 0x0000FFu);
    EXPECT_EQ(middle(1), 0x000000u);  // an odd row without colour
    // The line is drawn on the row's last line of pixels, inside the row. It is checked on row 0,
    // whose blue ground sets it apart; on the colourless row 1 black would prove nothing.
    EXPECT_EQ(lists.window.Rgb(60, rows[0]->GetPos().bottom - 1), 0x000000u);  // the row line
    // State goes before the alternating ground: row 2 is even and would be blue but shows red when
    // selected, and row 3 is odd and colourless but turns green under the mouse.
    rows[2]->Select(true);
    lists.window.Mouse(WM_MOUSEMOVE, 60, (rows[3]->GetPos().top + rows[3]->GetPos().bottom) / 2);
    lists.window.Repaint();
    EXPECT_EQ(middle(2), 0xFF0000u);
    EXPECT_EQ(middle(3), 0x00FF00u);
    EXPECT_TRUE(rows[3]->IsHot());
}

TEST(ListItems, TextRowsDrawOneCellPerColumnAndCollectTheirLinks) {
    ListWindow lists(L"itemshowhtml=\"true\"");
    auto* linked = lists.Add(new CListTextElementUI());
    auto* plain = new CListTextElementUI();
    for (int i = 0; i < 3; ++i) linked->SetText(i, L"<a one>one</a> <a two>two</a>");
    plain->SetText(0, L"<a one>one</a>");
    lists.window.Show();
    // Links are collected while the row is painted, so they are counted after Show: three cells
    // with two links each make 6.
    EXPECT_EQ(linked->GetLinkCount(), 6);
    EXPECT_EQ(linked->GetInputFlags(), static_cast<UINT>(Wui::kInputListElement | Wui::kInputSetCursor));
    // With markup switched off before this row is first painted, its tags are not read as links,
    // and the row no longer asks to set the cursor.
    lists.list->SetAttribute(L"itemshowhtml", L"false");
    lists.list->Add(plain);
    lists.window.Repaint();
    EXPECT_EQ(plain->GetLinkCount(), 0);
    EXPECT_EQ(plain->GetInputFlags(), static_cast<UINT>(Wui::kInputListElement));
}

TEST(ListItems, AClickOnALinkReportsItsNumber) {
    // Left alignment puts each link at the start of its cell, so a click 5 pixels into a column,
    // at 15, 115 or 215, lands on it.
    ListWindow lists(L"itemshowhtml=\"true\" itemalign=\"left\"");
    auto* row = lists.Add(new CListTextElementUI(), L"name=\"row\"");
    // Links are numbered across the row, column by column.
    row->SetText(0, L"<a zero>zero</a>");
    row->SetText(1, L"<a first>first</a>");
    row->SetText(2, L"<a last>last</a>");
    lists.window.Show();
    lists.window.notes.withParams = true;
    ASSERT_EQ(row->GetLinkCount(), 3);
    struct Case {
        int x;
        const wchar_t* reported;
    };
    // The clicks go out of order, so the reported number has to come from the link that was hit
    // and not from the order of clicking.
    const Case cases[] = {{115, L"link:row:1:0"}, {215, L"link:row:2:0"}, {15, L"link:row:0:0"}};
    for (const Case& c : cases) {
        lists.window.notes.seen.clear();
        lists.window.Click(c.x, (row->GetPos().top + row->GetPos().bottom) / 2);
        EXPECT_EQ(lists.window.notes.Only(L"link"), (Strings{c.reported})) << c.x;
        // A click on a link is used up by it and does not count as a click on the row as well.
        EXPECT_TRUE(lists.window.notes.Only(L"itemclick").empty()) << c.x;
    }
}

TEST(ListItems, ACellTextProviderSuppliesTextsAndColours) {
    struct Provider : Wui::IListCellTextProvider {
        std::vector<std::wstring> asked;
        const wchar_t* GetItemText(Wui::CControlUI*, int index, int column) override {
            // Every request is logged as row and column, so the test can check which cells were
            // asked for and in what order.
            asked.push_back(std::to_wstring(index) + L"," + std::to_wstring(column));
            return L"██";
        }
        DWORD GetItemTextColor(Wui::CControlUI*, int, int column, int) override {
            return column == 0 ? 0xFF00FF00 : 0xFF0000FF;
        }
    } provider;
    // Made after the provider and so destroyed before it, which keeps the provider alive as long
    // as the list may ask it for texts.
    ListWindow lists;
    lists.list->SetCellTextProvider(&provider);
    auto* row = lists.Add(new CListTextElementUI());
    lists.window.Show();
    // How often the window paints is not fixed, but each painting asks once for each of the three
    // columns, so the count is a multiple of 3 and the third request is for row 0, column 2.
    EXPECT_EQ(provider.asked.size() % 3, 0u);
    ASSERT_GE(provider.asked.size(), 3u);
    EXPECT_EQ(provider.asked[2], L"0,2");
    const RECT& at = row->GetPos();
    // The first cell spans 10 to 110 and the other two 110 to 310, matching the provider's split
    // into green for column 0 and blue for the rest.
    EXPECT_GT(lists.window.Count(RECT{10, at.top, 110, at.bottom}, 0x00FF00), 0);
    EXPECT_GT(lists.window.Count(RECT{110, at.top, 310, at.bottom}, 0x0000FF), 0);
    lists.list->SetCellTextProvider(nullptr);
}

TEST(ListItems, ContainerRowsReportMenusAndRightClicksSelectWhenAsked) {
    // The itemrselected attribute lets the right button select a row.
    ListWindow lists(L"itemrselected=\"true\"");
    auto* row = lists.Add(new Wui::CListContainerElementUI(), L"height=\"30\" menu=\"true\" name=\"row\"");
    lists.window.Show();
    const POINT middle{50, (row->GetPos().top + row->GetPos().bottom) / 2};
    // Press and release are sent as a pair: the held button is flagged only on the press, and the
    // menu note depends on the release.
    lists.window.Mouse(WM_RBUTTONDOWN, middle.x, middle.y, MK_RBUTTON);
    lists.window.Mouse(WM_RBUTTONUP, middle.x, middle.y);
    EXPECT_TRUE(row->IsSelected());
    // The right button's release makes the window's context-menu message.
    EXPECT_EQ(lists.window.notes.Only(L"menu"), (Strings{L"menu:row"}));
    EXPECT_EQ(row->GetInterfaceByName(L"ListContainerElement"), row);
}

}  // namespace
