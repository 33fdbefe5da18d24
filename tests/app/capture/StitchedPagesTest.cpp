// Scrolling captures of UI-like pages, checked row for row against the page:
// no row missing, none repeated, none out of place. Where a scroll bar runs
// down the view, its columns show whichever grab wrote the row; only the
// page's own columns are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "app/capture/ScrollStitcher.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SyntheticPage.h"
#include "tests/support/ViewStitcher.h"

namespace {

using QelixTest::SyntheticPage;
using Content = SyntheticPage::Content;

// A stitcher that grabs the page's view at `offset` instead of the screen.
using PageStitcher = QelixTest::ViewStitcher;

// The image that stitching the views at `offsets` (in the order taken) must
// give: the header once, every content row seen once and in page order, the
// footer once. Each content row shows the view that wrote it last: a view
// reaching below every row seen before is written whole, one reaching above
// them adds only the rows above. (That only tells where a floating button
// ends up.)
std::vector<uint8_t> ExpectedImage(const SyntheticPage& page, const std::vector<int>& offsets) {
    const SyntheticPage::Layout& layout = page.GetLayout();
    const int viewContent = page.ContentViewRows();
    std::map<int, std::vector<uint8_t>> views;
    std::map<int, int> writer;  // content row -> offset of the view that wrote it last
    int top = offsets[0], end = offsets[0] + viewContent;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const int offset = offsets[i];
        if (!views.count(offset)) views[offset] = page.View(offset);
        const bool reachesBelow = i == 0 || offset + viewContent > end;
        const int writtenEnd = reachesBelow ? offset + viewContent : std::min(top, offset + viewContent);
        for (int row = offset; row < writtenEnd; ++row) writer[row] = offset;
        top = std::min(top, offset);
        end = std::max(end, offset + viewContent);
    }
    const size_t rowBytes = page.RowBytes();
    std::vector<uint8_t> image;
    auto appendRows = [&](int offset, int first, int count) {
        const auto start = views[offset].begin() + static_cast<ptrdiff_t>(first * rowBytes);
        image.insert(image.end(), start, start + static_cast<ptrdiff_t>(count * rowBytes));
    };
    appendRows(offsets[0], 0, layout.headerRows);
    for (int row = top; row < end; ++row) appendRows(writer[row], layout.headerRows + row - writer[row], 1);
    appendRows(offsets.back(), layout.viewRows - layout.footerRows, layout.footerRows);
    return image;
}

// Rows agree in the page's own columns but for those a floating button
// covers: there the button shows where the grab that last showed it put it,
// or the page that a later grab showed around it.
::testing::AssertionResult SameRows(const std::vector<uint8_t>& image, const std::vector<uint8_t>& expected,
                                    const SyntheticPage& page) {
    const size_t rowBytes = page.RowBytes();
    const int columns = page.ContentColumns();
    const bool button = page.GetLayout().floatingButton;
    const size_t rows = image.size() / rowBytes, expectedRows = expected.size() / rowBytes;
    for (size_t row = 0; row < std::min(rows, expectedRows); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (button && column >= page.ButtonLeft() && column < page.ButtonRight()) continue;
            const size_t at = row * rowBytes + static_cast<size_t>(column) * 4;
            if (!std::equal(image.begin() + at, image.begin() + at + 4, expected.begin() + at)) {
                return ::testing::AssertionFailure() << "image row " << row << " differs from column " << column
                                                     << " (image " << rows << " rows, expected " << expectedRows << ")";
            }
        }
    }
    if (rows != expectedRows) {
        return ::testing::AssertionFailure() << "image has " << rows << " rows, expected " << expectedRows;
    }
    return ::testing::AssertionSuccess();
}

struct Sequence {
    const char* name;
    SyntheticPage::Layout layout;
    std::vector<int> offsets;  // the capture starts at the first
    // Steps told as misses: the rows the two grabs share repeat on the page
    // (flat gaps, card edges, alike rows), so no move is proven by them.
    int misses = 0;
};

SyntheticPage::Layout Page(Content content, int headerRows = 0, int footerRows = 0, bool button = false,
                           int viewRows = 360) {
    SyntheticPage::Layout layout;
    layout.content = content;
    layout.headerRows = headerRows;
    layout.footerRows = footerRows;
    layout.floatingButton = button;
    layout.viewRows = viewRows;
    return layout;
}

SyntheticPage::Layout WithScrollBar(SyntheticPage::Layout layout, SyntheticPage::ScrollBar bar, int scale = 100) {
    layout.scrollBar = bar;
    layout.scrollBarScale = scale;
    return layout;
}

// The image as the stitcher hands it out.
struct Result {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

Result ReadResult(const ScrollStitcher& stitcher) {
    Result result;
    HBITMAP bitmap = stitcher.GetResultBitmap();
    DIBSECTION section{};
    if (bitmap != nullptr && GetObjectW(bitmap, sizeof section, &section) == sizeof section) {
        result.width = section.dsBm.bmWidth;
        result.height = std::abs(section.dsBm.bmHeight);
        const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
        result.pixels.assign(bits, bits + static_cast<size_t>(result.width) * result.height * 4);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    return result;
}

// Steps through the offsets, each with the direction of its scroll; every
// step must stitch, or be told as a miss after its retries and leave the
// image as it was, or as it was before the last step placed, whose rows no
// second grab has seen (they come back with the next step that stitches);
// the image must match the page after each. Then `atEnd` sees the stitcher
// and the offsets taken.
void CaptureAndCompare(const Sequence& sequence,
                       const std::function<void(const ScrollStitcher&, const std::vector<int>&)>& atEnd = {}) {
    SCOPED_TRACE(sequence.name);
    const SyntheticPage page(sequence.layout);
    PageStitcher stitcher(page);
    stitcher.offset = sequence.offsets[0];
    ASSERT_TRUE(stitcher.Start(RECT{0, 0, sequence.layout.width, sequence.layout.viewRows}));
    std::vector<int> taken = {sequence.offsets[0]};
    std::vector<uint8_t> beforeLastPlaced;  // while no grab since has seen the last one placed
    int misses = 0;
    for (size_t i = 1; i < sequence.offsets.size(); ++i) {
        const int previous = sequence.offsets[i - 1];
        stitcher.offset = sequence.offsets[i];
        const int direction = stitcher.offset > previous ? 1 : (stitcher.offset < previous ? -1 : 0);
        const std::vector<uint8_t> before = stitcher.ImagePixels();
        StitchResult result = stitcher.Step(direction);
        for (int retries = 0; result.type == StitchResult::kRetry && retries < 2; ++retries) result = stitcher.Step(0);
        if (result.type == StitchResult::kMissed) {
            ++misses;
            const bool setAside = !beforeLastPlaced.empty() && stitcher.ImagePixels() == beforeLastPlaced;
            ASSERT_TRUE(stitcher.ImagePixels() == before || setAside) << "a miss at step " << i << " changed the image";
            beforeLastPlaced.clear();
            continue;
        }
        ASSERT_TRUE(result.type == StitchResult::kRowsAdded || result.type == StitchResult::kNothingNew)
            << "step " << i << " to offset " << stitcher.offset << ": type " << result.type;
        taken.push_back(stitcher.offset);
        beforeLastPlaced = result.type == StitchResult::kRowsAdded ? before : std::vector<uint8_t>();
        ASSERT_TRUE(SameRows(stitcher.ImagePixels(), ExpectedImage(page, taken), page))
            << "after step " << i << " to offset " << stitcher.offset;
    }
    EXPECT_EQ(misses, sequence.misses);
    if (atEnd) atEnd(stitcher, taken);
}

TEST(StitchedPages, RepeatedContentLosesNoRows) {
    // Table rows repeat every 2 rows (56 pixels) but for a subtotal every
    // seventh; list rows repeat every 48 pixels but for their labels.
    const Sequence sequences[] = {
        {"table, moves of whole row pairs", Page(Content::kTable), {0, 112, 224, 280, 392, 448, 560}},
        {"table, other moves", Page(Content::kTable), {0, 100, 184, 300, 384, 412, 520}},
        {"table under a header, above a footer", Page(Content::kTable, 44, 40), {300, 356, 412, 480, 536}},
        {"labelled list, moves of whole rows", Page(Content::kLabelledList), {0, 96, 144, 288, 336, 432}},
        {"labelled list under a header", Page(Content::kLabelledList, 44, 40), {480, 576, 624, 700, 796}},
    };
    for (const Sequence& sequence : sequences) CaptureAndCompare(sequence);
}

TEST(StitchedPages, RowsToldApartOnlyByANarrowColumnAreEachStitchedOnce) {
    // Lines of 16 pixels whose words repeat every 12 lines, rows of 20 pixels
    // under a sticky row of column titles, list rows of 28 pixels: only the
    // line numbers, the item numbers and the labels tell them apart. Steps
    // of 1 to 12 lines, and steps of odd pixel counts both ways.
    using Bar = SyntheticPage::ScrollBar;
    const Sequence sequences[] = {
        {"numbered lines, steps of 1 to 12 lines", Page(Content::kNumberedLines),
         {0, 16, 48, 96, 160, 240, 336, 448, 576, 720, 880, 1056, 1248}},
        {"numbered lines, odd steps", Page(Content::kNumberedLines), {0, 7, 20, 57, 190, 191, 331, 270, 113}},
        {"numbered lines beside a classic bar, steps of 1 to 12 lines",
         WithScrollBar(Page(Content::kNumberedLines), Bar::kClassic), {0, 16, 48, 96, 160, 240, 336, 448, 576, 720}},
        {"numbered lines beside a classic bar, odd steps", WithScrollBar(Page(Content::kNumberedLines), Bar::kClassic),
         {0, 7, 20, 57, 190, 191, 331, 270, 113}},
        {"item table, steps of 1 to 12 rows", Page(Content::kItemTable, 24),
         {0, 20, 60, 120, 200, 300, 420, 560, 720, 900, 1100, 1320, 1560}},
        {"item table, odd steps", Page(Content::kItemTable, 24), {0, 13, 50, 147, 300, 301, 250, 77}},
        {"item table beside an overlay bar, odd steps", WithScrollBar(Page(Content::kItemTable, 24), Bar::kOverlay),
         {0, 13, 50, 147, 300, 301, 250, 77}},
        {"labelled rows, steps of 1 to 12 rows", Page(Content::kTaggedList),
         {0, 28, 84, 168, 280, 420, 588, 784, 1008, 1260, 1540, 1848, 2184}},
        {"labelled rows, odd steps", Page(Content::kTaggedList), {0, 9, 46, 201, 330, 121, 3}},
        {"labelled rows beside a classic bar, odd steps", WithScrollBar(Page(Content::kTaggedList), Bar::kClassic),
         {0, 9, 46, 201, 330, 121, 3}},
    };
    for (const Sequence& sequence : sequences) CaptureAndCompare(sequence);
}

TEST(StitchedPages, FastScrollingKeepsEveryRow) {
    // Moves of 81 to 94 % of the content rows, leaving 20 to 40 rows of overlap.
    // Where those rows are only a flat gap and the edge of a card, or alike
    // list rows, nothing tells the move from a jump past them: that step is
    // a told miss, and so is each later one, lying further still from the
    // last frame placed.
    const Sequence sequences[] = {
        {"feed", Page(Content::kFeed), {0, 340, 680, 1020, 1360, 1700}},
        {"feed under a header, above a footer", Page(Content::kFeed, 44, 40), {0, 236, 486, 742, 980, 1230}, 4},
        // The button lies over the overlap: the rest of its rows tell the move.
        {"feed with a floating button", Page(Content::kFeed, 44, 40, true), {0, 250, 500, 750, 1000, 1250}},
        {"feed in a short view", Page(Content::kFeed, 44, 0, false, 200), {0, 130, 260, 390, 520, 650}},
        {"labelled list in a short view", Page(Content::kLabelledList, 0, 0, false, 160), {0, 140, 270, 410}, 3},
    };
    for (const Sequence& sequence : sequences) CaptureAndCompare(sequence);
}

TEST(StitchedPages, ScrollingUpPutsNewRowsAboveTheContent) {
    // Offsets a whole number of rows apart show the same rows at the top of
    // the view: they stay in place without being a header.
    const Sequence sequences[] = {
        {"labelled list", Page(Content::kLabelledList), {2400, 2304, 2160, 2112, 2012, 2212, 2012, 1812}, 3},
        // The first move, of 7 rows, brings in rows from beyond the last frame
        // that look fixed: whether they are a header shows only later.
        {"labelled list, a long move up first", Page(Content::kLabelledList), {464, 128, 28, 200, 100, 0}, 5},
        {"table", Page(Content::kTable), {1800, 1744, 1632, 1548, 1436}},
        {"feed under a header, above a footer", Page(Content::kFeed, 44, 40), {1500, 1380, 1180, 950, 1180, 1000}, 1},
        {"labelled list under a header", Page(Content::kLabelledList, 44, 0),
         {2400, 2304, 2208, 2064, 2360, 2060, 1770}, 3},
        {"feed with a floating button", Page(Content::kFeed, 44, 40, true), {1500, 1400, 1250, 1350, 1600}},
    };
    for (const Sequence& sequence : sequences) CaptureAndCompare(sequence);
}

TEST(StitchedPages, FixedPartsAreKeptOnce) {
    const Sequence sequences[] = {
        {"header and footer", Page(Content::kFeed, 44, 40), {0, 90, 180, 300, 420, 420, 530}},
        // The first move finds the header's flat bottom rows again in a gap of
        // the page, so they pass for content; later moves show they are not.
        {"header ending in flat rows", Page(Content::kFeed, 44, 40), {0, 12, 100, 190, 300}},
        {"floating button", Page(Content::kFeed, 44, 40, true), {0, 100, 120, 240, 330, 480}},
        // A move of a whole pair of table rows lines the alike rows up in
        // place: they pass for more overlays than a page has buttons, each
        // tried alone. The only subtotal row two frames share may lie beside
        // the button: the rest of it tells the move.
        {"floating button without a footer", Page(Content::kTable, 0, 0, true), {0, 56, 200, 300, 420, 480, 528}},
    };
    for (const Sequence& sequence : sequences) CaptureAndCompare(sequence);
}

TEST(StitchedPages, AScrollBarInTheViewDoesNotStopTheStitching) {
    // The bar runs down the whole view and its thumb follows the offset, so
    // the bar's columns agree with no move of the page; its arrows and the
    // ends of the thumb stay in place beside rows that move.
    using Bar = SyntheticPage::ScrollBar;
    const Sequence sequences[] = {
        {"classic bar, wheel steps", WithScrollBar(Page(Content::kFeed), Bar::kClassic), {0, 60, 120, 180, 240, 300}},
        {"classic bar, page steps", WithScrollBar(Page(Content::kFeed), Bar::kClassic), {0, 300, 600, 900, 1200}, 1},
        {"classic bar at 150 %, wheel steps", WithScrollBar(Page(Content::kFeed), Bar::kClassic, 150),
         {0, 60, 120, 180, 240}},
        {"classic bar at 150 %, page steps", WithScrollBar(Page(Content::kFeed), Bar::kClassic, 150),
         {600, 900, 1200, 1500}, 2},
        {"classic bar beside a header", WithScrollBar(Page(Content::kFeed, 44), Bar::kClassic),
         {0, 60, 120, 180, 480, 780}, 2},
        {"classic bar at 150 % beside a header and a footer",
         WithScrollBar(Page(Content::kFeed, 44, 40), Bar::kClassic, 150), {200, 260, 320, 520, 720}},
        {"overlay bar, wheel steps", WithScrollBar(Page(Content::kFeed), Bar::kOverlay), {0, 60, 120, 180, 240}},
        {"overlay bar, page steps", WithScrollBar(Page(Content::kFeed), Bar::kOverlay), {0, 300, 600, 900}},
        {"overlay bar beside a header", WithScrollBar(Page(Content::kFeed, 44), Bar::kOverlay), {0, 60, 120, 400, 700}},
        {"classic bar, one step up", WithScrollBar(Page(Content::kFeed), Bar::kClassic), {900, 840, 960, 1020}},
        {"classic bar beside a header, steps up", WithScrollBar(Page(Content::kFeed, 44), Bar::kClassic, 150),
         {1500, 1440, 1200, 1260}},
        {"overlay bar, one step up", WithScrollBar(Page(Content::kFeed), Bar::kOverlay), {900, 840, 900, 1100}},
        {"classic bar over a table", WithScrollBar(Page(Content::kTable), Bar::kClassic), {0, 56, 112, 200, 300}},
    };
    for (const Sequence& sequence : sequences) CaptureAndCompare(sequence);
}

// An 800 x 600 view with a 56 pixel round button at its lower right.
SyntheticPage::Layout UnderARoundButton(Content content) {
    SyntheticPage::Layout layout = Page(content, 0, 0, true, 600);
    layout.width = 800;
    layout.buttonDiameter = 56;
    return layout;
}

// Offsets 0, 100, ... up to `last`.
std::vector<int> StepsOf100To(int last) {
    std::vector<int> offsets;
    for (int offset = 0; offset <= last; offset += 100) offsets.push_back(offset);
    return offsets;
}

TEST(StitchedPages, AFloatingButtonOverBannersRepeatsNoScreen) {
    // The content under the button changes colour and texture from step to step.
    CaptureAndCompare({"banners, steps of 100 rows", UnderARoundButton(Content::kBanners), StepsOf100To(2400)}, [](const ScrollStitcher& stitcher,
                                                                         const std::vector<int>&) {
        const Result result = ReadResult(stitcher);
        EXPECT_TRUE(QelixTest::SaveBgraPng(reinterpret_cast<const uint32_t*>(result.pixels.data()), result.width,
                                           result.height, QelixTest::ArtifactPath(L"scroll-capture-floating-button.png")));
    });
}

TEST(StitchedPages, AFloatingButtonOverAnArticleWithABlankGapStitchesEveryStep) {
    // Cards with badges, a blank gap and list rows with badges pass beside
    // and under a 56 pixel button, 100 rows a step.
    CaptureAndCompare({"article, steps of 100 rows", UnderARoundButton(Content::kArticle), StepsOf100To(800)});
}

TEST(StitchedPages, AFloatingButtonBesideAScrollBarStitchesFromTheFirstStep) {
    using Bar = SyntheticPage::ScrollBar;
    // A short page: the bar's thumb passes beside the button.
    SyntheticPage::Layout shortFeed = WithScrollBar(Page(Content::kFeed, 0, 0, true, 300), Bar::kClassic);
    shortFeed.contentRows = 1500;
    const Sequence sequences[] = {
        {"feed, classic bar", WithScrollBar(Page(Content::kFeed, 0, 0, true), Bar::kClassic), {0, 60, 120, 180, 300}},
        {"feed under a header, above a footer, classic bar",
         WithScrollBar(Page(Content::kFeed, 44, 40, true), Bar::kClassic), {0, 60, 120, 180, 300}},
        {"banners, thin bar", WithScrollBar(Page(Content::kBanners, 0, 0, true), Bar::kOverlay), {0, 60, 120, 240}},
        // The button's margin reaches into the bar, where the thumb moved.
        {"short feed, classic bar, steps up", shortFeed, {900, 852, 804, 700}},
    };
    for (const Sequence& sequence : sequences) CaptureAndCompare(sequence);
}

TEST(StitchedPages, AScrollBarAtTheSideIsLeftOutOfTheResult) {
    // Pieced together from many grabs, the bar would show its arrows and its
    // thumb over and over down its columns. The result is the page alone, row
    // for row as the same page without a bar stitches.
    using Bar = SyntheticPage::ScrollBar;
    const Sequence sequences[] = {
        {"classic bar, wheel steps", WithScrollBar(Page(Content::kFeed), Bar::kClassic), {0, 60, 120, 180, 240, 300}},
        {"classic bar at 150 % beside a header and a footer",
         WithScrollBar(Page(Content::kFeed, 44, 40), Bar::kClassic, 150), {200, 260, 320, 520, 720}},
        {"classic bar beside a header, steps up", WithScrollBar(Page(Content::kFeed, 44), Bar::kClassic, 150),
         {1500, 1440, 1200, 1260}},
        {"overlay bar, page steps", WithScrollBar(Page(Content::kFeed), Bar::kOverlay), {0, 300, 600, 900}},
        {"classic bar beside numbered lines", WithScrollBar(Page(Content::kNumberedLines), Bar::kClassic),
         {0, 48, 96, 144, 192}},
    };
    for (const Sequence& sequence : sequences) {
        SyntheticPage::Layout withoutBar = sequence.layout;
        withoutBar.scrollBar = SyntheticPage::ScrollBar::kNone;
        const SyntheticPage plainPage(withoutBar);
        CaptureAndCompare(sequence, [&](const ScrollStitcher& stitcher, const std::vector<int>& taken) {
            const Result result = ReadResult(stitcher);
            const SyntheticPage page(sequence.layout);
            // The bar begins between two compared columns: one column of the
            // page beside it may go with it.
            EXPECT_GE(result.width, page.ContentColumns() - 1);
            EXPECT_LT(result.width, sequence.layout.width);
            ASSERT_EQ(result.height, stitcher.ImageHeight());
            const std::vector<uint8_t> expected = ExpectedImage(plainPage, taken);
            const size_t rowBytes = static_cast<size_t>(result.width) * 4;
            for (int row = 0; row < result.height; ++row) {
                ASSERT_TRUE(std::equal(result.pixels.begin() + row * rowBytes,
                                       result.pixels.begin() + (row + 1) * rowBytes,
                                       expected.begin() + row * plainPage.RowBytes()))
                    << "result row " << row;
            }
        });
    }
}

TEST(StitchedPages, NoOverlapIsAMissNotAGuess) {
    using Bar = SyntheticPage::ScrollBar;
    struct Case {
        const char* name;
        SyntheticPage::Layout layout;
        // Stitched in turn; the last has no content row in common with the one before.
        std::vector<int> offsets;
    };
    const Case cases[] = {
        {"feed", Page(Content::kFeed), {0, 400}},
        {"feed with a header, a footer and a floating button", Page(Content::kFeed, 44, 40, true), {500, 800}},
        {"feed, scrolled up", Page(Content::kFeed), {1500, 1100}},
        {"feed beside a classic bar", WithScrollBar(Page(Content::kFeed), Bar::kClassic), {0, 400}},
        {"feed under a header beside an overlay bar, scrolled up", WithScrollBar(Page(Content::kFeed, 44), Bar::kOverlay),
         {1500, 1100}},
        // Beside the line numbers, the page looks the same 12 lines further.
        {"numbered lines", Page(Content::kNumberedLines), {0, 400}},
        {"numbered lines, 24 lines down", Page(Content::kNumberedLines), {0, 384}},
        {"numbered lines, scrolled up", Page(Content::kNumberedLines), {1500, 1100}},
        {"numbered lines beside a classic bar, after wheel steps",
         WithScrollBar(Page(Content::kNumberedLines), Bar::kClassic), {0, 48, 96, 500}},
        {"item table", Page(Content::kItemTable, 24), {0, 410}},
        {"item table, 24 rows down", Page(Content::kItemTable, 24), {0, 480}},
        {"item table beside an overlay bar, scrolled up", WithScrollBar(Page(Content::kItemTable, 24), Bar::kOverlay),
         {2000, 1600}},
        {"labelled rows", Page(Content::kTaggedList), {0, 430}},
        {"labelled rows, 15 rows down", Page(Content::kTaggedList), {0, 420}},
        {"labelled rows beside a classic bar, after a step", WithScrollBar(Page(Content::kTaggedList), Bar::kClassic),
         {0, 112, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SyntheticPage page(c.layout);
        PageStitcher stitcher(page);
        stitcher.offset = c.offsets[0];
        ASSERT_TRUE(stitcher.Start(RECT{0, 0, c.layout.width, c.layout.viewRows}));
        // What the last grab placed showed, no second grab has seen: the miss
        // leaves it out of the image.
        std::vector<uint8_t> beforeLastPlaced = stitcher.ImagePixels();
        for (size_t i = 1; i + 1 < c.offsets.size(); ++i) {
            stitcher.offset = c.offsets[i];
            beforeLastPlaced = stitcher.ImagePixels();
            ASSERT_EQ(stitcher.Step(1).type, StitchResult::kRowsAdded) << "to offset " << stitcher.offset;
        }
        const std::vector<uint8_t> before = stitcher.ImagePixels();
        const int from = stitcher.offset;
        stitcher.offset = c.offsets.back();
        const int direction = stitcher.offset > from ? 1 : -1;
        EXPECT_EQ(stitcher.Step(direction).type, StitchResult::kRetry);
        EXPECT_EQ(stitcher.Step(direction).type, StitchResult::kRetry);
        EXPECT_TRUE(stitcher.ImagePixels() == before);
        EXPECT_EQ(stitcher.Step(direction).type, StitchResult::kMissed);
        EXPECT_TRUE(stitcher.ImagePixels() == beforeLastPlaced);
    }
}

TEST(StitchedPages, EndOfThePageIsDetected) {
    struct Case {
        const char* name;
        SyntheticPage::Layout layout;
        bool atBottom;  // else at the top
    };
    const SyntheticPage::Layout plain = Page(Content::kFeed, 44, 40, true, 360);
    const Case cases[] = {
        {"bottom", plain, true},
        {"top", plain, false},
        {"bottom beside a classic bar", WithScrollBar(plain, SyntheticPage::ScrollBar::kClassic), true},
        {"top beside an overlay bar", WithScrollBar(plain, SyntheticPage::ScrollBar::kOverlay), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SyntheticPage page(c.layout);
        const int bottom = page.MaxOffset();
        const std::vector<int> offsets =
            c.atBottom ? std::vector<int>{bottom - 300, bottom - 150, bottom} : std::vector<int>{300, 150, 0};
        PageStitcher stitcher(page);
        stitcher.offset = offsets[0];
        ASSERT_TRUE(stitcher.Start(RECT{0, 0, 480, 360}));
        const int direction = c.atBottom ? 1 : -1;
        for (size_t i = 1; i < offsets.size(); ++i) {
            stitcher.offset = offsets[i];
            EXPECT_EQ(stitcher.Step(direction).type, StitchResult::kRowsAdded);
        }
        const std::vector<uint8_t> stitched = stitcher.ImagePixels();
        // The page no longer moves: three steps see nothing new, the fourth ends the capture.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(stitcher.Step(direction).type, StitchResult::kNothingNew);
        EXPECT_EQ(stitcher.Step(direction).type, c.atBottom ? StitchResult::kBottomReached : StitchResult::kTopReached);
        EXPECT_TRUE(stitcher.ImagePixels() == stitched);
        EXPECT_TRUE(SameRows(stitched, ExpectedImage(page, offsets), page));
    }
}

// The window a capture scrolls: each wheel notch moves its page `notch`
// rows; with a standard scroll bar (`unit` > 0) its position counts lines of
// `unit` rows, of which its view (a header it draws included) shows the
// whole ones. `wheelLines`: the lines a notch scrolls as the system tells
// (0: not told).
struct ScrolledWindow {
    int notch = 60;
    int unit = 0;
    int wheelLines = 0;
};

int Clamped(const SyntheticPage& page, int offset) {
    return std::min(std::max(offset, 0), page.MaxOffset());
}

// What the overlay tells the stitcher of a step from `from` to `to` (where
// the wheel was meant to take the page; it stops at the page's ends).
ScrollEvidence EvidenceOf(const SyntheticPage& page, const ScrolledWindow& window, int from, int to) {
    ScrollEvidence evidence;
    evidence.notchesKnown = true;
    (to > from ? evidence.notchesDown : evidence.notchesUp) = std::abs(to - from) / window.notch;
    evidence.linesPerNotch = window.wheelLines;
    if (window.unit > 0) {
        evidence.hasPosition = true;
        evidence.position = Clamped(page, to) / window.unit;
        evidence.viewPixels = page.GetLayout().viewRows;
        evidence.pageUnits = page.ContentViewRows() / window.unit;
    }
    return evidence;
}

// Steps from the first offset to the others, each with its evidence (none
// when `window` is null) and up to two retries at the same place; a clock in
// the header ticks at every step. Answers the result of each step.
std::vector<StitchResult> StepThrough(PageStitcher* stitcher, const SyntheticPage& page,
                                      const ScrolledWindow* window, const std::vector<int>& offsets) {
    stitcher->offset = Clamped(page, offsets[0]);
    const SyntheticPage::Layout& layout = page.GetLayout();
    const ScrollEvidence start = window != nullptr ? EvidenceOf(page, *window, offsets[0], offsets[0]) : ScrollEvidence();
    std::vector<StitchResult> results;
    if (!stitcher->Start(RECT{0, 0, layout.width, layout.viewRows}, start)) return results;
    for (size_t i = 1; i < offsets.size(); ++i) {
        stitcher->offset = Clamped(page, offsets[i]);
        ++stitcher->tick;
        const int direction = offsets[i] > offsets[i - 1] ? 1 : -1;
        ScrollEvidence evidence = window != nullptr ? EvidenceOf(page, *window, offsets[i - 1], offsets[i]) : ScrollEvidence();
        StitchResult result = stitcher->Step(direction, evidence);
        evidence.notchesDown = evidence.notchesUp = 0;
        for (int retries = 0; result.type == StitchResult::kRetry && retries < 2; ++retries) {
            result = stitcher->Step(0, evidence);
        }
        results.push_back(result);
    }
    return results;
}

TEST(StitchedPages, LabelsAlikeButForTheirNumberNeverLineUp) {
    // Alike lines with a label every 50 lines. The capture starts with
    // "Marker 1" near the view's top; the next grab, 87 lines further down,
    // shows "Marker 3" near its bottom. Lined up, the two labels would make a
    // move of 13 lines up, against the scroll, and put 260 rows above the
    // page's top; they differ in one digit. Nothing the frames share tells
    // how far the page went: a miss, told as one of rows alike.
    SyntheticPage::Layout layout = Page(Content::kMarkedLines, 0, 0, false, 300);
    layout.contentRows = 4000;
    const SyntheticPage page(layout);
    const ScrolledWindow wheel = {60, 0};
    for (const ScrolledWindow* window : {static_cast<const ScrolledWindow*>(nullptr), &wheel}) {
        SCOPED_TRACE(window != nullptr ? "notches told" : "pixels alone");
        PageStitcher stitcher(page);
        const std::vector<StitchResult> results = StepThrough(&stitcher, page, window, {980, 2720});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].type, StitchResult::kMissed);
        EXPECT_EQ(results[0].cause, StitchResult::kAlikeRows);
        EXPECT_TRUE(SameRows(stitcher.ImagePixels(), page.View(980), page));
    }
}

TEST(StitchedPages, AWindowWhoseScrollBarMovedOverAlikeLinesHasNotReachedItsEnd) {
    // The view shows 15 lines of 20 rows; the 49 lines after the first label
    // are alike, so the grabs of the first notches of 3 lines look the same.
    // The window's scroll bar tells that the page moved, and how far; at
    // the page's end it no longer moves, and the fourth step there ends the
    // capture.
    SyntheticPage::Layout layout = Page(Content::kMarkedLines, 0, 0, false, 300);
    layout.contentRows = 3000;
    const SyntheticPage page(layout);
    const ScrolledWindow window = {60, 20};
    std::vector<int> offsets;
    for (int offset = 20; offset < page.MaxOffset() + 4 * window.notch; offset += window.notch) offsets.push_back(offset);
    PageStitcher stitcher(page);
    const std::vector<StitchResult> results = StepThrough(&stitcher, page, &window, offsets);
    ASSERT_EQ(results.size(), offsets.size() - 1);
    std::vector<int> taken = {offsets[0]};
    for (size_t i = 1; i < offsets.size(); ++i) {
        const bool moved = Clamped(page, offsets[i]) != Clamped(page, offsets[i - 1]);
        if (moved) {
            EXPECT_EQ(results[i - 1].type, StitchResult::kRowsAdded) << "to offset " << offsets[i];
            taken.push_back(Clamped(page, offsets[i]));
        } else {
            const bool fourthStill = i >= 4 && Clamped(page, offsets[i - 4]) == Clamped(page, offsets[i]);
            EXPECT_EQ(results[i - 1].type, fourthStill ? StitchResult::kBottomReached : StitchResult::kNothingNew)
                << "to offset " << offsets[i];
        }
    }
    EXPECT_TRUE(SameRows(stitcher.ImagePixels(), ExpectedImage(page, taken), page));
}

TEST(StitchedPages, AFirstSpinOverAlikeLinesGoesAsFarAsTheScrollBarTells) {
    // Alike lines of 20 rows with a label every 50 lines, 48 of them in
    // view. Four notches of three lines, before any step proved how far a
    // line goes: the grabs agree under any move of whole lines that keeps the
    // labels out of the other grab (10, 11, 12, 13 lines...). The window's
    // position moved 12 lines, and 48 lines fill its view: 11 or 13 lines
    // would not have.
    struct Case {
        const char* name;
        int headerRows;  // drawn by the window in its view, not counted by its position
        std::vector<int> offsets;
    };
    const Case cases[] = {
        {"down", 0, {0, 240}},
        {"up", 0, {1240, 1000}},
        {"down under a header the window draws", 44, {0, 240}},
    };
    const ScrolledWindow window = {60, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticPage::Layout layout = Page(Content::kMarkedLines, c.headerRows, 0, false, 960 + c.headerRows);
        layout.contentRows = 3000;
        const SyntheticPage page(layout);
        PageStitcher stitcher(page);
        const std::vector<StitchResult> results = StepThrough(&stitcher, page, &window, c.offsets);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].type, StitchResult::kRowsAdded);
        EXPECT_TRUE(SameRows(stitcher.ImagePixels(), ExpectedImage(page, c.offsets), page));
    }
}

TEST(StitchedPages, ALongFirstSpinOfAWindowThatScrollsLinesMovesWholePixelsALine) {
    // Alike lines of 20 rows with a label every 50 lines, 48 of them in
    // view. Twelve notches of three lines before any step proved how far a
    // line goes: the grabs share only alike lines, and the window's view
    // leaves lines of 19 to 20.5 rows, so moves of 34, 35 and 36 lines of 20
    // rows. The window moved as many units as the notches' lines: it counts
    // lines, each a whole number of rows high, and of those moves only 36
    // lines is 36 times a whole number of rows. Where the system does not
    // tell the wheel's lines, or the window moved other than them, the step
    // stays a miss.
    struct Case {
        const char* name;
        int headerRows;  // drawn by the window in its view, above the lines
        int wheelLines;
        std::vector<int> offsets;
        bool added;  // else a miss, told as one of rows alike
    };
    const Case cases[] = {
        {"down", 0, 3, {0, 720}, true},
        {"up", 0, 3, {1720, 1000}, true},
        {"down below a header", 44, 3, {0, 720}, true},
        {"the wheel's lines not told", 0, 0, {0, 720}, false},
        {"the window moved other than the wheel's lines", 0, 4, {0, 720}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScrolledWindow window = {60, 20, c.wheelLines};
        SyntheticPage::Layout layout = Page(Content::kMarkedLines, c.headerRows, 0, false, 960);
        layout.contentRows = 3000;
        const SyntheticPage page(layout);
        PageStitcher stitcher(page);
        const std::vector<StitchResult> results = StepThrough(&stitcher, page, &window, c.offsets);
        ASSERT_EQ(results.size(), 1u);
        if (c.added) {
            EXPECT_EQ(results[0].type, StitchResult::kRowsAdded);
            EXPECT_TRUE(SameRows(stitcher.ImagePixels(), ExpectedImage(page, c.offsets), page));
        } else {
            EXPECT_EQ(results[0].type, StitchResult::kMissed);
            EXPECT_EQ(results[0].cause, StitchResult::kAlikeRows);
            EXPECT_TRUE(SameRows(stitcher.ImagePixels(), page.View(c.offsets[0]), page));
        }
    }
}

// Steps through the offsets over the page without a scroll bar and beside a
// classic one: every step adds the rows it brought in, and the image is the
// page's.
void EveryStepAddsItsRows(const SyntheticPage::Layout& layout, const ScrolledWindow* window,
                          const std::vector<int>& offsets) {
    using Bar = SyntheticPage::ScrollBar;
    for (const Bar bar : {Bar::kNone, Bar::kClassic}) {
        SCOPED_TRACE(bar == Bar::kNone ? "no scroll bar" : "classic bar");
        const SyntheticPage page(WithScrollBar(layout, bar));
        PageStitcher stitcher(page);
        const std::vector<StitchResult> results = StepThrough(&stitcher, page, window, offsets);
        ASSERT_EQ(results.size(), offsets.size() - 1);
        for (size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i].type, StitchResult::kRowsAdded) << "to offset " << offsets[i + 1];
        }
        EXPECT_TRUE(SameRows(stitcher.ImagePixels(), ExpectedImage(page, offsets), page));
    }
}

TEST(StitchedPages, AWindowCaptionAboveAlikeLinesIsKeptOnceAsTheLabelLeavesTheView) {
    // A selection of the whole screen over a maximised window: its caption
    // stays in place above alike lines of 20 rows, a label every 50 lines.
    // Each notch moves three lines; at the first, the label at the view's
    // top leaves it, so only its own rows changed in place, fewer than the
    // page moved.
    SyntheticPage::Layout layout = Page(Content::kMarkedLines, 24, 0, false, 504);
    layout.contentRows = 3000;
    const ScrolledWindow window = {60, 20};
    EveryStepAddsItsRows(layout, &window, {0, 60, 120, 180, 240});
}

TEST(StitchedPages, AStepTheNextScrollCutShortIsStillTold) {
    // A spin takes the page beyond the view: the frames share nothing, and
    // the step waits to grab again. The user scrolls back before its
    // attempts run out, to where the image ends or part of the way: the
    // rows scrolled through beyond are missing, and the user is told. The
    // rows back to the image's end are added, where a move to them is
    // proven.
    struct Case {
        const char* name;
        int attemptsBefore;  // of the step to offset 400, before the next scroll
        int nextOffset;
        ScrolledWindow wheel;
    };
    const Case cases[] = {
        {"back after one attempt", 1, 0, {100, 0}},
        {"back after two attempts", 2, 0, {100, 0}},
        {"back part of the way", 1, 200, {100, 0}},
        {"back part of the way, the scroll bar telling", 1, 200, {100, 20}},
    };
    const SyntheticPage page(Page(Content::kFeed));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageStitcher stitcher(page);
        ASSERT_TRUE(stitcher.Start(RECT{0, 0, page.GetLayout().width, page.GetLayout().viewRows},
                                   EvidenceOf(page, c.wheel, 0, 0)));
        stitcher.offset = 400;
        ScrollEvidence evidence = EvidenceOf(page, c.wheel, 0, 400);
        for (int attempt = 0; attempt < c.attemptsBefore; ++attempt) {
            ASSERT_EQ(stitcher.Step(1, evidence).type, StitchResult::kRetry);
            evidence.notchesDown = 0;
        }
        stitcher.offset = c.nextOffset;
        EXPECT_EQ(stitcher.Step(-1, EvidenceOf(page, c.wheel, 400, c.nextOffset)).type, StitchResult::kMissed);
        EXPECT_TRUE(SameRows(stitcher.ImagePixels(), ExpectedImage(page, {0, c.nextOffset}), page));
    }
}

TEST(StitchedPages, AClockTickingInTheHeaderStopsNothing) {
    // The header's clock shows another second at every grab after the first.
    // A window's scroll bar runs down beside the header too: its thumb moves
    // in the header's rows while the clock ticks there.
    SyntheticPage::Layout layout = Page(Content::kText, 44);
    layout.clock = true;
    EveryStepAddsItsRows(layout, nullptr, {0, 48, 96, 144, 192, 240, 288, 336, 384, 432});
}

TEST(StitchedPages, AHeaderAndFooterInsideAScrollBarWindowCountingPixelsStopNoStep) {
    // A window with a standard scroll bar in pixel units draws a header and
    // a footer inside its client area, so its view (915 rows) is shorter
    // than the client area. Alike lines of 20 rows, a label every 1,000
    // rows; 60 rows a notch, 25 slow notches, the selection over header,
    // view and footer. The position tells every move.
    SyntheticPage::Layout layout = Page(Content::kMarkedLines, 44, 40, false, 915 + 44 + 40);
    layout.contentRows = 4000;
    const ScrolledWindow window = {60, 1};
    std::vector<int> offsets;
    for (int notch = 0; notch <= 25; ++notch) offsets.push_back(notch * window.notch);
    EveryStepAddsItsRows(layout, &window, offsets);
}

}  // namespace
