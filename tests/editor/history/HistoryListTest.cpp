// The history list control in a window: the click rules of its selection
// (Ctrl toggles, Shift takes a range, a press and release must meet on one
// card), its notifications, card geometry at 100 % and 150 %, wheel
// scrolling, thumbnails and the texts of a card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/HistoryListUI.h"
#include "editor/HistorySelection.h"
#include "tests/editor/history/HistoryKit.h"
#include "tests/support/ManagedWindow.h"
#include "tests/support/TestWindow.h"

namespace {

using QelixTest::ManagedWindow;

// Rows of a selection after clicks given as (row, ctrl, shift).
struct Click {
    int row;
    bool ctrl;
    bool shift;
};

// Each case replays its clicks on a new HistorySelection, with no window involved, and then
// compares all three parts of the state. Rows, current row and anchor are checked apart because
// they can disagree after a single click.
TEST(HistorySelection, ClicksFollowTheCtrlAndShiftRules) {
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        std::set<int> rows;
        // The row clicked last, even when that click took the row out of the selection.
        int current;
        // The fixed end of the next Shift range. A plain or Ctrl click moves it; a Shift click
        // sets it only when there is none yet.
        int anchor;
    };
    // Traced: after 3 and Ctrl 5 the rows are {3, 5}; Ctrl 3 leaves {5}, yet current and anchor
    // are both 3, so the current row need not be selected. After 2 and Shift 5 the rows are 2 to
    // 5; Shift 0 then replaces them with 0 to 2, because the range starts again from anchor 2 and
    // drops 3 to 5.
    const Case cases[] = {
        {"plain click", {{3, false, false}}, {3}, 3, 3},
        {"plain click replaces", {{3, false, false}, {5, false, false}}, {5}, 5, 5},
        {"ctrl adds", {{3, false, false}, {5, true, false}}, {3, 5}, 5, 5},
        {"ctrl on a selected row removes it but makes it current", {{3, false, false}, {5, true, false}, {3, true, false}},
         {5}, 3, 3},
        {"shift without anchor selects the row alone", {{4, false, true}}, {4}, 4, 4},
        {"shift takes the range from the anchor", {{4, false, true}, {1, false, true}}, {1, 2, 3, 4}, 1, 4},
        {"a second shift keeps the anchor", {{2, false, false}, {5, false, true}, {0, false, true}}, {0, 1, 2}, 0, 2},
        {"ctrl moves the anchor", {{2, false, false}, {6, true, false}, {4, false, true}}, {4, 5, 6}, 4, 6},
        {"ctrl wins over shift", {{2, false, false}, {4, true, true}}, {2, 4}, 4, 4},
    };
    for (const Case& c : cases) {
        HistorySelection selection;
        for (const Click& click : c.clicks) selection.Click(click.row, click.ctrl, click.shift);
        EXPECT_EQ(selection.rows, c.rows) << c.name;
        EXPECT_EQ(selection.current, c.current) << c.name;
        EXPECT_EQ(selection.anchor, c.anchor) << c.name;
    }
}

// Entries are built in memory and nothing is written to disk. The row number is part of both path
// and name, so a test can tell from either which row it got.
std::vector<HistoryEntry> MakeEntries(int count) {
    std::vector<HistoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        HistoryEntry entry;
        entry.path = L"C:\\nowhere\\shot" + std::to_wstring(i) + L".png";
        entry.name = L"shot" + std::to_wstring(i) + L".png";
        entry.size = 1536;
        entries.push_back(entry);
    }
    return entries;
}

// The fixture is its own listener: it registers with the window's manager and gathers the list's
// notifications in order, so a test can compare which came, how many and in what sequence.
class HistoryListTest : public testing::Test, public Wui::INotifyUI {
protected:
    void SetUp() override {
        QelixTest::ParkCursor();
        window_ = std::make_unique<ManagedWindow>(500, 700);
        list_ = new CHistoryListUI();
        list_->SetName(L"history_list");
        window_->Manager().AddNotifier(this);
        window_->Show(list_);
        // Ten rows, 0 to 9. At 100 % the centre of row 5, the lowest row clicked here, is at 5 *
        // 120 + 56 = 656 and so still inside the 700 pixels asked for above; clicks further down
        // would need scrolling first.
        list_->SetItems(MakeEntries(10));
    }

    void Notify(Wui::UINotifyRecord& record) override {
        // Only the list's own notifications, not the window's.
        const std::wstring type = record.type.GetData();
        // Only the first seven characters are compared, so "historyitemopen" passes. A type
        // shorter than that is compared as it is and simply does not match.
        if (type.compare(0, 7, L"history") == 0) notices_.push_back(type);
    }

    // For row 1 at 100 %, with the card at (0, 120, 492, 232), this gives (246, 176).
    POINT CardCentre(int row) const {
        const RECT card = list_->GetCardRect(row);
        return POINT{(card.left + card.right) / 2, (card.top + card.bottom) / 2};
    }
    void Press(POINT point, WPARAM keys = 0) { window_->SendMouse(WM_LBUTTONDOWN, point.x, point.y, MK_LBUTTON | keys); }
    void Release(POINT point) { window_->SendMouse(WM_LBUTTONUP, point.x, point.y); }
    void ClickRow(int row, bool ctrl = false, bool shift = false) {
        // The modifiers travel as key flags of the press alone and the release carries none, so
        // Ctrl and Shift have to be taken from the press.
        Press(CardCentre(row), (ctrl ? MK_CONTROL : 0) | (shift ? MK_SHIFT : 0));
        Release(CardCentre(row));
    }
    // Rows are asked for from 0 upwards, so the result is ascending whatever the order of the
    // clicks.
    std::vector<int> Selected() const {
        std::vector<int> rows;
        for (int row = 0; row < list_->GetItemCount(); ++row) {
            if (list_->IsSelected(row)) rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<ManagedWindow> window_;
    CHistoryListUI* list_ = nullptr;
    std::vector<std::wstring> notices_;
};

TEST_F(HistoryListTest, ClicksWithModifiersSelectAndReport) {
    ClickRow(1);
    ClickRow(2, true);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    // The Ctrl click moved the anchor to row 2, so the range is 0 to 2. From an anchor left at row
    // 1 it would be 0 to 1 and row 2 would drop out.
    ClickRow(0, false, true);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list_->GetCurrentRow(), 0);
    EXPECT_EQ(notices_, std::vector<std::wstring>(3, L"historyselectionchanged"));
    // Paths come in row order, although the rows were clicked in the order 1, 2, 0.
    EXPECT_EQ(list_->GetSelectedPaths(),
              (std::vector<std::wstring>{L"C:\\nowhere\\shot0.png", L"C:\\nowhere\\shot1.png", L"C:\\nowhere\\shot2.png"}));
}

TEST_F(HistoryListTest, APressAndReleaseThatDoNotMeetSelectNothing) {
    Press(CardCentre(0));
    Release(CardCentre(1));
    POINT start = CardCentre(2);
    Press(start);
    // The pointer wanders seven pixels with the button down and the release is back at the
    // starting point, so only the movement in between can keep this from being a click.
    window_->SendMouse(WM_MOUSEMOVE, start.x + 7, start.y, MK_LBUTTON);
    Release(start);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(notices_.empty());
}

TEST_F(HistoryListTest, AClickInTheGapClearsOnlyWhatIsSelected) {
    // A card is 112 high in a pitch of 120 at 100 %, which leaves 8 pixels between cards; two
    // below the bottom edge lies in that gap.
    const POINT gap{CardCentre(0).x, list_->GetCardRect(0).bottom + 2};
    ASSERT_EQ(list_->HitTest(gap), -1);
    Press(gap);
    Release(gap);
    // With nothing selected a click in the gap changes nothing, so no change is reported.
    EXPECT_TRUE(notices_.empty());
    ClickRow(3);
    Press(gap);
    Release(gap);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(list_->GetCurrentItem(), nullptr);
    // One notice for selecting row 3 and one for clearing it; the first click in the gap adds
    // none.
    EXPECT_EQ(notices_, std::vector<std::wstring>(2, L"historyselectionchanged"));
}

TEST_F(HistoryListTest, RightClicksKeepAMultipleSelectionOrSelectAlone) {
    ClickRow(1);
    ClickRow(3, false, true);
    notices_.clear();
    // The press alone must bring the menu notice, as no release is sent.
    window_->SendMouse(WM_RBUTTONDOWN, CardCentre(2).x, CardCentre(2).y, MK_RBUTTON);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    // Row 2 belongs to the selection, so all three rows stay and only the current row moves. That
    // is no change of selection, hence the single notice below.
    EXPECT_EQ(list_->GetCurrentRow(), 2);
    EXPECT_EQ(notices_, std::vector<std::wstring>{L"historyitemmenu"});
    notices_.clear();
    window_->SendMouse(WM_RBUTTONDOWN, CardCentre(5).x, CardCentre(5).y, MK_RBUTTON);
    EXPECT_EQ(Selected(), std::vector<int>{5});
    // The order counts: whoever opens the menu on the second notice must already find row 5 as the
    // selection.
    EXPECT_EQ(notices_, (std::vector<std::wstring>{L"historyselectionchanged", L"historyitemmenu"}));
}

TEST_F(HistoryListTest, ADoubleClickSelectsAloneAndOpens) {
    ClickRow(1);
    ClickRow(2, true);
    notices_.clear();
    // The double click is sent without the clicks that normally come before it, so its own
    // handling has to replace {1, 2} by {4} and announce that before the opening.
    window_->SendMouse(WM_LBUTTONDBLCLK, CardCentre(4).x, CardCentre(4).y, MK_LBUTTON);
    EXPECT_EQ(Selected(), std::vector<int>{4});
    EXPECT_EQ(list_->GetCurrentItem()->name, L"shot4.png");
    EXPECT_EQ(notices_, (std::vector<std::wstring>{L"historyselectionchanged", L"historyitemopen"}));
}

TEST_F(HistoryListTest, CardsScaleWithTheWindowsDpi) {
    struct Case {
        int dpi;
        RECT card1;  // the second card
        // The box is centred in the card's height: (112 - 78) / 2 = 17 below the top at 100 %, and
        // (168 - 117) / 2 = 25 in whole pixels at 150 %.
        RECT box1;
        // The rows at full pitch, less the view height of 400 and the gap after the last card:
        // 1200 - 400 - 8 = 792 and 1800 - 400 - 12 = 1388.
        int maxOffset;
    };
    // At 100 %: pitch 120, cards 112 high, 8 px for the scroll indicator.
    // At 150 %: pitch 168 + 12 = 180, cards 168 high, 9 + 3 px beside them.
    const Case cases[] = {
        {96, {0, 120, 492, 232}, {14, 137, 118, 215}, 10 * 120 - 400 - 8},
        {144, {0, 180, 488, 348}, {21, 205, 177, 322}, 10 * 180 - 400 - 12},
    };
    for (const Case& c : cases) {
        window_->Manager().SetDpi(c.dpi);
        list_->SetPos(RECT{0, 0, 500, 400});
        const RECT card = list_->GetCardRect(1);
        const RECT box = list_->GetThumbnailBox(1);
        EXPECT_TRUE(EqualRect(&card, &c.card1)) << c.dpi << ": " << card.left << "," << card.top << "," << card.right
                                               << "," << card.bottom;
        EXPECT_TRUE(EqualRect(&box, &c.box1)) << c.dpi << ": " << box.left << "," << box.top << "," << box.right << ","
                                             << box.bottom;
        EXPECT_EQ(list_->GetMaxScrollOffset(), c.maxOffset) << c.dpi;
        // The bottom edge does not belong to the card, as usual for a RECT: at 100 % y = 231 hits
        // row 1 and y = 232 falls in the gap.
        EXPECT_EQ(list_->HitTest(POINT{5, c.card1.bottom - 1}), 1) << c.dpi;
        EXPECT_EQ(list_->HitTest(POINT{5, c.card1.bottom}), -1) << c.dpi;
    }
}

TEST_F(HistoryListTest, TheWheelScrollsInProportionToItsDeltaAndStopsAtTheEnd) {
    const POINT centre = CardCentre(0);
    auto wheel = [&](int delta) {
        // The delta sits in the high word. The cast keeps the bits of a negative value, which is
        // read back as a signed number.
        window_->SendMouseAtScreen(WM_MOUSEWHEEL, centre.x, centre.y, MAKEWPARAM(0, static_cast<WORD>(delta)));
    };
    wheel(-120);
    EXPECT_EQ(list_->GetScrollOffset(), 64);
    // A notch of 120 moves 64 pixels, so 40 is worth 21.33. Three of them reach 128 only if the
    // fraction is carried over; steps of 21 would end at 127.
    for (int i = 0; i < 3; ++i) wheel(-40);  // a fine wheel: three thirds of a notch
    EXPECT_EQ(list_->GetScrollOffset(), 128);
    wheel(-30);
    EXPECT_EQ(list_->GetScrollOffset(), 144);
    for (int i = 0; i < 50; ++i) wheel(-120);
    EXPECT_EQ(list_->GetScrollOffset(), list_->GetMaxScrollOffset());
    // The fifty notches above asked for far more than there was left. One notch back must move 64
    // pixels at once, so the excess may not have been stored up.
    wheel(120);
    EXPECT_EQ(list_->GetScrollOffset(), list_->GetMaxScrollOffset() - 64);
    // A taller window pulls the offset back.
    list_->SetPos(RECT{0, 0, 500, 1300});
    // At 100 % ten cards need 10 * 120 - 8 = 1192 pixels, less than 1300, so there is nothing left
    // to scroll.
    EXPECT_EQ(list_->GetScrollOffset(), 0);
}

TEST_F(HistoryListTest, ThumbnailsArriveOffTheWindowsThreadAndFailuresAreNotRetried) {
    const std::wstring folder = HistoryTest::FreshFolder(L"list");
    std::vector<HistoryEntry> entries = MakeEntries(2);
    entries[0].path = HistoryTest::WriteImage(folder + L"\\wide.png", 400, 100);
    entries[1].path = folder + L"\\missing.png";
    list_->SetItems(entries);
    InvalidateRect(window_->Handle(), nullptr, FALSE);
    UpdateWindow(window_->Handle());
    ASSERT_TRUE(QelixTest::PumpUntil([&] { return !list_->IsLoadingThumbnails(); }));
    // The wide picture fills the box's width; the box keeps its grey around it.
    const RECT box = list_->GetThumbnailBox(0);
    // Nothing is invalidated here, so this paints only what is still waiting to be repainted; the
    // picture must have asked for its own repaint on arrival.
    UpdateWindow(window_->Handle());
    HDC dc = GetDC(window_->Handle());
    const COLORREF middle = GetPixel(dc, (box.left + box.right) / 2 + 20, (box.top + box.bottom) / 2);
    // In a box of 104 by 78 the 400 by 100 picture becomes 104 by 26, which leaves about 26 pixels
    // of grey above it. Four below the top is well inside that margin.
    const COLORREF above = GetPixel(dc, (box.left + box.right) / 2, box.top + 4);
    const RECT missing = list_->GetThumbnailBox(1);
    const COLORREF empty = GetPixel(dc, (missing.left + missing.right) / 2, (missing.top + missing.bottom) / 2);
    ReleaseDC(window_->Handle(), dc);
    EXPECT_EQ(middle, RGB(0x30, 0x60, 0xC0));
    EXPECT_EQ(above, RGB(0xF1, 0xF3, 0xF6));
    EXPECT_EQ(empty, RGB(0xF1, 0xF3, 0xF6));
    InvalidateRect(window_->Handle(), nullptr, FALSE);
    UpdateWindow(window_->Handle());
    // Asked straight after the paint and before messages are pumped, so a load started again by
    // that paint would still be running.
    EXPECT_FALSE(list_->IsLoadingThumbnails());  // the failed file is not asked for again
}

TEST(HistoryListTexts, SizesAndTimes) {
    struct Case {
        uint64_t bytes;
        const wchar_t* text;
    };
    // The unit is chosen from the bytes before rounding: 1048575 is one short of a megabyte and
    // becomes 1024.0 KB. Megabytes are the largest unit, so 5 << 30 bytes give 5120.0 MB; that
    // shift needs the 64-bit type.
    const Case cases[] = {{0, L"0 B"},           {1023, L"1023 B"},        {1024, L"1.0 KB"},
                          {1536, L"1.5 KB"},     {1048575, L"1024.0 KB"},  {1048576, L"1.0 MB"},
                          {uint64_t{5} << 30, L"5120.0 MB"}};
    for (const Case& c : cases) EXPECT_EQ(CHistoryListUI::FormatFileSize(c.bytes), c.text) << c.bytes;

    // The third field is the day of the week, the fourth the day. The time is turned into
    // universal time first, as a FILETIME holds it, so the expected local text fits any time zone.
    SYSTEMTIME local{2026, 3, 0, 9, 7, 5, 4, 0};
    SYSTEMTIME universal{};
    TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal);
    FILETIME time{};
    SystemTimeToFileTime(&universal, &time);
    EXPECT_EQ(CHistoryListUI::FormatFileTime(time), L"2026-03-09 07:05:04");
}

}  // namespace
