// The list's selection: single and multiple, Ctrl and Shift clicks, the
// keyboard and the wheel, "itemselect", and the selection following its
// items when items are inserted, removed or moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/controls/UIList.h"
#include "framework/controls/UIListElements.h"
#include "framework/core/UIPaintManager.h"
#include "tests/support/ControlWindow.h"

namespace {

using QelixTest::ControlWindow;
using Wui::CListLabelElementUI;
using Wui::CListUI;
using Strings = std::vector<std::wstring>;

// Holds keys down for the thread's GetKeyState while it lives.
class HeldKeys {
public:
    // GetKeyState reads the high bit of a key's byte as "down". Starting from a copy of the
    // current table leaves the other keys as they are, and the destructor puts the saved table
    // back, so the scope of the object decides how long the keys are held.
    HeldKeys(std::initializer_list<BYTE> keys) {
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        for (BYTE key : keys) state[key] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

// A list of ten rows "row 0" to "row 9" at (10, 10), 200 by 150, its header
// hidden.
class Lists : public ::testing::Test {
protected:
    // Parameters are switched on for the notes, so a line reads name, sender and the two
    // parameters, as in "itemselect:list:2:0".
    Lists() {
        list = window.Add(new CListUI(), L"list", 10, 10, 200, 150);
        list->ApplyAttributeString(L"header=\"hidden\" vscrollbar=\"true\"");
        for (int i = 0; i < 10; ++i) list->Add(Row(i));
        window.Show();
        window.notes.withParams = true;
    }

    // Static, so that the lambdas in a case table can call it without capturing anything. The name
    // has no space, unlike the text, and it is the name that appears in the notes.
    static CListLabelElementUI* Row(int index) {
        auto* row = new CListLabelElementUI();
        row->SetName((L"row" + std::to_wstring(index)).c_str());
        row->SetText((L"row " + std::to_wstring(index)).c_str());
        return row;
    }
    Wui::IListItemUI* Item(int index) const {
        return static_cast<Wui::IListItemUI*>(list->GetItemAt(index)->GetInterfaceByName(L"ListItem"));
    }
    // Index as a list item reports it and as the list counts it agree.
    std::vector<int> FlaggedRows() const {
        // Reads the flag of each item instead of asking the list, so a test can compare the two.
        // The result is in ascending order, whatever the order of selection.
        std::vector<int> rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            EXPECT_EQ(Item(i)->GetIndex(), i);
            if (Item(i)->IsSelected()) rows.push_back(i);
        }
        return rows;
    }
    // The click goes to the row's current place and nothing is scrolled first, so the row has to
    // be in view.
    void ClickRow(int index) {
        const RECT& row = list->GetItemAt(index)->GetPos();
        window.Click(row.left + 5, (row.top + row.bottom) / 2);
    }

    ControlWindow window;
    CListUI* list;
};

// Selecting the selected row again succeeds without a second note. SelectItem(-1) clears the
// selection and returns false, and a disabled row is refused, also with false.
TEST_F(Lists, SingleSelectionReportsOnlyChanges) {
    EXPECT_TRUE(list->SelectItem(2));
    EXPECT_TRUE(list->SelectItem(2));
    EXPECT_TRUE(list->SelectItem(4));
    EXPECT_EQ(FlaggedRows(), std::vector<int>{4});
    EXPECT_EQ(list->GetSelectedIndex(), 4);
    EXPECT_EQ(window.notes.Only(L"itemselect"), (Strings{L"itemselect:list:2:0", L"itemselect:list:4:0"}));
    EXPECT_FALSE(list->SelectItem(-1));
    EXPECT_EQ(list->GetSelectedCount(), 0);
    EXPECT_TRUE(FlaggedRows().empty());
    list->GetItemAt(6)->SetEnabled(false);
    EXPECT_FALSE(list->SelectItem(6));
    EXPECT_EQ(list->GetSelectedIndex(), -1);
}

TEST_F(Lists, ClicksWithCtrlAndShiftBuildAMultipleSelection) {
    list->SetAttribute(L"multiselect", L"true");
    struct Click {
        int row;
        bool ctrl;
        bool shift;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        std::vector<int> selected;
        int current;
        Strings notes;
    };
    // A shift click selects from the anchor to the clicked row, so after row 1 a shift click on 4
    // gives 1 to 4 and one on 2 gives 1 to 2; its note ends in 1 instead of 0. Taking row 3 out
    // again with Ctrl keeps row 1 selected but leaves no current row, hence -1.
    const Case cases[] = {
        {"plain, then shift", {{1, false, false}, {4, false, true}}, {1, 2, 3, 4}, 4,
         {L"itemselect:list:1:0", L"itemselect:list:4:1"}},
        {"a second shift re-bases on the same anchor",
         {{1, false, false}, {4, false, true}, {2, false, true}}, {1, 2}, 2,
         {L"itemselect:list:1:0", L"itemselect:list:4:1", L"itemselect:list:2:1"}},
        {"ctrl adds and removes", {{1, false, false}, {3, true, false}, {3, true, false}}, {1}, -1,
         {L"itemselect:list:1:0", L"itemselect:list:3:0", L"itemselect:list:-1:0"}},
        {"a plain click drops the others", {{1, false, false}, {3, true, false}, {5, false, false}}, {5}, 5,
         {L"itemselect:list:1:0", L"itemselect:list:3:0", L"itemselect:list:5:0"}},
    };
    for (const Case& c : cases) {
        // Each case starts from nothing selected. The notes are cleared last, so that those of the
        // reset do not count.
        list->UnselectAllItems();
        list->SelectItem(-1);
        window.notes.seen.clear();
        for (const Click& click : c.clicks) {
            if (click.ctrl) {
                // The key is held only within this branch, so it is up again before the next
                // click.
                HeldKeys held{VK_CONTROL};
                ClickRow(click.row);
            } else if (click.shift) {
                HeldKeys held{VK_SHIFT};
                ClickRow(click.row);
            } else {
                ClickRow(click.row);
            }
        }
        EXPECT_EQ(FlaggedRows(), c.selected) << c.name;
        EXPECT_EQ(list->GetCurrentIndex(), c.current) << c.name;
        Strings changes;
        for (const std::wstring& line : window.notes.Only(L"itemselect")) {
            // Lines ending in -1:-1 are left out of the comparison, while -1:0, reported when Ctrl
            // takes the current row out, is kept.
            if (line != L"itemselect:list:-1:-1") changes.push_back(line);
        }
        EXPECT_EQ(changes, c.notes) << c.name;
    }
    // This relies on the last case leaving only row 5 selected. Passing -1 searches from the
    // start, and -1 comes back when no selected row follows.
    EXPECT_EQ(list->GetNextSelectedItem(-1), 5);
    EXPECT_EQ(list->GetNextSelectedItem(5), -1);
}

// The double click is sent as a single message, so row 3 has one itemclick and one itemactivate.
// The disabled row 4 reports neither and does not take the selection from row 3.
TEST_F(Lists, ClicksReportItemClicksAndDoubleClicksActivate) {
    ClickRow(3);
    window.Mouse(WM_LBUTTONDBLCLK, 20, (list->GetItemAt(3)->GetPos().top + 5), MK_LBUTTON);
    list->GetItemAt(4)->SetEnabled(false);
    ClickRow(4);
    window.Mouse(WM_LBUTTONDBLCLK, 20, (list->GetItemAt(4)->GetPos().top + 5), MK_LBUTTON);
    EXPECT_EQ(window.notes.Only(L"itemclick"), (Strings{L"itemclick:row3:0:0"}));
    EXPECT_EQ(window.notes.Only(L"itemactivate"), (Strings{L"itemactivate:row3:0:0"}));
    EXPECT_EQ(FlaggedRows(), std::vector<int>{3});
}

// Rows 2 and 4 to 8 remain selectable. Home passes over rows 0 and 1 to reach 2, but End and Up do
// not look further when they meet a disabled row: End meets 9, Up from 4 meets 3, and both leave
// nothing selected.
TEST_F(Lists, KeysMoveTheSelection) {
    list->GetItemAt(0)->SetEnabled(false);
    list->GetItemAt(1)->SetVisible(false);
    list->GetItemAt(3)->SetEnabled(false);
    list->GetItemAt(9)->SetEnabled(false);
    struct Case {
        const char* name;
        int start;  // -1: nothing selected
        WORD key;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"home skips what cannot be selected", 5, VK_HOME, {2}},
        {"end on a disabled last item clears", 5, VK_END, {}},
        {"down", 5, VK_DOWN, {6}},
        {"up", 5, VK_UP, {4}},
        {"up from nothing does nothing", -1, VK_UP, {}},
        {"up onto a disabled item leaves nothing", 4, VK_UP, {}},
    };
    for (const Case& c : cases) {
        list->SelectItem(c.start);
        // The key goes to the focused control, so the list needs the focus before each one.
        list->SetFocus();
        window.Key(c.key);
        EXPECT_EQ(FlaggedRows(), c.selected) << c.name;
    }
    // Return activates the selected row. As the notes were not cleared, this also shows that none
    // of the keys above activated anything.
    list->SelectItem(4);
    window.Key(VK_RETURN);
    EXPECT_EQ(window.notes.Only(L"itemactivate"), (Strings{L"itemactivate:row4:0:0"}));
}

// Ctrl+A does nothing in a single selection. In a multiple one it takes every row except the
// disabled row 2, and going back to single selection empties it.
TEST_F(Lists, CtrlASelectsEverythingSelectableInAMultipleSelection) {
    list->GetItemAt(2)->SetEnabled(false);
    list->SetFocus();
    {
        HeldKeys held{VK_CONTROL};
        window.Key('A');
    }
    EXPECT_TRUE(FlaggedRows().empty());
    list->SetMultiSelect(true);
    {
        HeldKeys held{VK_CONTROL};
        window.Key('A');
    }
    EXPECT_EQ(FlaggedRows(), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9}));
    list->SetMultiSelect(false);
    EXPECT_TRUE(FlaggedRows().empty());
}

// Without scrollselect a notch scrolls by one row, the font height plus 8, and leaves the
// selection alone. With it, a notch down goes from row 0 past the disabled row 1 to row 2, and a
// notch up returns to 0.
TEST_F(Lists, TheWheelMovesTheSelectionOnlyWithScrollSelect) {
    list->SelectItem(0);
    list->GetItemAt(1)->SetEnabled(false);
    window.Wheel(50, 100, true);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(list->GetScrollPos().cy, window.Manager().GetDefaultFontInfo()->metrics.tmHeight + 8);
    list->SetAttribute(L"scrollselect", L"true");
    window.Wheel(50, 100, true);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    window.Wheel(50, 100, false);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    // A selection below the view scrolls into it.
    list->SelectItem(9);
    const RECT& row = list->GetItemAt(9)->GetPos();
    const RECT& body = list->GetBody()->GetPos();
    // The row is brought in only as far as needed, so its bottom edge meets the bottom of the
    // body.
    EXPECT_EQ(row.bottom, body.bottom);
}

TEST_F(Lists, TheSelectionFollowsItsItems) {
    list->SetMultiSelect(true);
    list->SelectItem(3);
    {
        // Ctrl has to be held for both calls, because SelectItemWithModifiers adds to the
        // selection only then. The last row added, 7, becomes the current one.
        HeldKeys held{VK_CONTROL};
        list->SelectItemWithModifiers(5);
        list->SelectItemWithModifiers(7);
    }
    ASSERT_EQ(list->GetSelection(), (std::vector<int>{3, 5, 7}));
    struct Case {
        const char* name;
        void (*change)(CListUI* list);
        std::vector<int> selection;
        int current;
    };
    // The cases run in turn on one list, each starting from the selection the one before it left,
    // so their order matters. Moving row 6 to 0 pushes row 3 down to 4 - 1 = 3 only because the
    // first removal had left it at 2.
    const Case cases[] = {
        {"insert before the selected rows", [](CListUI* l) { l->AddAt(Row(90), 4); }, {3, 6, 8}, 8},
        {"insert after them", [](CListUI* l) { l->AddAt(Row(91), 10); }, {3, 6, 8}, 8},
        {"remove a row before them", [](CListUI* l) { l->RemoveAt(0); }, {2, 5, 7}, 7},
        {"remove a selected row", [](CListUI* l) { l->RemoveAt(5); }, {2, 6}, 6},
        {"move a selected row up", [](CListUI* l) { l->SetItemIndex(l->GetItemAt(6), 0); }, {3, 0}, 0},
        {"move another row past them", [](CListUI* l) { l->SetItemIndex(l->GetItemAt(1), 5); }, {2, 0}, 0},
    };
    for (const Case& c : cases) {
        c.change(list);
        EXPECT_EQ(list->GetSelection(), c.selection) << c.name;
        EXPECT_EQ(list->GetCurrentIndex(), c.current) << c.name;
        // GetSelection keeps the order in which rows were selected, as in {3, 0}, while
        // FlaggedRows goes by index, so a sorted copy is compared.
        std::vector<int> sorted = c.selection;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(FlaggedRows(), sorted) << c.name;
    }
}

// The index stays 4 but now means another item, row5, so the change is reported although the
// number is the same.
TEST_F(Lists, RemovingTheCurrentRowSelectsTheOneThatTookItsPlace) {
    list->SelectItem(4);
    window.notes.seen.clear();
    list->RemoveAt(4);
    EXPECT_EQ(list->GetSelectedIndex(), 4);
    EXPECT_EQ(std::wstring(list->GetItemAt(4)->GetName().GetData()), L"row5");
    EXPECT_EQ(window.notes.Only(L"itemselect"), (Strings{L"itemselect:list:4:0"}));
    // When that row cannot be selected, the nearest one before it is.
    list->GetItemAt(5)->SetEnabled(false);
    list->SelectItem(8);
    list->GetItemAt(7)->SetEnabled(false);
    list->GetItemAt(6)->SetEnabled(false);
    // Nine rows are left and index 8 is the last, so nothing moves into its place. Going back, 7,
    // 6 and 5 are disabled, which leaves 4.
    list->Remove(list->GetItemAt(8));
    EXPECT_EQ(list->GetSelectedIndex(), 4);
    // Hiding the selected row empties the selection.
    list->GetItemAt(4)->SetVisible(false);
    // Unlike removal, hiding does not hand the selection on to a neighbour.
    EXPECT_EQ(list->GetSelectedCount(), 0);
}

TEST(ListAttributes, ExactNamesAndValuesAndTheItemLook) {
    CListUI list;
    // Names and values are matched by case: "True" does not switch multiselect on, and
    // "MultiSelect" is kept as a custom attribute instead of being applied.
    list.ApplyAttributeString(L"multiselect=\"True\" MultiSelect=\"true\" itemrselected=\"true\"");
    EXPECT_FALSE(list.IsMultiSelect());
    EXPECT_NE(list.GetCustomAttribute(L"MultiSelect"), nullptr);
    EXPECT_TRUE(list.GetListInfo()->rightClickSelects);
    list.ApplyAttributeString(L"itemalign=\"right\" itemvalign=\"bottom\" itemtextcolor=\"#FF112233\" "
                              L"itemselectedbkcolor=\"#FF445566\" itemshowrowline=\"true\" itemfont=\"2\" "
                              L"itemforeimage=\"fore\" itemtextpadding=\"1,2,3,4\" scrollselect=\"true\"");
    const Wui::UIListInfo& info = *list.GetListInfo();
    // Compared as a whole, so no flag of an earlier alignment may remain. DrawText honours
    // DT_BOTTOM only together with DT_SINGLELINE.
    EXPECT_EQ(info.textStyle, static_cast<UINT>(DT_RIGHT | DT_BOTTOM | DT_SINGLELINE));
    EXPECT_EQ(info.textColor, 0xFF112233u);
    EXPECT_EQ(info.selectedBackColor, 0xFF445566u);
    EXPECT_TRUE(info.showRowLine);
    EXPECT_EQ(info.font, 2);
    EXPECT_EQ(std::wstring(info.foreImage.GetData()), L"fore");
    EXPECT_EQ(info.textPadding.bottom, 4);
    EXPECT_TRUE(list.IsScrollSelect());
    // The cast matters with several base classes: each interface must come back as the address of
    // its own base part, which may differ from that of the list.
    EXPECT_EQ(list.GetInterfaceByName(L"ilist"), static_cast<Wui::IListUI*>(&list));
    EXPECT_EQ(list.GetInterfaceByName(L"IListOwner"), static_cast<Wui::IListOwnerUI*>(&list));
    EXPECT_EQ(list.GetListKind(), 0);
    EXPECT_EQ(list.GetInputFlags(), static_cast<UINT>(Wui::kInputTabStop));
}

}  // namespace
