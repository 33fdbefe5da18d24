// Scrolling capture over a console window of another process, as a user
// reads a long log in it: look-alike lines with a unique one every so often,
// scrolled by real wheel notches through the overlay's hook, slow ones and a
// quick spin, while the console's host redraws on its own time. Every row of
// the long image must be the console's row at its place, each line once and
// in order; where the stitching could not follow the user must have been
// told, and nothing wrong added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/ConsoleWindow.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/SentInput.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {
namespace {

constexpr int kLogLines = 3005;
constexpr int kUniqueEvery = 25;  // "ERROR job N failed" on every 25th line
constexpr int kLookAlikeRun = 4;  // the other lines repeat every four
constexpr QelixTest::ConsoleWindow::Shape kConsoleShape{104, 42, 3100};
constexpr POINT kConsoleAt{60, 100};
constexpr SIZE kSelection{800, 640};
constexpr int kSelectionInset = 16;
constexpr int kLinesANotch = 3;

// The hand: slow notches, a spin, five slow notches. A slow hand leaves the
// overlay time for a stitch step and its retries before the next notch, and
// so does the hand that stops; a spin comes in flicks of notches 10 ms apart.
constexpr int kSlowAfter = 5;
constexpr DWORD kSlowGapMs = 800;
constexpr DWORD kFlickGapMs = 10;
constexpr DWORD kSettleMs = 1500;

struct Hand {
    const char* what;
    int slowBefore;
    int flicks;
    int notchesAFlick;
    DWORD pauseMs;  // between two flicks
    bool overlapAllAlike;  // a step's grabs share only look-alike lines
    const wchar_t* artifact;
    int Notches() const { return slowBefore + flicks * notchesAFlick + kSlowAfter; }
};
// Twelve notches scroll 36 lines and the selection shows 40: after three
// slow notches the four lines both grabs show hold a unique one, after two
// they are all alike.
const Hand kHands[] = {
    {"three slow notches, then a flick of twelve", 3, 1, 12, 0, false, L"scroll-capture-console.png"},
    {"two slow notches, then a flick of twelve", 2, 1, 12, 0, true, L"scroll-capture-console-alike.png"},
    {"three slow notches, then four flicks of three, the overlay grabbing between them", 3, 4, 3, 150, false,
     L"scroll-capture-console-flicks.png"},
};

// A miss is told one of two ways: the spin outran the stitching, or the rows
// both grabs show are all alike and leave the distance open.
const wchar_t* const kSpeedNotice = L"长图拼接不上，请放慢滚动速度";
const wchar_t* const kAlikeNotice = L"页面内容重复，看不出滚动了多少，这段没有拼接";

std::string LogLine(int number) {
    if (number % kUniqueEvery == 0) return "ERROR job " + std::to_string(number) + " failed";
    return "INFO worker " + std::to_string(number % kLookAlikeRun) + " heartbeat ok";
}

// The log in the test's output folder; empty when it was not written whole.
std::wstring WriteLog() {
    const std::wstring path = QelixTest::OutputPath(L"console-app.log");
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) return std::wstring();
    bool written = true;
    for (int number = 1; number <= kLogLines && written; ++number) {
        const std::string line = LogLine(number) + "\r\n";
        written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    }
    written = std::fclose(file) == 0 && written;
    return written ? path : std::wstring();
}

// Whether `width` pixels of row `ay` of `a` from column `ax` on show what
// row `by` of `b` shows from column `bx` on.
bool SameRow(const Picture& a, int ay, int ax, const Picture& b, int by, int bx, int width) {
    for (int x = 0; x < width; ++x) {
        if (a.Rgb(ax + x, ay) != b.Rgb(bx + x, by)) return false;
    }
    return true;
}

bool SameRows(const Picture& a, int aTop, const Picture& b, int bTop, int rows) {
    for (int y = 0; y < rows; ++y) {
        if (!SameRow(a, aTop + y, 0, b, bTop + y, 0, a.width)) return false;
    }
    return true;
}

// The console's text once its host has stopped redrawing it (three grabs a
// moment apart agree) and it shows something other than `unlike`; empty
// when it never does.
Picture SettledText(const RECT& text, const Picture& unlike = Picture{}) {
    Picture previous = QelixTest::ScreenPicture(text);
    int agreeing = 0;
    for (int tries = 0; tries < 100 && agreeing < 2; ++tries) {
        QelixTest::PumpFor(30);
        Picture now = QelixTest::ScreenPicture(text);
        agreeing = now.pixels == previous.pixels && now.pixels != unlike.pixels ? agreeing + 1 : 0;
        previous = std::move(now);
    }
    return agreeing == 2 ? previous : Picture{};
}

// How many rows the text moved up from `before` to `after`: the least shift
// under which every row the two share agrees; 0 when none does.
int RowsMovedUp(const Picture& before, const Picture& after) {
    for (int shift = 1; shift < after.height; ++shift) {
        if (SameRows(after, 0, before, shift, after.height - shift)) return shift;
    }
    return 0;
}

// The console's text from its first line down, read without the overlay,
// its rows placed by the console's own scrolling: one notch at a time, each
// grab settled before the next, the rows a notch brings put below those read.
struct ConsolePage {
    Picture rows;
    int notchRows = 0;  // every notch moved the text by as many rows
    int LineRows() const { return notchRows / kLinesANotch; }
};

ConsolePage ReadPage(const QelixTest::ConsoleWindow& console, int notches) {
    const RECT text = console.TextRect();
    ConsolePage page;
    page.rows = SettledText(text);
    if (page.rows.Count(RECT{0, 0, page.rows.width, page.rows.height}, 0) == page.rows.width * page.rows.height) {
        ADD_FAILURE() << "the console shows no text";
        return ConsolePage{};
    }
    Picture last = page.rows;
    for (int notch = 1; notch <= notches; ++notch) {
        console.PostWheel(-1);
        const Picture next = SettledText(text, last);
        const int moved = next.IsEmpty() ? 0 : RowsMovedUp(last, next);
        if (moved == 0 || moved % kLinesANotch != 0 || (page.notchRows != 0 && moved != page.notchRows)) {
            ADD_FAILURE() << "notch " << notch << " moved the console's text by " << moved << " rows";
            return ConsolePage{};
        }
        page.notchRows = moved;
        page.rows.pixels.insert(page.rows.pixels.end(), next.pixels.end() - static_cast<ptrdiff_t>(moved) * next.width,
                                next.pixels.end());
        page.rows.height += moved;
        last = next;
    }
    return page;
}

// Whether line `number` of the log (from 1) is in the page's rows at its
// place: a unique line is unlike the look-alike lines a run above and
// below it, which are alike.
bool ShowsUniqueLineAtItsPlace(const ConsolePage& page, int number) {
    const int rows = page.LineRows();
    const int above = (number - 1 - kLookAlikeRun) * rows, at = (number - 1) * rows;
    const int below = (number - 1 + kLookAlikeRun) * rows;
    return SameRows(page.rows, above, page.rows, below, rows) && !SameRows(page.rows, at, page.rows, above, rows);
}

// Where the console's text ended: its offset from the first line in the
// page, a whole number of notches; -1 when the page holds no such rows.
int ScrolledRows(const ConsolePage& page, const Picture& shown) {
    if (shown.IsEmpty()) return -1;
    for (int offset = 0; offset + shown.height <= page.rows.height; offset += page.notchRows) {
        if (SameRows(shown, 0, page.rows, offset, shown.height)) return offset;
    }
    return -1;
}

// The first row of the image that is not the page's row at its place, the
// image's top-left corner at `at` in the console's text; the image's
// height when every row is.
int FirstWrongRow(const Picture& image, const Picture& page, POINT at) {
    for (int y = 0; y < image.height; ++y) {
        if (y + at.y >= page.height || !SameRow(image, y, 0, page, y + at.y, at.x, image.width)) return y;
    }
    return image.height;
}

// The unique lines the image shows, top down, found by their rows in the
// page: a block repeated or left out reads at a glance.
std::string UniqueLinesShown(const Picture& image, const ConsolePage& page, POINT at) {
    const int rows = page.LineRows();
    std::string shown;
    for (int y = (rows - at.y % rows) % rows; y + rows <= image.height; y += rows) {
        for (int number = kUniqueEvery; number * rows <= page.rows.height; number += kUniqueEvery) {
            bool same = true;
            for (int row = 0; same && row < rows; ++row) {
                same = SameRow(image, y + row, 0, page.rows, (number - 1) * rows + row, at.x, image.width);
            }
            if (same) shown += " " + std::to_string(number);
        }
    }
    return shown;
}

std::string UniqueLinesBetween(int firstRow, int endRow, int lineRows) {
    std::string lines;
    for (int number = kUniqueEvery; number * lineRows <= endRow; number += kUniqueEvery) {
        if ((number - 1) * lineRows >= firstRow) lines += " " + std::to_string(number);
    }
    return lines;
}

INPUT WheelNotchDown() {
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    return wheel;
}

// Whether the overlay told of a miss. The toast's label keeps the last text
// shown after the toast hides (a wheel notch hides it), so looking whenever
// the message queue runs dry sees every notice.
class MissWatch {
public:
    explicit MissWatch(const Overlay& overlay) : overlay_(overlay) {}

    void Look() {
        const std::wstring shown = LabelText();
        toldAlike_ = toldAlike_ || shown == kAlikeNotice;
        told_ = told_ || toldAlike_ || shown == kSpeedNotice;
    }
    bool Told() const { return told_; }
    bool ToldAlike() const { return toldAlike_; }
    void PumpFor(DWORD milliseconds) {
        QelixTest::PumpUntil(
            [this] {
                Look();
                return false;
            },
            milliseconds);
    }

private:
    std::wstring LabelText() const {
        Wui::CControlUI* label = overlay_.Control(L"tip_text");
        return label != nullptr ? std::wstring(label->GetText().GetData()) : std::wstring();
    }

    const Overlay& overlay_;
    bool told_ = false;
    bool toldAlike_ = false;
};

void SlowNotch(MissWatch& watch) {
    QelixTest::SendInputs({WheelNotchDown()});
    watch.PumpFor(kSlowGapMs);
}

// A selection inside the console's text, in scrolling capture, the pointer
// resting in it; the selection's screen rectangle.
RECT StartCapture(Overlay& overlay, const RECT& text) {
    const POINT from{text.left + kSelectionInset, text.top + kSelectionInset};
    overlay.Select(from, POINT{from.x + kSelection.cx, from.y + kSelection.cy});
    overlay->OnLongCaptureClicked();
    QelixTest::PumpUntil([&] { return overlay->GetStitchedImage() != nullptr; }, 1500);
    RECT selection{};
    overlay->GetSelectionScreenRect(&selection);
    const POINT centre = Centre(selection);
    SetCursorPos(centre.x, centre.y);
    return selection;
}

struct Capture {
    Picture image;
    RECT selection{};
    bool told = false;       // of a miss
    bool toldAlike = false;  // that the rows were alike
};

// The hand's notches, all of the real wheel's, with the console's text at
// its first line and a scrolling capture over it.
Capture CaptureTheHand(const RECT& text, const Hand& hand) {
    Overlay overlay;
    Capture capture;
    capture.selection = StartCapture(overlay, text);
    EXPECT_TRUE(overlay->IsLongCaptureActive());
    MissWatch watch(overlay);
    for (int i = 0; i < hand.slowBefore; ++i) SlowNotch(watch);
    const std::vector<INPUT> flick(hand.notchesAFlick, WheelNotchDown());
    for (int i = 0; i < hand.flicks; ++i) {
        if (i > 0) watch.PumpFor(hand.pauseMs);
        EXPECT_TRUE(QelixTest::SendInputsApart(flick, kFlickGapMs, [&watch] { watch.Look(); }));
    }
    watch.PumpFor(kSettleMs);
    for (int i = 0; i < kSlowAfter; ++i) SlowNotch(watch);
    watch.PumpFor(kSettleMs);
    capture.image = ReadPicture(overlay->GetStitchedImage());
    capture.told = watch.Told();
    capture.toldAlike = watch.ToldAlike();
    return capture;
}

// Every row of the long image is the console's row at its place, and an
// image that stops short of what the console scrolled through was told of.
void ExpectRightRowsOrTold(const Capture& capture, const ConsolePage& page, const RECT& text, int scrolled) {
    const Picture& image = capture.image;
    const RECT& selection = capture.selection;
    const POINT at{selection.left - text.left, selection.top - text.top};
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    ASSERT_LE(selection.bottom, text.bottom);
    EXPECT_EQ(image.width, selection.right - selection.left);
    const int whole = selection.bottom - selection.top + scrolled;
    const int wrong = FirstWrongRow(image, page.rows, at);
    EXPECT_EQ(wrong, image.height) << "row " << wrong << " (console line " << (wrong + at.y) / page.LineRows() + 1
                                   << ") is not the console's row there; the image shows the unique lines"
                                   << UniqueLinesShown(image, page, at) << ", the console showed"
                                   << UniqueLinesBetween(at.y, at.y + whole, page.LineRows());
    EXPECT_LE(image.height, whole);
    if (image.height < whole) {
        EXPECT_TRUE(capture.told) << "the image ends at row " << image.height << " of " << whole
                                  << " and nobody was told";
    }
}

TEST(ScrollCaptureConsole, AQuickSpinOverLookAlikeLinesAddsOnlyTheRightRowsOrIsTold) {
    ClearSettingsFile();
    const std::wstring log = WriteLog();
    ASSERT_FALSE(log.empty());
    QelixTest::ConsoleWindow console(L"qelix scrolled log", kConsoleShape, L"type \"" + log + L"\"", kConsoleAt);
    ASSERT_NE(console.Handle(), nullptr);
    const RECT text = console.TextRect();
    ASSERT_GE(text.right - text.left, kSelection.cx + 2 * kSelectionInset);
    ASSERT_GE(text.bottom - text.top, kSelection.cy + 2 * kSelectionInset);

    int mostNotches = 0;
    for (const Hand& hand : kHands) mostNotches = std::max(mostNotches, hand.Notches());
    console.ScrollToTop();
    const ConsolePage page = ReadPage(console, mostNotches);
    ASSERT_FALSE(page.rows.IsEmpty());
    QelixTest::SaveBgraPng(page.rows.pixels.data(), page.rows.width, page.rows.height,
                           QelixTest::OutputPath(L"console-page.png"));
    ASSERT_TRUE(ShowsUniqueLineAtItsPlace(page, kUniqueEvery)) << "the page does not start at the log's first line";

    for (const Hand& hand : kHands) {
        SCOPED_TRACE(hand.what);
        const Picture scrolledOn = SettledText(text);
        console.ScrollToTop();
        ASSERT_EQ(ScrolledRows(page, SettledText(text, scrolledOn)), 0);
        const Capture capture = CaptureTheHand(text, hand);
        ASSERT_FALSE(capture.image.IsEmpty());
        QelixTest::SaveBgraPng(capture.image.pixels.data(), capture.image.width, capture.image.height,
                               QelixTest::ArtifactPath(hand.artifact));
        const int scrolled = ScrolledRows(page, SettledText(text));
        EXPECT_EQ(scrolled, hand.Notches() * page.notchRows) << "each notch scrolls the console once";
        ExpectRightRowsOrTold(capture, page, text, scrolled);
        // Grabs that share a unique line show how far the page moved.
        if (!hand.overlapAllAlike) {
            EXPECT_FALSE(capture.toldAlike) << "told the rows were alike, needlessly";
        }
    }
}

}  // namespace
}  // namespace OverlayTest
