// The list-ex list from a layout: its in-place edit and combo opened,
// committed and cancelled by posted mouse and key messages, the check boxes
// of the header and the rows keeping each other in step, links counted per
// column, and the list's place among the window's listeners.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/controls/UIListElements.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIScrollBar.h"
#include "framework/extra/UIListContainerHeaderItem.h"
#include "framework/extra/UIListEx.h"
#include "framework/extra/UIListTextExtElement.h"
#include "framework/extra/UIPageControl.h"
#include "tests/framework/extra/ExtraKit.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace {

using ExtraTest::ExtraWindow;
using Wui::CComboBoxUI;
using Wui::CListContainerHeaderItemUI;
using Wui::CListExUI;
using Wui::CListTextExtElementUI;
using Wui::CRichEditUI;
using Strings = std::vector<std::wstring>;

// Colours are written as 0xRRGGBB, the form the pixels read back are compared in, so one pixel
// from the middle of a box tells a ticked box from an empty one.
constexpr uint32_t kBoxInside = 0xFFFFFF;
constexpr uint32_t kTicked = 0x3B7DD8;
// SetUp looks up one control for each index below this, row0 to row6, so the layout must hold at
// least that many rows under those names.
constexpr int kRows = 7;
// Columns of the layout.
constexpr int kPick = 0;
// The order must match the header of the layout: the index picks an entry of
// GetListInfo()->columns, and it comes back in notes, as the 3 in listheaditemchecked:done:3:1.
constexpr int kTitle = 1;
constexpr int kFormat = 2;
constexpr int kDone = 3;

// The check-box images: a grey frame around white, or around blue.
bool WriteBoxImages() {
    // The inner function keeps its own copy of the colour, since it is called after the outer one
    // has returned. With 13 by 13 pixels the coordinates run from 0 to 12, so 0 and 12 are the
    // frame and the middle pixel (6, 6) has the inside colour.
    const auto box = [](uint32_t inside) {
        return [inside](int x, int y) -> uint32_t {
            return x == 0 || y == 0 || x == 12 || y == 12 ? 0x7A8A99u : inside;
        };
    };
    // An empty result counts as a failed write, and the second image is not tried once the first
    // has failed.
    return !ExtraTest::WriteGif(L"listex-box.gif", 13, 13, {{box(kBoxInside), 0}}).empty() &&
           !ExtraTest::WriteGif(L"listex-ticked.gif", 13, 13, {{box(kTicked), 0}}).empty();
}

// The right and bottom edges lie one past the last pixel. For a box from 6 to 19 the middle is 25
// / 2 = 12, which has six of the 13 pixels on either side.
POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// RECT has no comparison of its own. As text, two rectangles are compared by one EXPECT_EQ, and a
// failure prints both sets of edges.
std::wstring Edges(const RECT& rect) {
    return std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) + L"," + std::to_wstring(rect.right) + L"," +
           std::to_wstring(rect.bottom);
}

// Adds the formats to the combo of a cell, and remembers the cells.
struct FormatChoices : Wui::IListComboFillCallback {
    // The list calls this when it opens the combo for a cell. Noting the cell first lets a test
    // see how often, and for which cells, the list asked. The order of the items gives the indices
    // used below: 0 is PNG, 1 is JPG, 2 is GIF.
    void FillCombo(CComboBoxUI* combo, int row, int column) override {
        filled.emplace_back(row, column);
        for (const wchar_t* format : {L"PNG", L"JPG", L"GIF"}) {
            auto* item = new Wui::CListLabelElementUI();
            item->SetText(format);
            combo->Add(item);
        }
        // A selection made here falls while the list is still opening the combo, so it must not be
        // written into the cell. A negative value selects nothing.
        if (selectWhileFilling >= 0) combo->SelectItem(selectWhileFilling);
    }
    std::vector<std::pair<int, int>> filled;
    int selectWhileFilling = -1;
};

class ListEx : public ::testing::Test {
public:
    // A failed ASSERT ends SetUp, and googletest then skips the test body, so no test posts input
    // to a window that did not load.
    void SetUp() override {
        ASSERT_TRUE(WriteBoxImages());
        ASSERT_TRUE(window.Load(L"listex.xml")) << window.error;
        list = window.Get<CListExUI>(L"list");
        for (int i = 0; i < kRows; ++i) {
            rows[i] = window.Get<CListTextExtElementUI>((L"row" + std::to_wstring(i)).c_str());
            // The number in the title tells the rows apart when a test checks which cell was
            // opened or written. The formats all start as PNG, so any other text in that column is
            // a change.
            rows[i]->SetColumnText(kTitle, (L"截图 " + std::to_wstring(i)).c_str());
            rows[i]->SetColumnText(kFormat, L"PNG");
        }
        list->SetComboFillCallback(&choices);
        window.Repaint();
        // From here on a note carries its two parameters after the sender's name, as in
        // listitemchecked:row2:2:0; the expected strings below rely on that form.
        window.notes.withParams = true;
        window.notes.withFocus = true;
    }

    CListContainerHeaderItemUI* Header(const wchar_t* name) { return window.Get<CListContainerHeaderItemUI>(name); }
    // The column table of the list gives left and right, the row gives top and bottom. Both are
    // read at the time of the call, so the result follows a row that has scrolled; a rectangle
    // kept from before the scroll would not.
    RECT Cell(int row, int column) {
        const RECT& edges = list->GetListInfo()->columns[column];
        const RECT& pos = rows[row]->GetPos();
        return RECT{edges.left, pos.top, edges.right, pos.bottom};
    }
    // The cell less one pixel on each side, where its editor goes.
    RECT EditorRect(int row, int column) {
        RECT rect = Cell(row, column);
        InflateRect(&rect, -1, -1);
        return rect;
    }
    // The messages are posted, so they pass through the queue in the order of real input: the
    // pointer arrives, the button goes down, then up. Drain handles them before the caller looks
    // at the result. The point is in client coordinates of the target, which may also be the
    // combo's drop window.
    void PostClick(HWND target, POINT at) {
        const LPARAM point = MAKELPARAM(at.x, at.y);
        PostMessageW(target, WM_MOUSEMOVE, 0, point);
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageW(target, WM_LBUTTONUP, 0, point);
        window.Drain();
    }
    void PostClick(POINT at) { PostClick(window.Handle(), at); }
    void PostClickOn(int row, int column) { PostClick(Centre(Cell(row, column))); }
    void PostChars(const wchar_t* text) {
        for (const wchar_t* c = text; *c != 0; ++c) PostMessageW(window.Handle(), WM_CHAR, *c, 1);
        window.Drain();
    }
    void PostWheelOverList() {
        // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates, hence the
        // conversion. The turn is the signed high word of wParam: -120 is stored as the WORD
        // 0xFF88 and read back as -120, which scrolls the list down.
        const POINT at = window.ToScreen(Centre(Cell(2, kTitle)).x, Centre(Cell(2, kTitle)).y);
        PostMessageW(window.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                     MAKELPARAM(at.x, at.y));
        window.Drain();
    }
    // Both editors are found by the names the list gives them. The lookup yields null until the
    // list has made the editor, and afterwards the same control serves one cell after another.
    CRichEditUI* Edit() { return window.Get<CRichEditUI>(L"ListEx_Edit"); }
    CComboBoxUI* Combo() { return window.Get<CComboBoxUI>(L"ListEx_Combo"); }
    // The pair is (-1, -1) while no cell is being edited.
    std::pair<int, int> Editing() const { return {list->GetEditingRow(), list->GetEditingColumn()}; }
    std::wstring CellText(int row, int column) const { return rows[row]->GetText(column); }
    // The row notes come first and the header notes after them, whatever order they arrived in.
    // Comparing the whole result also shows that no further check note of either kind was sent.
    Strings Checks() const {
        Strings lines = window.notes.Only(L"listitemchecked");
        for (const std::wstring& line : window.notes.Only(L"listheaditemchecked")) lines.push_back(line);
        return lines;
    }

    ExtraWindow window{480, 300};
    CListExUI* list = nullptr;
    CListTextExtElementUI* rows[kRows] = {};
    FormatChoices choices;
};

TEST_F(ListEx, TheTagsMakeTheListExClassesAndTheHeaderNamesTheColumnAbilities) {
    EXPECT_STREQ(list->GetClassName(), L"XListUI");
    // The list has several base classes, and a cast to one of them can change the address. The
    // expected pointer is therefore cast to IListUI first, while the name List is compared with
    // the list pointer itself.
    EXPECT_EQ(list->GetInterfaceByName(L"listex"), static_cast<Wui::IListUI*>(list));
    EXPECT_EQ(list->GetInterfaceByName(L"List"), list);
    EXPECT_STREQ(rows[0]->GetClassName(), L"ListTextExElementUI");
    EXPECT_EQ(rows[0]->GetInterfaceByName(L"ListTextExElement"), rows[0]);
    EXPECT_STREQ(Header(L"pick")->GetClassName(), L"ListContainerHeaderItemUI");
    EXPECT_EQ(Header(L"pick")->GetInterfaceByName(L"listcontainerheaderitem"), Header(L"pick"));
    struct Case {
        int column;
        bool editable, comboable, checkable;
    };
    // The last two cases lie just outside the four columns, one past the end and one before the
    // start; the list must answer no for them.
    const Case cases[] = {
        {kPick, false, false, true},  {kTitle, true, false, false}, {kFormat, false, true, false},
        {kDone, false, false, true},  {4, false, false, false},     {-1, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list->IsColumnEditable(c.column), c.editable) << c.column;
        EXPECT_EQ(list->IsColumnComboable(c.column), c.comboable) << c.column;
        EXPECT_EQ(list->IsColumnCheckable(c.column), c.checkable) << c.column;
    }
    EXPECT_EQ(Edit(), nullptr) << "the editors come with their first use";
    EXPECT_EQ(Combo(), nullptr);
}

TEST_F(ListEx, AClickOnAnEditableCellOpensTheEditThereAndLeavingItWritesTheCell) {
    PostClickOn(1, kTitle);
    CRichEditUI* edit = Edit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsVisible());
    EXPECT_EQ(window.Manager().GetFocusControl(), edit);
    EXPECT_EQ(Edges(edit->GetPos()), Edges(EditorRect(1, kTitle)));
    EXPECT_STREQ(edit->GetText().GetData(), L"截图 1");
    EXPECT_EQ(Editing(), std::make_pair(1, kTitle));
    EXPECT_EQ(edit->GetBorderColor(), 0xFF3B7DD8u) << "the window's defaults for rich edits";

    PostChars(L"x");
    // Where the caret stands after opening is left open, so the test reads back the whole text
    // after typing and expects exactly that text in the cell later.
    const std::wstring typed = edit->GetText().GetData();
    EXPECT_NE(typed.find(L'x'), std::wstring::npos) << typed;
    // The click goes to a control outside the list, so it is the loss of the focus that makes the
    // list write the cell and put the edit away.
    PostClick(Centre(window.Find(L"elsewhere")->GetPos()));
    EXPECT_EQ(CellText(1, kTitle), typed);
    EXPECT_FALSE(edit->IsVisible());
    EXPECT_TRUE(IsRectEmpty(&edit->GetPos()));
    EXPECT_EQ(Editing(), std::make_pair(-1, -1));
    EXPECT_EQ(CellText(2, kTitle), L"截图 2") << "no other cell changed";
}

TEST_F(ListEx, ClickingAnotherEditableCellCommitsTheFirstAndOpensTheSecond) {
    PostClickOn(1, kTitle);
    PostChars(L"1");
    // This must be read before the next click: the same edit is used again and then holds the text
    // of row 3.
    const std::wstring first = Edit()->GetText().GetData();
    PostClickOn(3, kTitle);
    EXPECT_EQ(CellText(1, kTitle), first);
    EXPECT_EQ(Editing(), std::make_pair(3, kTitle));
    EXPECT_STREQ(Edit()->GetText().GetData(), L"截图 3");
    EXPECT_EQ(Edges(Edit()->GetPos()), Edges(EditorRect(3, kTitle)));
}

TEST_F(ListEx, OpeningTheEditOnAnotherCellFirstWritesWhatWasTyped) {
    PostClickOn(1, kTitle);
    PostChars(L"q");
    const std::wstring typed = Edit()->GetText().GetData();
    RECT cell = EditorRect(4, kTitle);
    // ShowCellEditor takes a rectangle relative to the corner of the list, while EditorRect gives
    // window coordinates. With a list at (10, 20), a cell starting at (110, 70) becomes (100, 50).
    OffsetRect(&cell, -list->GetPos().left, -list->GetPos().top);
    // No click comes between the two cells here, so the call itself has to write the text of row 1
    // before it loads that of row 4.
    list->ShowCellEditor(4, kTitle, cell, rows[4]->GetText(kTitle));
    EXPECT_EQ(CellText(1, kTitle), typed);
    EXPECT_EQ(Editing(), std::make_pair(4, kTitle));
    EXPECT_EQ(window.Manager().GetFocusControl(), Edit());
    EXPECT_STREQ(Edit()->GetText().GetData(), L"截图 4");
}

TEST_F(ListEx, HidingTheEditByScrollingStillWritesItsTextIntoTheCellItWasOpenedOn) {
    PostClickOn(1, kTitle);
    PostChars(L"z");
    const std::wstring typed = Edit()->GetText().GetData();
    PostWheelOverList();
    EXPECT_GT(list->GetScrollPos().cy, 0) << "the list scrolled";
    EXPECT_FALSE(Edit()->IsVisible());
    EXPECT_EQ(CellText(1, kTitle), typed);
    EXPECT_EQ(Editing(), std::make_pair(-1, -1));
}

TEST_F(ListEx, TheComboOpensFilledForItsCellAndAChoiceWritesTheCell) {
    PostClickOn(2, kFormat);
    CComboBoxUI* combo = Combo();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->IsVisible());
    EXPECT_EQ(Edges(combo->GetPos()), Edges(EditorRect(2, kFormat)));
    EXPECT_STREQ(combo->GetText().GetData(), L"PNG");
    ASSERT_EQ(combo->GetCount(), 3);
    // One entry means that a single opening asked for the choices once, and for the cell that was
    // clicked.
    EXPECT_EQ(choices.filled, (std::vector<std::pair<int, int>>{{2, kFormat}}));
    EXPECT_EQ(Editing(), std::make_pair(2, kFormat));
    EXPECT_EQ(combo->GetBorderColor(), 0xFF3B7DD8u) << "the window's defaults for combos";

    PostClick(Centre(combo->GetPos()));
    ASSERT_NE(combo->GetDropWindow(), nullptr);
    Wui::CComboWnd* drop = combo->GetDropWindow();
    // The drop window is painted at once, before the position of an item is read for the click
    // that follows.
    drop->GetManager().InvalidateWindow();
    UpdateWindow(drop->GetHWND());
    // The item's position is in coordinates of the drop window, so the click is posted to that
    // window and not to the one with the list.
    PostClick(drop->GetHWND(), Centre(combo->GetItemAt(2)->GetPos()));
    // The drop window goes away through messages, so the test keeps handling them until the combo
    // no longer has one.
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return combo->GetDropWindow() == nullptr; }));
    EXPECT_EQ(CellText(2, kFormat), L"GIF");
    EXPECT_FALSE(combo->IsVisible());
    EXPECT_EQ(Editing(), std::make_pair(-1, -1));
    EXPECT_EQ(window.notes.Only(L"itemselect").back(), L"itemselect:ListEx_Combo:2:-1");

    // Reopened for another cell, it starts again from that cell's choices.
    PostClickOn(4, kFormat);
    // A count of 3 and not 6 shows that the items of the earlier cell were removed before the
    // choices were added again. The selection of item 2 is gone as well.
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetSelectedIndex(), -1);
    EXPECT_EQ(choices.filled.back(), std::make_pair(4, kFormat));
}

TEST_F(ListEx, AComboHiddenByAScrollOrAnotherClickIsCancelled) {
    // A choice made while the cell's choices are filled in is no user's.
    choices.selectWhileFilling = 1;
    PostClickOn(3, kFormat);
    ASSERT_NE(Combo(), nullptr);
    EXPECT_STREQ(Combo()->GetText().GetData(), L"JPG");
    EXPECT_EQ(CellText(3, kFormat), L"PNG");

    struct Case {
        const char* how;
        // The lambdas capture nothing and so convert to a plain function pointer; the fixture
        // reaches them as the argument.
        void (*cancel)(ListEx&);
        bool scrolls;
    };
    // The order counts: the wheel turn moves the list down from the top, and only then has the up
    // arrow something to scroll back. The last case cancels without scrolling.
    const Case cases[] = {
        {"a wheel turn over the list", [](ListEx& t) { t.PostWheelOverList(); }, true},
        {"a press on the scroll bar's up arrow",
         [](ListEx& t) { t.PostClick(Centre(t.list->GetVerticalScrollBar()->GetButton1Rect())); }, true},
        {"a click on a cell without an editor", [](ListEx& t) { t.PostClickOn(1, kPick); }, false},
    };
    for (const Case& c : cases) {
        PostClickOn(3, kFormat);
        ASSERT_TRUE(Combo()->IsVisible()) << c.how;
        const int scrolled = list->GetScrollPos().cy;
        c.cancel(*this);
        EXPECT_EQ(list->GetScrollPos().cy != scrolled, c.scrolls) << c.how;
        EXPECT_FALSE(Combo()->IsVisible()) << c.how;
        // After a cancel the list must have let go of the cell. If it still held row 3, selecting
        // item 2 would write GIF over PNG.
        Combo()->SelectItem(2);  // the application's doing, after the cancel
        EXPECT_EQ(CellText(3, kFormat), L"PNG") << c.how;
    }
}

TEST_F(ListEx, TheEditAndTheComboTakeTurns) {
    PostClickOn(1, kFormat);
    PostClickOn(1, kTitle);
    EXPECT_TRUE(Edit()->IsVisible());
    EXPECT_FALSE(Combo()->IsVisible());
    // The editor that is put away also loses its place, so it cannot cover the cell it was opened
    // on.
    EXPECT_TRUE(IsRectEmpty(&Combo()->GetPos()));
    PostClickOn(1, kFormat);
    EXPECT_FALSE(Edit()->IsVisible());
    EXPECT_TRUE(Combo()->IsVisible());
    EXPECT_EQ(Editing(), std::make_pair(1, kFormat));
}

TEST_F(ListEx, TheHeaderBoxTicksAndClearsItsColumnInEveryRow) {
    CListContainerHeaderItemUI* done = Header(L"done");
    PostClick(Centre(done->GetCheckBoxRect()));
    EXPECT_TRUE(done->IsChecked());
    for (int i = 0; i < kRows; ++i) {
        EXPECT_TRUE(rows[i]->IsChecked(kDone)) << i;
        EXPECT_FALSE(rows[i]->IsChecked(kPick)) << i << ": another column";
    }
    // Seven rows were ticked along with the header, yet the header's note is the only one: rows
    // changed through the header send no listitemchecked. The 3 is the column and the 1 the new
    // state.
    EXPECT_EQ(Checks(), (Strings{L"listheaditemchecked:done:3:1"}));
    PostClick(Centre(done->GetCheckBoxRect()));
    for (int i = 0; i < kRows; ++i) EXPECT_FALSE(rows[i]->IsChecked(kDone)) << i;

    // A press beside the box (and the drag strip) is a header click.
    window.notes.seen.clear();
    PostClick(Centre(Header(L"title")->GetPos()));
    EXPECT_EQ(window.notes.Only(L"listheaderclick"), (Strings{L"listheaderclick:title:0:0"}));
}

TEST_F(ListEx, EachRowBoxTogglesOnceAndTheHeaderBoxFollowsItsColumn) {
    PostClick(Centre(Header(L"pick")->GetCheckBoxRect()));
    window.notes.seen.clear();
    struct Step {
        int row, column;
        bool rowChecked, pickHeader, doneHeader;
        const wchar_t* note;
    };
    // With the pick column ticked in all seven rows, the first click leaves six and clears the
    // header, and the second makes it seven and ticks it again. The third ticks one row of the
    // done column, too few for its header. Its wParam is 3 * 65536 + 4 = 196612.
    const Step steps[] = {
        {2, kPick, false, false, false, L"listitemchecked:row2:2:0"},
        {2, kPick, true, true, false, L"listitemchecked:row2:2:1"},
        // wParam: the row in the low word, the column in the high word.
        {4, kDone, true, true, false, L"listitemchecked:row4:196612:1"},
    };
    for (const Step& s : steps) {
        window.notes.seen.clear();
        PostClick(Centre(rows[s.row]->GetCheckBoxRect(s.column)));
        EXPECT_EQ(rows[s.row]->IsChecked(s.column), s.rowChecked) << s.note;
        EXPECT_EQ(Header(L"pick")->IsChecked(), s.pickHeader) << s.note;
        EXPECT_EQ(Header(L"done")->IsChecked(), s.doneHeader) << s.note;
        // A single row note is expected even where the header's box changed as well: a header that
        // follows its rows sends no note of its own.
        EXPECT_EQ(Checks(), (Strings{s.note}));
    }
    EXPECT_TRUE(rows[4]->IsChecked(kPick)) << "the other box of the row stayed";
    // Row 4 is ticked from the last step, so the others complete the column. The first click below
    // then unticks row 4 and the second ticks it again as the last one of seven.
    for (int i = 0; i < kRows; ++i) {
        if (i != 4) rows[i]->SetChecked(kDone, true);
    }
    window.notes.seen.clear();
    PostClick(Centre(rows[4]->GetCheckBoxRect(kDone)));
    PostClick(Centre(rows[4]->GetCheckBoxRect(kDone)));
    EXPECT_TRUE(Header(L"done")->IsChecked()) << "the last unticked row ticked the header";
}

TEST_F(ListEx, EveryCheckableColumnShowsItsOwnBox) {
    rows[1]->SetChecked(kDone, true);
    window.Repaint();
    const POINT done = Centre(rows[1]->GetCheckBoxRect(kDone));
    const POINT pick = Centre(rows[1]->GetCheckBoxRect(kPick));
    EXPECT_EQ(window.Rgb(done.x, done.y), kTicked);
    EXPECT_EQ(window.Rgb(pick.x, pick.y), kBoxInside);
    const RECT doneCell = Cell(1, kDone);
    // The box starts 6 pixels into its cell and is as wide as its image: in a cell starting at 300
    // it runs from 306 to 319.
    EXPECT_EQ(rows[1]->GetCheckBoxRect(kDone).left, doneCell.left + 6);
    EXPECT_EQ(rows[1]->GetCheckBoxRect(kDone).right, doneCell.left + 6 + 13);
}

TEST_F(ListEx, LinksAreCountedPerColumnUpToTheTablesSize) {
    list->SetAttribute(L"itemshowhtml", L"true");
    // Three links in each of four columns make twelve, more than a row records. Counted from the
    // left, pick has 0 to 2, title 3 to 5 and format starts at 6, which are the numbers expected
    // in the notes; the first of done would be 9.
    const wchar_t* three = L"<a a>aa</a> <a b>bb</a> <a c>cc</a>";
    for (int column : {kPick, kTitle, kFormat, kDone}) rows[0]->SetColumnText(column, three);
    window.Repaint();
    EXPECT_EQ(rows[0]->GetLinkCount(), Wui::CListTextElementUI::kMaxLinks);
    struct Case {
        int column;
        int indent;  // where the text starts in its cell
        const wchar_t* note;
    };
    const Case cases[] = {
        {kTitle, 4, L"link:row0:3:0"},
        {kFormat, 4, L"link:row0:6:0"},
        {kDone, 4 + 13, nullptr},  // past the eighth link
    };
    for (const Case& c : cases) {
        window.notes.seen.clear();
        const RECT cell = Cell(0, c.column);
        // Three pixels past the start of the text lie within the first link of the cell. In the
        // done column the text begins 13 pixels further right, behind the check box.
        PostClick(POINT{cell.left + c.indent + 3, (cell.top + cell.bottom) / 2});
        EXPECT_EQ(window.notes.Only(L"link"), c.note != nullptr ? Strings{c.note} : Strings{}) << c.column;
    }
}

TEST_F(ListEx, SetColumnTextKeepsToTheListsColumns) {
    struct Case {
        int column;
        bool written;
    };
    const Case cases[] = {{-1, false}, {kPick, true}, {kDone, true}, {4, false}};
    for (const Case& c : cases) {
        rows[5]->SetColumnText(c.column, L"new");
        EXPECT_EQ(CellText(5, c.column) == L"new", c.written) << c.column;
    }
    CListTextExtElementUI alone;
    alone.SetColumnText(0, L"new");
    EXPECT_STREQ(alone.GetText(0), L"") << "a row without a list has no columns";
}

TEST_F(ListEx, TheListListensFromItsInitialisationUntilItGoes) {
    Wui::CPaintManagerUI& manager = window.Manager();
    Wui::INotifyUI* listener = list;
    // AddNotifier answers false for a listener it already has, so the refusal proves the
    // registration without changing it.
    EXPECT_FALSE(manager.AddNotifier(listener)) << "listening already";
    auto* parent = static_cast<Wui::CContainerUI*>(list->GetParent());
    ASSERT_TRUE(parent->Remove(list));
    // The removed list may be deleted later by a message, so the queue is emptied first. After
    // this the fixture's list pointer must not be used; RemoveNotifier is given just the old
    // address to look for.
    window.Drain();
    EXPECT_FALSE(manager.RemoveNotifier(listener)) << "the deleted list left the listeners";
}

TEST_F(ListEx, Screenshot) {
    PostClick(Centre(Header(L"pick")->GetCheckBoxRect()));
    PostClick(Centre(rows[3]->GetCheckBoxRect(kPick)));
    PostClick(Centre(rows[1]->GetCheckBoxRect(kDone)));
    rows[2]->SetColumnText(kFormat, L"GIF");
    auto* pager = window.Get<Wui::CPageControlUI>(L"pager");
    pager->GoToPage(3, false);
    // The edit is opened last, because any of the clicks above would take the focus from it and
    // close it before the picture is taken.
    PostClickOn(1, kTitle);
    PostChars(L" 已改");
    window.Repaint();
    ASSERT_TRUE(Edit()->IsVisible());
    EXPECT_TRUE(QelixTest::SaveWindowPng(window.Handle(), QelixTest::ArtifactPath(L"listex-pager.png")));

    // The picture shows each box as the clicks left it, the open edit with
    // what was typed, the changed cell, and the pager on its page.
    const QelixTest::Picture shown = QelixTest::ClientPicture(window.Handle());
    const auto box = [](const RECT& rect) { return Centre(rect); };
    const auto pageButton = [&](const wchar_t* text) {
        for (int i = 0; i < pager->GetButtonCount(); ++i) {
            Wui::COptionUI* button = pager->GetPageButton(i);
            if (button->GetText().Equals(text)) return static_cast<RECT>(button->GetPos());
        }
        // A lambda that returns a value cannot use ASSERT, which needs a void function, so a
        // missing button is recorded as a failure and an empty rectangle lets the test go on.
        ADD_FAILURE() << "no page button " << text;
        return RECT{};
    };
    struct Spot {
        std::string what;
        POINT point;
        uint32_t rgb;
    };
    // The points lie where one colour is certain: the middle of a box, or a few pixels in from an
    // edge, past the border and clear of the text. Row 1 is the selected one through the click
    // that opened its edit.
    std::vector<Spot> spots = {
        {"the header's pick box, cleared by row 3", box(Header(L"pick")->GetCheckBoxRect()), kBoxInside},
        {"the header's done box", box(Header(L"done")->GetCheckBoxRect()), kBoxInside},
        {"row 1's done box", box(rows[1]->GetCheckBoxRect(kDone)), kTicked},
        {"row 0's done box", box(rows[0]->GetCheckBoxRect(kDone)), kBoxInside},
        {"the selected row", {Cell(1, kFormat).right - 4, Cell(1, kFormat).top + 3}, 0xDCE8F7},
        {"the edit's frame", {EditorRect(1, kTitle).left, Centre(EditorRect(1, kTitle)).y}, 0x3B7DD8},
        {"page 3, the current one", {pageButton(L"3").left + 3, pageButton(L"3").top + 3}, 0x3B7DD8},
        {"page 2", {pageButton(L"2").left + 3, pageButton(L"2").top + 3}, 0xFFFFFF},
    };
    for (int row = 0; row < 6; ++row) {
        spots.push_back({"row " + std::to_string(row) + "'s pick box", box(rows[row]->GetCheckBoxRect(kPick)),
                         row == 3 ? kBoxInside : kTicked});
    }
    for (const Spot& spot : spots) EXPECT_EQ(shown.Rgb(spot.point.x, spot.point.y), spot.rgb) << spot.what;

    // A pixel is dark when red, green and blue are all below 0x80. The frame colour 0x3B7DD8 does
    // not count, as its blue is 0xD8, and neither do the white and the light selection colour.
    const auto dark = [](uint32_t rgb) {
        return (rgb >> 16 & 0xFF) < 0x80 && (rgb >> 8 & 0xFF) < 0x80 && (rgb & 0xFF) < 0x80;
    };
    RECT typed = EditorRect(1, kTitle);
    // Another two pixels come off on each side to keep the frame of the edit out of the count.
    InflateRect(&typed, -2, -2);
    EXPECT_GT(shown.Count(typed, dark), 20) << "the typed text";
    // "GIF" is drawn where "PNG" was: the two cells' pixels differ.
    const RECT changed = Cell(2, kFormat), unchanged = Cell(0, kFormat);
    int differing = 0;
    for (int y = 0; y < changed.bottom - changed.top; ++y) {
        for (int x = 0; x < changed.right - changed.left; ++x) {
            // Both cells are in the same column, so equal offsets from their corners compare the
            // same place of the text. The comparison gives 0 or 1, which adds up to the number of
            // differing pixels.
            differing += shown.Rgb(changed.left + x, changed.top + y) != shown.Rgb(unchanged.left + x, unchanged.top + y);
        }
    }
    EXPECT_GT(differing, 20) << "the changed format";
    EXPECT_GT(shown.Count(changed, dark), 20) << "the changed format's text";
}

}  // namespace
