#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/capture/ScrollStitcher.h"
#include "tests/support/TestWindow.h"

namespace {

// A scrolled page: `headerRows` rows that never move above a tall content of
// distinct noisy rows, seen through a rectangle `viewRows` high from content
// row `offset` on.
class ScrolledPage {
public:
    ScrolledPage(int width, int contentRows, int headerRows, int viewRows)
        : width_(width), headerRows_(headerRows), viewRows_(viewRows),
          header_(RowBytes() * headerRows), content_(RowBytes() * contentRows) {
        uint32_t seed = 0x9E3779B9u;
        for (auto* buffer : {&header_, &content_}) {
            for (size_t i = 0; i < buffer->size(); ++i) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                (*buffer)[i] = (i % 4 == 3) ? 0 : static_cast<uint8_t>(seed);
            }
        }
    }

    StitchFrame View(int offset) const {
        StitchFrame frame;
        frame.width = width_;
        frame.height = viewRows_;
        frame.pixels = header_;
        const auto first = content_.begin() + static_cast<ptrdiff_t>(offset * RowBytes());
        const auto end = first + static_cast<ptrdiff_t>((viewRows_ - headerRows_) * RowBytes());
        frame.pixels.insert(frame.pixels.end(), first, end);
        return frame;
    }

    // The header followed by content rows first .. end - 1.
    std::vector<uint8_t> Stitched(int first, int end) const {
        std::vector<uint8_t> image = header_;
        image.insert(image.end(), content_.begin() + static_cast<ptrdiff_t>(first * RowBytes()),
                     content_.begin() + static_cast<ptrdiff_t>(end * RowBytes()));
        return image;
    }

    size_t RowBytes() const { return static_cast<size_t>(width_) * 4; }

private:
    int width_;
    int headerRows_;
    int viewRows_;
    std::vector<uint8_t> header_;
    std::vector<uint8_t> content_;
};

// A stitcher that grabs from a page instead of the screen.
class PageStitcher : public ScrollStitcher {
public:
    explicit PageStitcher(const ScrolledPage& page) : page_(page) {}

    int offset = 0;
    bool grabFails = false;
    const StitchFrame* replacement = nullptr;  // grabbed instead of the page when set
    bool clockTicks = false;  // a clock in the header shows another time in every grab

    bool Begin() { return Start(RECT{0, 0, 100, 100}); }
    StitchResult ScrollTo(int newOffset, int direction) {
        offset = newOffset;
        return Step(direction);
    }

protected:
    bool GrabFrame(StitchFrame* frame) override {
        if (grabFails) return false;
        *frame = replacement ? *replacement : page_.View(offset);
        if (clockTicks) StampClock(frame, ++grabs_);
        return true;
    }

private:
    static void StampClock(StitchFrame* frame, int time) {
        for (int row = 10; row < 20; ++row) {
            for (int column = 40; column < 56; ++column) {
                frame->pixels[(static_cast<size_t>(row) * frame->width + column) * 4] = static_cast<uint8_t>(time);
            }
        }
    }

    int grabs_ = 0;

private:
    const ScrolledPage& page_;
};

void ExpectResult(const StitchResult& result, int type, int rows = 0, int delay = 0) {
    EXPECT_EQ(result.type, type);
    EXPECT_EQ(result.rows, rows);
    EXPECT_EQ(result.delay, delay);
}

// A frame no move is proven for: two retries, then the miss is told.
void ExpectToldMiss(PageStitcher* stitcher) {
    ExpectResult(stitcher->Step(1), StitchResult::kRetry, 0, ScrollStitcher::kRetryDelay);
    ExpectResult(stitcher->Step(1), StitchResult::kRetry, 0, ScrollStitcher::kRetryDelay);
    ExpectResult(stitcher->Step(1), StitchResult::kMissed);
}

TEST(ScrollStitcher, UnchangedContentEndsOnTheFourthFrame) {
    const ScrolledPage page(64, 400, 0, 300);
    for (int hint : {1, 0, -1}) {
        PageStitcher stitcher(page);
        ASSERT_TRUE(stitcher.Begin());
        for (int i = 0; i < 3; ++i) ExpectResult(stitcher.Step(hint), StitchResult::kNothingNew);
        ExpectResult(stitcher.Step(0), hint < 0 ? StitchResult::kTopReached : StitchResult::kBottomReached);
        EXPECT_TRUE(stitcher.IsActive());
        EXPECT_EQ(stitcher.ImageHeight(), 300);
    }
}

TEST(ScrollStitcher, ACaretBlinkingOnAStillPageEndsItToo) {
    const ScrolledPage page(64, 400, 0, 300);
    StitchFrame caret = page.View(0);
    for (int row = 120; row < 136; ++row) {
        for (int x = 20; x < 22; ++x) std::memset(&caret.pixels[(static_cast<size_t>(row) * 64 + x) * 4], 0, 3);
    }
    // No notch was relayed: the page stood still, and what changed changes
    // on its own.
    ScrollEvidence still;
    still.notchesKnown = true;
    PageStitcher stitcher(page);
    ASSERT_TRUE(stitcher.Begin());
    for (int i = 0; i < 3; ++i) {
        stitcher.replacement = i % 2 == 0 ? &caret : nullptr;
        ExpectResult(stitcher.Step(1, still), StitchResult::kNothingNew);
    }
    ExpectResult(stitcher.Step(1, still), StitchResult::kBottomReached);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 300));
}

TEST(ScrollStitcher, ScrollingDownAppendsTheNewRows) {
    const ScrolledPage page(64, 600, 0, 300);
    PageStitcher stitcher(page);
    ASSERT_TRUE(stitcher.Begin());
    ExpectResult(stitcher.ScrollTo(40, 1), StitchResult::kRowsAdded, 40);
    EXPECT_EQ(stitcher.ImageHeight(), 340);
    ExpectResult(stitcher.ScrollTo(137, 1), StitchResult::kRowsAdded, 97);
    ExpectResult(stitcher.ScrollTo(140, 1), StitchResult::kRowsAdded, 3);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 440));
}

TEST(ScrollStitcher, FixedHeaderIsKeptOnceBothWays) {
    const ScrolledPage page(48, 800, 50, 300);
    PageStitcher stitcher(page);
    stitcher.offset = 200;
    ASSERT_TRUE(stitcher.Begin());
    ExpectResult(stitcher.ScrollTo(240, 1), StitchResult::kRowsAdded, 40);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(200, 490));

    // Back up within what is stitched: only the position moves.
    ExpectResult(stitcher.ScrollTo(220, -1), StitchResult::kNothingNew);
    EXPECT_EQ(stitcher.ImageHeight(), 340);
    // Above the image's top: the rows go in below the header.
    ExpectResult(stitcher.ScrollTo(150, -1), StitchResult::kRowsAdded, 50);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(150, 490));
    // And down again past the bottom.
    ExpectResult(stitcher.ScrollTo(300, 1), StitchResult::kRowsAdded, 60);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(150, 550));
}

// A step grabs twice to see the screen hold still; a clock ticking between
// the two grabs is no window redrawing.
TEST(ScrollStitcher, AClockTickingInTheHeaderBetweenEveryTwoGrabs) {
    const ScrolledPage page(128, 800, 50, 300);
    PageStitcher stitcher(page);
    stitcher.clockTicks = true;
    ASSERT_TRUE(stitcher.Begin());
    ExpectResult(stitcher.ScrollTo(40, 1), StitchResult::kRowsAdded, 40);
    ExpectResult(stitcher.ScrollTo(100, 1), StitchResult::kRowsAdded, 60);
    const std::vector<uint8_t> expected = page.Stitched(0, 350);
    const size_t headerBytes = 50 * page.RowBytes();
    ASSERT_EQ(stitcher.ImagePixels().size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin() + headerBytes, expected.end(), stitcher.ImagePixels().begin() + headerBytes));
}

TEST(ScrollStitcher, ShortRectangleBelowAHeader) {
    const ScrolledPage page(64, 300, 20, 100);  // 80 rows below the header
    PageStitcher stitcher(page);
    ASSERT_TRUE(stitcher.Begin());
    ExpectResult(stitcher.ScrollTo(10, 1), StitchResult::kRowsAdded, 10);
    ExpectResult(stitcher.ScrollTo(25, 0), StitchResult::kRowsAdded, 15);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 105));
}

TEST(ScrollStitcher, ResizedFrameBecomesTheNewBaselineAfterAWait) {
    const ScrolledPage page(64, 600, 0, 300);
    const ScrolledPage taller(64, 600, 0, 320);
    PageStitcher stitcher(page);
    ASSERT_TRUE(stitcher.Begin());
    const StitchFrame resized = taller.View(0);
    stitcher.replacement = &resized;
    ExpectResult(stitcher.Step(1), StitchResult::kRetry, 0, ScrollStitcher::kRetryDelay);
    ExpectResult(stitcher.Step(1), StitchResult::kNothingNew);  // compared with the resized frame
    EXPECT_EQ(stitcher.ImageHeight(), 300);
}

TEST(ScrollStitcher, FramesOfAnotherShapeNeverWriteIntoTheImage) {
    const ScrolledPage page(64, 600, 0, 100);
    struct Case {
        const char* name;
        ScrolledPage resized;
        int from, to, direction;
    };
    const Case cases[] = {
        {"wider, scrolled down", ScrolledPage(80, 600, 0, 100), 100, 140, 1},
        {"taller with a header below the image's end, scrolled up", ScrolledPage(64, 600, 120, 480), 200, 190, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageStitcher stitcher(page);
        ASSERT_TRUE(stitcher.Begin());
        const StitchFrame baseline = c.resized.View(c.from);
        const StitchFrame moved = c.resized.View(c.to);
        stitcher.replacement = &baseline;
        ExpectResult(stitcher.Step(c.direction), StitchResult::kRetry, 0, ScrollStitcher::kRetryDelay);
        stitcher.replacement = &moved;
        ExpectResult(stitcher.Step(c.direction), StitchResult::kNothingNew);
        EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 100));
        HBITMAP bitmap = stitcher.GetResultBitmap();
        EXPECT_NE(bitmap, nullptr);
        DeleteObject(bitmap);
    }
}

TEST(ScrollStitcher, UnmatchedContentIsToldAfterTwoRetriesAndAddsNothing) {
    const ScrolledPage page(64, 600, 0, 300);
    const ScrolledPage other(64, 600, 0, 300);  // the same noise, so use distant rows of it
    PageStitcher stitcher(page);
    ASSERT_TRUE(stitcher.Begin());
    const StitchFrame unrelated = other.View(299);
    stitcher.replacement = &unrelated;
    ExpectToldMiss(&stitcher);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 300));

    // A frame that follows the unrelated one is compared with the last
    // placed frame still: another miss.
    const StitchFrame moved = other.View(299 + 30);
    stitcher.replacement = &moved;
    ExpectToldMiss(&stitcher);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 300));

    // Back within reach of it, the rows are added where they belong.
    stitcher.replacement = nullptr;
    ExpectResult(stitcher.ScrollTo(40, 1), StitchResult::kRowsAdded, 40);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 340));
}

TEST(ScrollStitcher, RowsOnlyTheLastGrabShowedWaitOutOfTheImageAfterAMiss) {
    const ScrolledPage page(64, 1200, 0, 300);
    PageStitcher stitcher(page);
    ASSERT_TRUE(stitcher.Begin());
    ExpectResult(stitcher.ScrollTo(40, 1), StitchResult::kRowsAdded, 40);
    // A jump past the view: what only the last grab showed leaves the image.
    stitcher.offset = 800;
    ExpectToldMiss(&stitcher);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 300));

    // Back where it was, a grab sees it again: its rows come back, told as
    // added so that the preview shows them.
    ExpectResult(stitcher.ScrollTo(40, -1), StitchResult::kRowsAdded, 40);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 340));
    ExpectResult(stitcher.ScrollTo(100, 1), StitchResult::kRowsAdded, 60);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 400));
}

TEST(ScrollStitcher, RowsThatMovedNeverTurnIntoAHeaderOrFooter) {
    // After a jump over alike rows, a frame may differ from the last one only
    // in a band, with rows inside the band moved: the rest lines up in place.
    // Those rows moved under the last proven move, so they are no header or
    // footer, and the band proves nothing: the miss holds back the rows only
    // the last grab showed, and they come back with the next grab's.
    const ScrolledPage page(64, 600, 0, 300);
    PageStitcher stitcher(page);
    ASSERT_TRUE(stitcher.Begin());
    ExpectResult(stitcher.ScrollTo(40, 1), StitchResult::kRowsAdded, 40);
    const StitchFrame last = page.View(40);
    const StitchFrame elsewhere = page.View(400);
    StitchFrame band = last;
    const size_t rowBytes = 64 * 4;
    std::memcpy(&band.pixels[120 * rowBytes], &elsewhere.pixels[120 * rowBytes], 20 * rowBytes);
    std::memcpy(&band.pixels[140 * rowBytes], &last.pixels[120 * rowBytes], 40 * rowBytes);
    stitcher.replacement = &band;
    ExpectToldMiss(&stitcher);

    stitcher.replacement = nullptr;
    ExpectResult(stitcher.ScrollTo(100, 1), StitchResult::kRowsAdded, 100);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, 400));
}

TEST(ScrollStitcher, ImageNearTheRowLimitStopsGrowing) {
    const ScrolledPage page(8, 36100, 0, 1000);
    PageStitcher stitcher(page);
    ASSERT_TRUE(stitcher.Begin());
    int offset = 0;
    while (offset < 34990) {
        offset = std::min(offset + 900, 34990);
        ASSERT_EQ(stitcher.ScrollTo(offset, 1).type, StitchResult::kRowsAdded) << offset;
    }
    ASSERT_EQ(stitcher.ImageHeight(), ScrollStitcher::kMaxRows - 10);
    ExpectResult(stitcher.ScrollTo(offset + 20, 1), StitchResult::kTooLarge);
    EXPECT_EQ(stitcher.ImageHeight(), ScrollStitcher::kMaxRows - 10);
    EXPECT_EQ(stitcher.ImagePixels(), page.Stitched(0, ScrollStitcher::kMaxRows - 10));
}

TEST(ScrollStitcher, NotStartedOrFailedGrab) {
    const ScrolledPage page(16, 400, 0, 300);
    PageStitcher stitcher(page);
    ExpectResult(stitcher.Step(1), StitchResult::kNotStarted);
    EXPECT_FALSE(stitcher.Start(RECT{10, 10, 10, 50}));
    EXPECT_FALSE(stitcher.Start(RECT{10, 50, 20, 40}));
    stitcher.grabFails = true;
    EXPECT_FALSE(stitcher.Begin());
    stitcher.grabFails = false;
    ASSERT_TRUE(stitcher.Begin());
    stitcher.grabFails = true;
    ExpectResult(stitcher.ScrollTo(40, 1), StitchResult::kNotStarted);
    stitcher.grabFails = false;
    ExpectResult(stitcher.Step(1), StitchResult::kRowsAdded, 40);  // nothing was lost by the failure

    stitcher.Reset();
    EXPECT_FALSE(stitcher.IsActive());
    EXPECT_EQ(stitcher.GetResultBitmap(), nullptr);
    ExpectResult(stitcher.Step(1), StitchResult::kNotStarted);
}

TEST(ScrollStitcher, ResultBitmapIsOpaqueCopyOfTheImage) {
    const ScrolledPage page(24, 200, 0, 60);
    PageStitcher stitcher(page);
    ASSERT_TRUE(stitcher.Begin());
    HBITMAP bitmap = stitcher.GetResultBitmap();
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section = {};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmWidth, 24);
    EXPECT_EQ(section.dsBm.bmHeight, 60);
    std::vector<uint8_t> expected = page.Stitched(0, 60);
    for (size_t alpha = 3; alpha < expected.size(); alpha += 4) expected[alpha] = 255;
    // Top-down: the first row of the image comes first.
    const uint8_t* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + expected.size()), expected);
    DeleteObject(bitmap);
}

TEST(ScrollStitcher, GrabsTheScreenRectangle) {
    QelixTest::TestWindow window(200, 150);
    SetWindowPos(window.Handle(), HWND_TOPMOST, 1200, 200, 0, 0, SWP_NOSIZE);
    QelixTest::PumpFor(50);
    HDC dc = GetDC(window.Handle());
    RECT client = {0, 0, 200, 150};
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(window.Handle(), dc);
    GdiFlush();
    QelixTest::PumpFor(100);

    POINT origin = {0, 0};
    ClientToScreen(window.Handle(), &origin);
    ScrollStitcher stitcher;
    ASSERT_TRUE(stitcher.Start(RECT{origin.x + 20, origin.y + 20, origin.x + 120, origin.y + 90}));
    EXPECT_EQ(stitcher.ImageWidth(), 100);
    EXPECT_EQ(stitcher.ImageHeight(), 70);
    const std::vector<uint8_t>& pixels = stitcher.ImagePixels();
    EXPECT_EQ(pixels[0], 30);
    EXPECT_EQ(pixels[1], 200);
    EXPECT_EQ(pixels[2], 10);
    EXPECT_EQ(pixels[pixels.size() - 2], 10);
    stitcher.Release();
}

}  // namespace
