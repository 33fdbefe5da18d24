// The pager: the run of page numbers its buttons show as the user moves
// (the strip on its own, as tables), and the control built from a layout,
// clicked with posted messages: the page it reports, the "Go to" box, two
// pagers side by side and a new page count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/UIPaintManager.h"
#include "framework/extra/UIPageControl.h"
#include "framework/extra/UIPageStrip.h"
#include "tests/framework/extra/ExtraKit.h"

namespace {

using ExtraTest::ExtraWindow;
using Wui::CPageControlUI;
using Wui::UIPageStrip;
using Strings = std::vector<std::wstring>;

// The shown numbers, "…" where the ellipsis goes: "1 2 3 4 5 … 100".
std::wstring Shown(const UIPageStrip& strip) {
    std::wstring text;
    // A strip can show fewer numbers than it has buttons: 3 pages on 6 buttons give a count of 3,
    // so the text ends at the last number that shows.
    const int shown = strip.GetShownCount();
    for (int i = 0; i < shown; ++i) {
        if (i > 0) text += L" ";
        // The gap can only lie before the last number, because the last button stands for the last
        // page while the others run on one after another. For 100 pages and 6 buttons the mark
        // lands between 5 and 100.
        if (i == shown - 1 && strip.IsEllipsisShown()) text += L"… ";
        text += std::to_wstring(strip.GetNumber(i));
    }
    return text;
}

TEST(PageStrip, ANewStripShowsTheFirstPagesAndTheLast) {
    struct Case {
        int pages, buttons;
        const wchar_t* shown;
    };
    // With 6 buttons, up to 6 pages fit without a gap. The seventh page is the first to need one:
    // five buttons keep 1 to 5, the last one turns to 7, and page 6 is what the ellipsis stands
    // for.
    const Case cases[] = {
        {1, 6, L"1"},
        {3, 6, L"1 2 3"},
        {6, 6, L"1 2 3 4 5 6"},
        {7, 6, L"1 2 3 4 5 … 7"},
        {100, 6, L"1 2 3 4 5 … 100"},
        {0, 6, L"1"},  // at least one page
    };
    for (const Case& c : cases) {
        UIPageStrip strip;
        strip.Reset(c.pages, c.buttons);
        EXPECT_EQ(Shown(strip), c.shown) << c.pages;
    }
}

// Each move starts where the one before left the strip (100 pages, 6
// buttons); `selected` is the button selected before it.
TEST(PageStrip, MovesSlideTheRunAndAnswerTheButtonToSelect) {
    enum Move { kPrevious, kNext, kPick, kGoTo };
    struct Step {
        Move move;
        int argument;  // the selected button, or the page to go to
        // The index of the button to select after the move, counted from 0, or -1 when the move
        // leads nowhere, as with Previous on page 1 or a page outside 1 to 100.
        int answer;
        const wchar_t* shown;
    };
    // Next on button 4 slides the run by one and answers 4 again, as that button now shows 6
    // instead of 5. GoTo leaves the run alone when the page already shows in it: 52 in the run
    // from 50 is button 2. Otherwise the run starts at the page itself, but no later than 95, so
    // that six numbers still fit: 98 gives 98 - 95 = button 3.
    const Step steps[] = {
        {kPrevious, 0, -1, L"1 2 3 4 5 … 100"},
        {kNext, 0, 1, L"1 2 3 4 5 … 100"},
        {kNext, 4, 4, L"2 3 4 5 6 … 100"},    // the run slides on
        {kNext, 4, 4, L"3 4 5 6 7 … 100"},
        {kPrevious, 4, 4, L"2 3 4 5 6 … 100"},  // and back
        {kPrevious, 0, 0, L"1 2 3 4 5 … 100"},
        {kPrevious, 3, 2, L"1 2 3 4 5 … 100"},
        {kPick, 2, 2, L"1 2 3 4 5 … 100"},
        {kPick, 5, 5, L"95 96 97 98 99 100"},   // the last page pulls the run up
        {kNext, 5, -1, L"95 96 97 98 99 100"},
        {kPrevious, 5, 4, L"95 96 97 98 99 100"},
        {kNext, 4, 5, L"95 96 97 98 99 100"},  // no gap left: no slide
        {kGoTo, 1, 0, L"1 2 3 4 5 … 100"},
        {kGoTo, 98, 3, L"95 96 97 98 99 100"},
        {kGoTo, 50, 0, L"50 51 52 53 54 … 100"},
        {kGoTo, 52, 2, L"50 51 52 53 54 … 100"},
        {kGoTo, 100, 5, L"95 96 97 98 99 100"},
        {kGoTo, 0, -1, L"95 96 97 98 99 100"},
        {kGoTo, 101, -1, L"95 96 97 98 99 100"},
    };
    UIPageStrip strip;
    // One strip serves the whole table, so the order of the steps matters and a wrong slide in one
    // step shows up in the steps after it as well.
    strip.Reset(100, 6);
    int index = 0;
    for (const Step& s : steps) {
        // The argument is a button index for the first three moves and a page number counted from
        // 1 for GoTo.
        const int answer = s.move == kPrevious ? strip.Previous(s.argument)
                           : s.move == kNext   ? strip.Next(s.argument)
                           : s.move == kPick   ? strip.Pick(s.argument)
                                               : strip.GoTo(s.argument);
        EXPECT_EQ(answer, s.answer) << "step " << index;
        EXPECT_EQ(Shown(strip), s.shown) << "step " << index;
        ++index;
    }
}

TEST(PageStrip, WithFewerPagesThanButtonsNothingSlides) {
    UIPageStrip strip;
    strip.Reset(3, 6);
    EXPECT_EQ(strip.Next(1), 2);
    // Button 2 holds page 3, the last one, so there is no next page even though three more buttons
    // exist behind it.
    EXPECT_EQ(strip.Next(2), -1);
    EXPECT_EQ(strip.Pick(2), 2);
    EXPECT_EQ(strip.Pick(5), 5) << "the hidden last button moves nothing";
    // GoTo and Find take a page and answer its button, one less than the page here because the run
    // starts at 1.
    EXPECT_EQ(strip.GoTo(3), 2);
    EXPECT_EQ(strip.Find(3), 2);
    EXPECT_EQ(Shown(strip), L"1 2 3");
}

class Pagers : public ::testing::Test {
public:
    void SetUp() override {
        // A fatal failure here also keeps the test body from running, so the tests can use both
        // pagers without checking them for null.
        ASSERT_TRUE(window.Load(L"pagers.xml")) << window.error;
        wide = window.Get<CPageControlUI>(L"wide");
        shorter = window.Get<CPageControlUI>(L"short");
        window.Repaint();
        // From here on a note reads as its type, the sender's name and two numbers. For a page
        // change these are the new page and then the old one, as in
        // page_selected_changed:wide:2:1.
        window.notes.withParams = true;
    }
    // Clicks the middle of the control's current rectangle. The position is read at the moment of
    // the call, so a control must have been laid out and be showing before it is clicked.
    void PostClick(const Wui::CControlUI* control) {
        const RECT& pos = control->GetPos();
        const LPARAM point = MAKELPARAM((pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2);
        // Posted messages only wait in the queue, so nothing has happened yet when these calls
        // return. Drain has to come before any check of the result, and the repaint after it
        // brings the picture and layout up to date for the next click.
        PostMessageW(window.Handle(), WM_MOUSEMOVE, 0, point);
        PostMessageW(window.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageW(window.Handle(), WM_LBUTTONUP, 0, point);
        window.Drain();
        window.Repaint();
    }
    // The texts of the shown page buttons, "*" after the selected ones, "…"
    // where the ellipsis shows.
    static std::wstring Buttons(const CPageControlUI* pager) {
        std::wstring text;
        for (int i = 0; i < pager->GetButtonCount(); ++i) {
            const Wui::COptionUI* button = pager->GetPageButton(i);
            // Buttons without a page are hidden rather than removed, so the loop runs over all of
            // them and skips those: 3 pages on 6 buttons give "1* 2 3".
            if (!button->IsVisible()) continue;
            if (!text.empty()) text += L" ";
            // The ellipsis is a button of its own, not one of the page buttons. It is written
            // before the last button by index, not before the last visible one.
            if (i == pager->GetButtonCount() - 1 && pager->GetEllipsisButton()->IsVisible()) text += L"… ";
            text += button->GetText().GetData();
            if (button->IsSelected()) text += L"*";
        }
        return text;
    }
    Strings Changes() const { return window.notes.Only(L"page_selected_changed"); }

    ExtraWindow window{900, 200};
    CPageControlUI* wide = nullptr;
    CPageControlUI* shorter = nullptr;
};

TEST_F(Pagers, TheLayoutBuildsTheButtonsInTheirOrderAndSizes) {
    EXPECT_STREQ(wide->GetClassName(), L"HorizontalLayoutUI");
    EXPECT_EQ(Buttons(wide), L"1* 2 3 4 5 … 100");
    EXPECT_EQ(Buttons(shorter), L"1* 2 3");
    EXPECT_EQ(wide->GetCurrentPage(), 1);
    const Wui::CControlUI* order[] = {wide->GetPreviousButton(), wide->GetPageButton(0), wide->GetPageButton(4),
                                      wide->GetEllipsisButton(), wide->GetPageButton(5), wide->GetNextButton(),
                                      wide->GetGoToButton(),     wide->GetGoToEdit()};
    // With 6 page buttons the previous button is item 0, pages 0 to 4 are items 1 to 5, the
    // ellipsis is 6, the last page button 7, then next, "Go to" and the edit. The ellipsis sits in
    // the middle of the page buttons, so from the last one on an item index is two more than the
    // button index.
    const int places[] = {0, 1, 5, 6, 7, 8, 9, 10};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(wide->GetItemIndex(const_cast<Wui::CControlUI*>(order[i])), places[i]);
    EXPECT_STREQ(wide->GetGoToButton()->GetText().GetData(), L"Go to");
    struct Case {
        const wchar_t* name;
        int width;  // (buttons + 5) x 30 + the edit's 30 + 25 + both borders
    };
    // The width depends on the number of buttons, not of pages: "short" shows only three but is as
    // wide as "wide", 11 x 30 + 55 = 385. "bordered" has 8 buttons and 4 for its borders, 13 x 30
    // + 55 + 4 = 449.
    const Case cases[] = {{L"wide", 11 * 30 + 55}, {L"short", 11 * 30 + 55}, {L"bordered", 13 * 30 + 55 + 4}};
    for (const Case& c : cases) EXPECT_EQ(window.Find(c.name)->GetFixedWidth(), c.width) << c.name;
    EXPECT_EQ(wide->GetPageButton(0)->GetWidth(), 30);
    EXPECT_EQ(wide->GetGoToButton()->GetWidth(), 40);
}

TEST_F(Pagers, ClicksMoveThePageAndReportIt) {
    struct Step {
        const wchar_t* what;
        // A lambda without captures converts to this plain function pointer. It gets the pager as
        // an argument and looks the button up only when the step runs.
        Wui::CControlUI* (*button)(CPageControlUI*);
        const wchar_t* buttons;
        const wchar_t* change;  // null: none
    };
    // The steps build on each other, so the old page in each note is the new page of the note
    // before. On page 5, the last of the run, the ellipsis goes one page on to 6 and slides the
    // run to 2 to 6. Page 100 then closes the gap.
    const Step steps[] = {
        {L"previous at page 1", [](CPageControlUI* p) -> Wui::CControlUI* { return p->GetPreviousButton(); },
         L"1* 2 3 4 5 … 100", nullptr},
        {L"next", [](CPageControlUI* p) -> Wui::CControlUI* { return p->GetNextButton(); }, L"1 2* 3 4 5 … 100",
         L"page_selected_changed:wide:2:1"},
        {L"page 5", [](CPageControlUI* p) -> Wui::CControlUI* { return p->GetPageButton(4); },
         L"1 2 3 4 5* … 100", L"page_selected_changed:wide:5:2"},
        {L"the ellipsis", [](CPageControlUI* p) -> Wui::CControlUI* { return p->GetEllipsisButton(); },
         L"2 3 4 5 6* … 100", L"page_selected_changed:wide:6:5"},
        {L"page 100", [](CPageControlUI* p) -> Wui::CControlUI* { return p->GetPageButton(5); },
         L"95 96 97 98 99 100*", L"page_selected_changed:wide:100:6"},
        {L"previous", [](CPageControlUI* p) -> Wui::CControlUI* { return p->GetPreviousButton(); },
         L"95 96 97 98 99* 100", L"page_selected_changed:wide:99:100"},
    };
    for (const Step& s : steps) {
        // Cleared before each click so that the comparison below sees only what this step
        // reported, and an empty list really means that no change was sent.
        window.notes.seen.clear();
        PostClick(s.button(wide));
        EXPECT_EQ(Buttons(wide), s.buttons) << s.what;
        EXPECT_EQ(Changes(), s.change != nullptr ? Strings{s.change} : Strings{}) << s.what;
    }
    EXPECT_EQ(wide->GetCurrentPage(), 99);
}

TEST_F(Pagers, TheGoToBoxTakesAsManyDigitsAsThePageCountHas) {
    Wui::CEditUI* edit = wide->GetGoToEdit();
    // 100 pages need three digits and 3 pages need one.
    EXPECT_EQ(edit->GetMaxChar(), 3u);
    EXPECT_EQ(shorter->GetGoToEdit()->GetMaxChar(), 1u);
    EXPECT_TRUE(edit->IsNumberOnly());

    PostClick(edit);
    // The characters go straight to the native edit window, which must exist by now; the click
    // above is what opens it.
    ASSERT_NE(edit->GetNativeWindow(), nullptr);
    // The limit counts characters, not the value, so the leading zero uses one up and the 7 is the
    // one refused.
    for (wchar_t c : std::wstring(L"0987")) PostMessageW(edit->GetNativeWindow(), WM_CHAR, c, 1);
    window.Drain();
    EXPECT_STREQ(edit->GetText().GetData(), L"098") << "three digits at most";
    edit->SetText(L"98");
    PostClick(wide->GetGoToButton());
    EXPECT_EQ(Buttons(wide), L"95 96 97 98* 99 100");
    EXPECT_EQ(Changes(), (Strings{L"page_selected_changed:wide:98:1"}));
    // A successful jump empties the box.
    EXPECT_STREQ(edit->GetText().GetData(), L"");

    // Below the first page, nothing at all, and one past the last page: each leaves page 98
    // selected and sends no note.
    for (const wchar_t* text : {L"0", L"", L"101"}) {
        window.notes.seen.clear();
        edit->SetText(text);
        PostClick(wide->GetGoToButton());
        EXPECT_EQ(Buttons(wide), L"95 96 97 98* 99 100") << text;
        EXPECT_TRUE(Changes().empty()) << text;
    }
}

TEST_F(Pagers, TwoPagersSelectTheirPagesApart) {
    PostClick(shorter->GetPageButton(2));
    PostClick(wide->GetPageButton(1));
    EXPECT_EQ(Buttons(wide), L"1 2* 3 4 5 … 100");
    EXPECT_EQ(Buttons(shorter), L"1 2 3*");
    EXPECT_EQ(Changes(), (Strings{L"page_selected_changed:short:3:1", L"page_selected_changed:wide:2:1"}));
    // Options in one group exclude each other, so with a shared group name a click in one pager
    // would take the selection away from the other.
    EXPECT_FALSE(wide->GetPageButton(0)->GetGroup().Equals(shorter->GetPageButton(0)->GetGroup().GetData()));
}

TEST_F(Pagers, ANewPageCountKeepsTheCurrentPageWhileThereIsOne) {
    wide->GoToPage(50, false);
    // Drops whatever the jump to page 50 may have noted, so the steps start from an empty list.
    window.notes.seen.clear();
    struct Step {
        const wchar_t* maxpage;
        const wchar_t* buttons;
        const wchar_t* change;
    };
    // The attribute gives the pages and then the buttons. With 52 pages and 8 buttons the run can
    // start no later than 45, which puts page 50 on button 5. With 40 pages there is no page 50
    // any more, so the pager falls back to page 1 and reports 1 after 50.
    const Step steps[] = {
        {L"60,6", L"50* 51 52 53 54 … 60", nullptr},
        {L"52,8", L"45 46 47 48 49 50* 51 52", nullptr},
        {L"40,8", L"1* 2 3 4 5 6 7 … 40", L"page_selected_changed:wide:1:50"},
    };
    for (const Step& s : steps) {
        window.notes.seen.clear();
        wide->SetAttribute(L"maxpage", s.maxpage);
        window.Repaint();
        EXPECT_EQ(Buttons(wide), s.buttons) << s.maxpage;
        EXPECT_EQ(Changes(), s.change != nullptr ? Strings{s.change} : Strings{}) << s.maxpage;
    }
    EXPECT_EQ(wide->GetGoToEdit()->GetMaxChar(), 2u);
}

TEST_F(Pagers, ThePageAndButtonCountsAreKeptInRange) {
    struct Case {
        const wchar_t* maxpage;
        int pages, buttons;
    };
    // Fewer than 5 buttons become 5, more than kMaxButtons become kMaxButtons, and fewer than one
    // page becomes one. Without a second number there are 6 buttons.
    const Case cases[] = {
        {L"7,3", 7, 5}, {L"7,30", 7, 30}, {L"0,6", 1, 6}, {L"-4,-4", 1, 5}, {L"12", 12, 6},
        {L"7,100000", 7, CPageControlUI::kMaxButtons},
    };
    for (const Case& c : cases) {
        CPageControlUI pager;
        pager.SetAttribute(L"maxpage", c.maxpage);
        EXPECT_EQ(pager.GetPageCount(), c.pages) << c.maxpage;
        EXPECT_EQ(pager.GetButtonCount(), c.buttons) << c.maxpage;
        // The last valid index has a button and the one after it answers null, so the count
        // matches the buttons that can be reached.
        EXPECT_NE(pager.GetPageButton(c.buttons - 1), nullptr) << c.maxpage;
        EXPECT_EQ(pager.GetPageButton(c.buttons), nullptr) << c.maxpage;
    }
}

TEST(PagerEdit, AGivenLimitOfTheGoToBoxOutlastsEveryPageCount) {
    struct Case {
        const wchar_t* attributes;
        UINT limit;       // after the layout's attributes
        UINT laterLimit;  // after 20000 pages
    };
    // The attributes are applied to a pager in no window. Without editmaxchar the limit follows
    // the pages, 3 digits for 100 and 5 for 20000. Once given, it holds whether it stands before
    // or after maxpage, even when it is too short for the last page, as 1 is for 100.
    const Case cases[] = {
        {L"maxpage=\"100,6\"", 3, 5},  // as many digits as the page count has
        {L"editmaxchar=\"5\" maxpage=\"100,6\"", 5, 5},
        {L"maxpage=\"100,6\" editmaxchar=\"5\"", 5, 5},
        {L"editmaxchar=\"1\" maxpage=\"100,6\"", 1, 1},
    };
    for (const Case& c : cases) {
        CPageControlUI pager;
        pager.ApplyAttributeString(c.attributes);
        EXPECT_EQ(pager.GetGoToEdit()->GetMaxChar(), c.limit) << c.attributes;
        pager.SetAttribute(L"maxpage", L"20000,8");
        EXPECT_EQ(pager.GetGoToEdit()->GetMaxChar(), c.laterLimit) << c.attributes;
    }
}

}  // namespace
