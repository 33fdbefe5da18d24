// Pages whose pixels alone leave the stitcher in doubt, captured from the
// tests' page program through the overlay with slow notches of the real
// wheel: lines all alike between markers further apart than the selection
// shows, a head of alike lines over unique ones, a clock ticking in a fixed
// header, a header and a footer around a view scrolled in pixels, a label
// ticking over the view, a console's 2,000 lines at an ordinary spin. The
// page itself is checked first: what it shows is what the judge holds the
// long images against.
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/TextConversion.h"
#include "tests/app/overlay/scrolllive/LiveCapture.h"
#include "tests/support/LivePageRows.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

using QelixTest::LivePage;
using QelixTest::LivePageKind;
using QelixTest::LivePageRows;

using LivePageCapture = LivePageTest;

// The view the page shows from `topLine`, but for the clock's place.
QelixTest::Picture KnownView(const LivePageRows& rows, int topLine, int lines, int height) {
    const int header = rows.HeaderRows(), footer = rows.FooterRows();
    QelixTest::Picture view = rows.ContentRows(topLine * rows.LineRows(), height - header - footer, lines);
    if (header > 0) {
        const QelixTest::Picture top = rows.Header();
        view.pixels.insert(view.pixels.begin(), top.pixels.begin(), top.pixels.end());
        view.height += header;
    }
    if (footer > 0) {
        const QelixTest::Picture bottom = rows.Footer();
        view.pixels.insert(view.pixels.end(), bottom.pixels.begin(), bottom.pixels.end());
        view.height += footer;
    }
    return view;
}

TEST_F(LivePageCapture, ThePageShowsItsKnownRows) {
    for (LivePageKind kind : {LivePageKind::kUniqueRows, LivePageKind::kMarkers, LivePageKind::kClockHeader,
                              LivePageKind::kFloatingButton, LivePageKind::kGrowing, LivePageKind::kIdenticalHead,
                              LivePageKind::kFramedPixels, LivePageKind::kTickingLabel, LivePageKind::kConsole}) {
        SCOPED_TRACE(KindName(kind));
        page_->Show(kind, 57);
        QelixTest::PumpFor(100);
        const RECT client = page_->ClientRect();
        const LivePageRows rows(kind, client.right - client.left);
        const QelixTest::Picture shown = QelixTest::ScreenPicture(client);
        const QelixTest::Picture known = KnownView(rows, page_->TopLine(), page_->Lines(), shown.height);
        ASSERT_EQ(known.height, shown.height);
        const RECT clock = rows.ClockRect(), button = rows.FloatingRect(shown.height);
        int differences = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const POINT at{x, y};
                if (PtInRect(&clock, at) || PtInRect(&button, at)) continue;
                differences += shown.Rgb(x, y) != known.Rgb(x, y);
            }
        }
        EXPECT_EQ(differences, 0);
        EXPECT_GT(page_->TopLine(), 0);
    }
    // Three lines a notch, as the scroll bar tells.
    page_->Show(LivePageKind::kUniqueRows, 0);
    const RECT client = page_->ClientRect();
    SetCursorPos((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    PostMessageW(page_->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
    EXPECT_TRUE(QelixTest::PumpUntil([] { return page_->TopLine() == 2 * LivePage::kLinesANotch; }, 1000));
    // In pixels, where the page counts them: 60 a notch.
    page_->Show(LivePageKind::kFramedPixels, 0);
    PostMessageW(page_->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    EXPECT_TRUE(QelixTest::PumpUntil(
        [&] { return GetScrollInfo(page_->Handle(), SB_VERT, &info) && info.nPos == 60; }, 1000));
}

// Every frame between two markers shows alike lines only: the notches and
// the scroll bar tell how far each step went.
TEST_F(LivePageCapture, MarkersFurtherApartThanTheSelectionShowsAreStitchedInPlace) {
    const LiveCapture capture =
        CaptureLive(*page_, LivePageKind::kMarkers, 0, Area::kPartOfWindow, [](Hand& hand) { hand.Slow(25); });
    KeepImage(capture, L"scroll-capture-markers.png");
    EXPECT_EQ(capture.highestLine, 25 * LivePage::kLinesANotch);
    const Judgement judgement = JudgeLiveCapture(capture, LivePageKind::kMarkers, false, LivePage::kLinesANotch);
    EXPECT_TRUE(judgement.Passed()) << judgement.Summary();
    EXPECT_EQ(judgement.rows, judgement.expectedRows);
}

// Over the alike head a step that moved looks like one that did not: the
// page's end is where the page stopped, not where the pixels stopped
// changing.
TEST_F(LivePageCapture, AHeadOfAlikeLinesIsNotTheBottom) {
    const LiveCapture capture =
        CaptureLive(*page_, LivePageKind::kIdenticalHead, 0, Area::kPartOfWindow, [](Hand& hand) {
            for (int notch = 0; notch < 80 && page_->TopLine() < page_->LastTopLine(); ++notch) hand.Slow(1);
            hand.Slow(5);
        });
    KeepImage(capture, L"scroll-capture-alike-head.png");
    EXPECT_EQ(capture.highestLine, capture.lastTopLine);
    const Judgement judgement = JudgeLiveCapture(capture, LivePageKind::kIdenticalHead, false, LivePage::kLinesANotch);
    EXPECT_TRUE(judgement.Passed()) << judgement.Summary();
    EXPECT_EQ(judgement.rows, judgement.expectedRows);
    EXPECT_TRUE(capture.Told(L"已滚动到页面底部，长图拼接完成")) << "the real bottom is told";
}

// The clock changes between any two grabs: every step still adds the rows
// the notch brought, and the header is in the image once, at its top.
TEST_F(LivePageCapture, AClockTickingInTheHeaderDoesNotStopTheCapture) {
    const LiveCapture capture =
        CaptureLive(*page_, LivePageKind::kClockHeader, 0, Area::kSmall, [](Hand& hand) { hand.Slow(9); });
    KeepImage(capture, L"scroll-capture-clock.png");
    const Judgement judgement = JudgeLiveCapture(capture, LivePageKind::kClockHeader, false, LivePage::kLinesANotch);
    EXPECT_TRUE(judgement.Passed()) << judgement.Summary();
    int height = capture.selection.bottom - capture.selection.top;
    for (size_t step = 0; step < capture.steps.size(); ++step) {
        EXPECT_EQ(capture.steps[step].imageHeight, height + LivePage::kLinesANotch * LivePageRows::kLineRows)
            << "step " << step + 1;
        height = capture.steps[step].imageHeight;
    }
}

// Return pressed the moment a spin has moved the page comes while the
// step of the spin still waits to grab: the image keeps what it brought,
// or, where that step cannot place the rows (alike lines a spin further
// than the window's position tells to a line), the user hears of it before
// anything is copied; no row is ever wrong.
TEST_F(LivePageCapture, ReturnRightAfterASpinKeepsTheRowsItScrolledToOrTellsTheMiss) {
    const struct {
        LivePageKind kind;
        bool missMayBeTold;
    } cases[] = {{LivePageKind::kUniqueRows, false}, {LivePageKind::kMarkers, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        const LiveCapture capture =
            CaptureLive(*page_, c.kind, 0, Area::kPartOfWindow, [](Hand& hand) { hand.SpinAndFinish(4); });
        EXPECT_EQ(capture.highestLine, 4 * LivePage::kLinesANotch);
        EXPECT_TRUE(capture.copiedByReturn);
        const Judgement judgement = JudgeLiveCapture(capture, c.kind, false, 4 * LivePage::kLinesANotch);
        EXPECT_EQ(judgement.wrongRows, 0) << judgement.Summary();
        const bool told = c.missMayBeTold && !capture.Misses().empty();
        EXPECT_TRUE(judgement.rows == judgement.expectedRows || told) << judgement.Summary();
        if (!told) {
            EXPECT_TRUE(judgement.Passed()) << judgement.Summary();
        }
    }
}

// A page busy when the notches of a spin come handles them long after the
// overlay relayed them: the step grabs once it has, and the image holds
// every line the spin brought.
TEST_F(LivePageCapture, APageSlowToTakeItsNotchesLosesNoRows) {
    const LiveCapture capture = CaptureLive(*page_, LivePageKind::kUniqueRows, 0, Area::kPartOfWindow, [](Hand& hand) {
        page_->Hold(600);
        hand.Spin(4);
    });
    EXPECT_EQ(capture.highestLine, 4 * LivePage::kLinesANotch);
    const Judgement judgement =
        JudgeLiveCapture(capture, LivePageKind::kUniqueRows, false, 4 * LivePage::kLinesANotch);
    EXPECT_TRUE(judgement.Passed()) << judgement.Summary();
    EXPECT_EQ(judgement.rows, judgement.expectedRows);
}

// A selection of the whole screen holds the window's title bar, its scroll
// bar and the round button fixed at the page's lower right: the lines move
// beneath the button, which the image shows once, and every notch adds the
// lines it brought.
TEST_F(LivePageCapture, TheWholeScreenOverAPageWithAFloatingButton) {
    const LiveCapture capture =
        CaptureLive(*page_, LivePageKind::kFloatingButton, 0, Area::kWholeScreen, [](Hand& hand) { hand.Slow(8); });
    KeepImage(capture, L"scroll-capture-whole-screen-button.png");
    const Judgement judgement =
        JudgeLiveCapture(capture, LivePageKind::kFloatingButton, false, LivePage::kLinesANotch);
    EXPECT_TRUE(judgement.Passed()) << judgement.Summary();
    EXPECT_EQ(judgement.rows, judgement.expectedRows);
}

// Both the header and the footer lie inside the page's client area, around
// a view of lines all alike but for a marker every 1,000 pixels, and the
// scroll bar counts pixels: every notch adds its 60 rows between them, and
// the header and the footer are in the image once, at its top and bottom.
TEST_F(LivePageCapture, AHeaderAndAFooterAroundAViewScrolledInPixels) {
    const LiveCapture capture =
        CaptureLive(*page_, LivePageKind::kFramedPixels, 0, Area::kWholeScreen, [](Hand& hand) { hand.Slow(20); });
    KeepImage(capture, L"scroll-capture-framed-pixels.png");
    EXPECT_EQ(capture.highestLine, 20 * LivePage::kLinesANotch);
    const Judgement judgement = JudgeLiveCapture(capture, LivePageKind::kFramedPixels, false, LivePage::kLinesANotch);
    EXPECT_TRUE(judgement.Passed()) << judgement.Summary();
    EXPECT_EQ(judgement.rows, judgement.expectedRows);
}

// A label of another window ticks over the view's top right corner between
// any two grabs: every row of the image is the page's, the label shows in
// its columns once, and nothing is lost.
TEST_F(LivePageCapture, ALabelTickingOverTheViewLeavesEveryRowRight) {
    const LiveCapture capture = CaptureLive(*page_, LivePageKind::kTickingLabel, 0, Area::kWholeScreen, [](Hand& hand) {
        hand.Slow(6);
        hand.Spin(4);
    });
    KeepImage(capture, L"scroll-capture-ticking-label.png");
    const Judgement judgement =
        JudgeLiveCapture(capture, LivePageKind::kTickingLabel, false, 4 * LivePage::kLinesANotch);
    EXPECT_TRUE(judgement.Passed()) << judgement.Summary();
    EXPECT_EQ(judgement.rows, judgement.expectedRows);
    // The label's digits change beside the scroll bar: the image ends at the
    // bar, past the label's last column.
    const int labelEnd = capture.client.right - QelixTest::LivePageRows::kLabelMargin - capture.selection.left;
    EXPECT_GE(capture.image.width, labelEnd);
    EXPECT_LE(capture.image.width, capture.client.right - capture.selection.left);
}

// An ordinary spin, seven notches a second, from the console's first line to
// its last: the capture keeps up to the end, 2,000 lines long, with no miss.
TEST_F(LivePageCapture, AConsoleOf2000LinesAtSevenNotchesASecond) {
    const LiveCapture capture = CaptureLive(*page_, LivePageKind::kConsole, 0, Area::kPartOfWindow, [](Hand& hand) {
        const int notches = (page_->LastTopLine() + LivePage::kLinesANotch - 1) / LivePage::kLinesANotch + 2;
        hand.Steady(notches, 140);
    });
    KeepImage(capture, L"scroll-capture-console-2000.png");
    EXPECT_EQ(capture.highestLine, capture.lastTopLine);
    EXPECT_TRUE(capture.Misses().empty()) << WideToUtf8(capture.Misses().front());
    const Judgement judgement = JudgeLiveCapture(capture, LivePageKind::kConsole, false, LivePage::kLinesANotch);
    EXPECT_TRUE(judgement.Passed()) << judgement.Summary();
    EXPECT_EQ(judgement.rows, judgement.expectedRows);
}

}  // namespace
}  // namespace OverlayTest
