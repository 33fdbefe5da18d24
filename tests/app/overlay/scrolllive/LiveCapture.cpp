/*
 * Drives a scrolling capture with sent input and works out, row by row, whether the copied image
 * is right. CaptureLive sets up page, overlay and selection, then passes a Hand to the caller's
 * function; the waits of that Hand poll Look, which gathers the toasts and the range of lines the
 * page passed through. The resulting LiveCapture is plain data, so JudgeLiveCapture needs neither
 * window nor overlay: it derives each image row's place on the page from the two rectangles and
 * the start line. RunMatrix crosses page kinds with motions and turns each judgement into a
 * printed line and an expectation.
 */
#include "tests/app/overlay/scrolllive/LiveCapture.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "app/shell/TextConversion.h"
#include "tests/app/overlay/OverlayKit.cpp"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/SentInput.h"
#include "tests/support/TestWindow.h"

namespace OverlayTest {

namespace {

// The notices are compared with the toasts as whole strings. A toast that equals none of these
// four counts as a miss in Misses(), so a change of wording in the overlay has to be made here
// too.
const wchar_t* const kStartHint = L"滚动鼠标或者单击，开始截长图";
const wchar_t* const kBottomNotice = L"已滚动到页面底部，长图拼接完成";
const wchar_t* const kTopNotice = L"已滚动到页面顶部，长图拼接完成";
const wchar_t* const kTooLongNotice = L"长图长度已达上限";

// A stitch step waits for the page, and for two more grabs when the first
// proves nothing: the hand gives a slow notch that long at most.
constexpr DWORD kSlowNotchMs = 1100;
// The gap between the notches of one spin; then the rest that lets the stitching catch up; then
// the time automatic scrolling is allowed per notch.
constexpr DWORD kSpinGapMs = 8;
constexpr DWORD kAfterSpinMs = 1200;
constexpr DWORD kAutomaticNotchMs = 1000;

// Notches of the wheel as the mouse gives them: towards the user (down)
// for a positive count.
std::vector<INPUT> WheelNotches(int notches) {
    // Scrolling towards the user is a negative delta, carried in the unsigned mouseData by the
    // cast. The sign goes into the event and the size into the number of copies: -4 gives four
    // events of +WHEEL_DELTA, 0 gives none.
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(notches > 0 ? -WHEEL_DELTA : WHEEL_DELTA);
    return std::vector<INPUT>(static_cast<size_t>(std::abs(notches)), wheel);
}

// Press and release together, so the key is not left held down for the next press.
std::vector<INPUT> ReturnKey() {
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_RETURN;
    INPUT up = key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    return {key, up};
}

// The two window areas are offsets from the client's corner, while the tall one has fixed screen
// rows and a right edge cut at the screen's width. The tall and whole-screen areas may therefore
// reach past the client area, which the judge allows for.
RECT SelectionFor(Area area, const RECT& client) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    switch (area) {
        case Area::kPartOfWindow:
            return RECT{client.left + 8, client.top + 8, client.left + 808, client.top + 568};
        case Area::kSmall: return RECT{client.left + 8, client.top + 8, client.left + 488, client.top + 328};
        case Area::kTall: return RECT{client.left + 8, 96, std::min(static_cast<int>(client.left) + 1400, width), 1070};
        case Area::kWholeScreen: return RECT{0, 0, width, height};
    }
    // Reached only with a value outside the enum; the empty rectangle selects nothing.
    return RECT{};
}

// The bitmap still belongs to the clipboard, so its pixels are read before CloseClipboard and the
// handle is not deleted. A clipboard that cannot be opened or holds no bitmap leaves the picture
// as constructed, which the judge reports as nothing copied.
QelixTest::Picture ClipboardImage() {
    QelixTest::Picture image;
    if (!OpenClipboard(nullptr)) return image;
    if (HBITMAP copied = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) image = ReadPicture(copied);
    CloseClipboard();
    return image;
}


}  // namespace

const char* AreaName(Area area) {
    switch (area) {
        case Area::kPartOfWindow: return "part of the window";
        case Area::kSmall: return "small part of the window";
        case Area::kTall: return "tall selection";
        case Area::kWholeScreen: return "whole screen";
    }
    return "?";
}

// Both extremes start at the page's present line, so a hand that does not scroll reports a range
// of zero lines. The pointer is put over the page first because wheel notches and clicks land
// where it stands.
Hand::Hand(Overlay& overlay, QelixTest::LivePage& page, POINT at)
    : overlay_(overlay), page_(page), at_(at), lowest_(page.TopLine()), highest_(page.TopLine()) {
    SetCursorPos(at.x, at.y);
    Rest(50);
}

// The condition holds from the start, so nothing is waited for here; callers wait for the effect
// of the words themselves.
bool Hand::X(const std::string& words) {
    const bool sent = XInput(words, [] { return true; });
    Look();
    return sent;
}

// Notes a toast when its text changes, not on each poll: seen as A, A, empty, A it gives two
// notices. A closed overlay counts as showing no text. The line extremes are samples too, so each
// wait has to keep calling this while the page moves.
void Hand::Look() {
    const std::wstring text = overlay_.IsOpen() ? overlay_.ToastText() : std::wstring();
    if (text != shown_ && !text.empty()) notices_.push_back(ToldNotice{text, page_.TopLine()});
    shown_ = text;
    const int line = page_.TopLine();
    lowest_ = std::min(lowest_, line);
    highest_ = std::max(highest_, line);
}

void Hand::Rest(DWORD milliseconds) {
    // The condition stays false on purpose: the wait runs its full time and serves to pump
    // messages and poll Look.
    QelixTest::PumpUntil(
        [this] {
            Look();
            return false;
        },
        milliseconds);
}

// A notch is done when the image's height changes or a new toast is noted, whichever comes first.
// Both are read before the notch is sent, or a quick answer would be taken for the old state. A
// notch that brings neither costs kSlowNotchMs and is still recorded as a step.
void Hand::Slow(int notches) {
    for (int i = 0; i < std::abs(notches); ++i) {
        const int before = ImageHeight(overlay_.Get());
        const size_t told = notices_.size();
        QelixTest::SendInputs(WheelNotches(notches > 0 ? 1 : -1));
        QelixTest::PumpUntil(
            [&] {
                Look();
                return ImageHeight(overlay_.Get()) != before || notices_.size() != told;
            },
            kSlowNotchMs);
        Rest(60);
        steps_.push_back(StepSeen{page_.TopLine(), ImageHeight(overlay_.Get())});
    }
}

void Hand::Spin(int notches) { Steady(notches, kSpinGapMs); }

// Records a single step for the whole series, since the stitching is not waited for between
// notches as it is in Slow.
void Hand::Steady(int notches, DWORD gapMs) {
    QelixTest::SendInputsApart(WheelNotches(notches), gapMs, [this] { Look(); });
    Rest(kAfterSpinMs);
    steps_.push_back(StepSeen{page_.TopLine(), ImageHeight(overlay_.Get())});
}

// Waits for the exact target line, counted from where the page stands now. Near an end of the page
// the target cannot be reached; the wait then runs out and Return is sent all the same.
void Hand::SpinAndFinish(int notches) {
    const int target = page_.TopLine() + notches * QelixTest::LivePage::kLinesANotch;
    QelixTest::SendInputsApart(WheelNotches(notches), kSpinGapMs, [this] { Look(); });
    QelixTest::PumpUntil(
        [&] {
            Look();
            return page_.TopLine() == target;
        },
        kSlowNotchMs);
    QelixTest::SendInputs(ReturnKey());
    QelixTest::PumpUntil(
        [this] {
            Look();
            return !overlay_.IsOpen();
        },
        kAfterSpinMs);
    // The overlay is expected to have closed by now, so 0 is recorded in place of an image height.
    steps_.push_back(StepSeen{page_.TopLine(), 0});
}

// Works downwards: the wait ends at the target line or past it, as the page may move on between
// two polls. Two notches are given (2 + 2) * 1000 = 4000 ms. After the stopping click the rest
// lets the last movement settle before the step is recorded.
void Hand::Automatic(int notches) {
    const int from = page_.TopLine();
    X("click 1");
    QelixTest::PumpUntil(
        [&] {
            Look();
            return page_.TopLine() >= from + notches * QelixTest::LivePage::kLinesANotch;
        },
        (notches + 2) * kAutomaticNotchMs);
    X("click 1");
    Rest(600);
    steps_.push_back(StepSeen{page_.TopLine(), ImageHeight(overlay_.Get())});
}

// A second press follows only when the first left the overlay open and brought a new toast. The
// Look before each press notes a toast that was already showing, so that it is not taken for the
// answer to the press. If both presses are answered by toasts, the result is false.
bool Hand::Finish() {
    for (int press = 0; press < 2; ++press) {
        Look();
        const size_t told = notices_.size();
        QelixTest::SendInputs(ReturnKey());
        const bool closed = QelixTest::PumpUntil(
            [this] {
                Look();
                return !overlay_.IsOpen();
            },
            2000);
        if (closed || notices_.size() == told) return closed;
    }
    return false;
}

std::vector<std::wstring> LiveCapture::Misses() const {
    std::vector<std::wstring> misses;
    for (const ToldNotice& notice : notices) {
        if (notice.text != kStartHint && notice.text != kBottomNotice && notice.text != kTopNotice &&
            notice.text != kTooLongNotice) {
            misses.push_back(notice.text);
        }
    }
    return misses;
}

bool LiveCapture::Told(const wchar_t* notice) const {
    return std::any_of(notices.begin(), notices.end(), [&](const ToldNotice& told) { return told.text == notice; });
}

// The clipboard is emptied before the capture, so an image left by an earlier run cannot pass for
// this one. The page is shown before the selection is worked out, as that depends on its client
// area, and the start line is read back from the page instead of trusting the argument.
LiveCapture CaptureLive(QelixTest::LivePage& page, QelixTest::LivePageKind kind, int startLine, Area area,
                        const std::function<void(Hand&)>& hand) {
    LiveCapture capture;
    ClearSettingsFile();
    QelixTest::EmptyTheClipboard();
    page.Show(kind, startLine);
    capture.startLine = page.TopLine();
    capture.client = page.ClientRect();
    const RECT wanted = SelectionFor(area, capture.client);
    Overlay overlay;
    overlay.Select(POINT{wanted.left, wanted.top}, POINT{wanted.right, wanted.bottom});
    overlay->OnLongCaptureClicked();
    QelixTest::PumpUntil([&] { return overlay->GetStitchedImage() != nullptr; }, 1500);
    overlay->GetSelectionScreenRect(&capture.selection);
    // Scrolling capture did not start: the image stays empty and copiedByReturn false, and the
    // judge reports both and stops there.
    if (!overlay->IsLongCaptureActive()) return capture;
    const RECT& selection = capture.selection;
    // The pointer rests 150 pixels in from the selection's left edge, at half its height: for the
    // 800 x 560 area, 280 rows below its top.
    Hand theHand(overlay, page, POINT{selection.left + 150, (selection.top + selection.bottom) / 2});
    hand(theHand);
    capture.copiedByReturn = theHand.Finish();
    // Finishing by the overlay's own handler still gives an image to examine, but copiedByReturn
    // stays false, so the capture is judged faulty in any case.
    if (!capture.copiedByReturn && overlay.IsOpen()) {
        overlay->OnFinishClicked();
        overlay.WaitClosed();
    }
    capture.image = ClipboardImage();
    capture.lowestLine = theHand.LowestLine();
    capture.highestLine = theHand.HighestLine();
    // Read after the scrolling, because a page may have gained lines meanwhile and the image is
    // compared with the page as it ended.
    capture.lastTopLine = page.LastTopLine();
    capture.lines = page.Lines();
    capture.notices = theHand.Notices();
    capture.steps = theHand.Steps();
    return capture;
}

namespace {

// What a row of the image shows of the page: "line N" (its first match
// among the page's rows, by the columns that carry the line numbers), or
// what else it is.
class RowFinder {
public:
    // Renders the whole page once, from row 0 to its last line, and just wide enough for the
    // compared columns. That is costly, so the judge builds a finder only after it has met a wrong
    // row.
    RowFinder(QelixTest::LivePageKind kind, int lines, int pageColumn)
        : rows_(kind, pageColumn + kColumns), lines_(lines), pageColumn_(pageColumn) {
        page_ = rows_.ContentRows(0, lines * rows_.LineRows(), lines);
    }

    std::string Find(const QelixTest::Picture& image, int y, int imageColumn) const {
        const int columns = std::min(kColumns, image.width - imageColumn);
        for (int row = 0; row < page_.height; ++row) {
            bool same = true;
            for (int x = 0; same && x < columns; ++x) {
                same = image.Rgb(imageColumn + x, y) == page_.Rgb(pageColumn_ + x, row);
            }
            if (same) {
                const int line = row / rows_.LineRows();
                return "line " + std::to_string(line) + " (\"" + WideToUtf8(rows_.LineText(line)) + "\") row " +
                       std::to_string(row % rows_.LineRows());
            }
        }
        return "no row of the page";
    }

private:
    static constexpr int kColumns = 320;
    QelixTest::LivePageRows rows_;
    int lines_;
    int pageColumn_;
    QelixTest::Picture page_;
};

// Compares the columns from `first` up to but not including `end`. An empty range counts as the
// same, which lets callers cut out a clock or a button that lies outside the selection.
bool SameColumns(const QelixTest::Picture& image, int imageRow, const QelixTest::Picture& page, int pageRow,
                 int first, int end, int shift) {
    for (int x = first; x < end; ++x) {
        if (image.Rgb(x, imageRow) != page.Rgb(x + shift, pageRow)) return false;
    }
    return true;
}

}  // namespace

std::string Judgement::Summary() const {
    std::string summary = "rows " + std::to_string(rows) + "/" + std::to_string(expectedRows) + ", wrong " +
                          std::to_string(wrongRows);
    for (const std::string& fault : faults) summary += "\n      - " + fault;
    return summary;
}

constexpr char kNeedlessMiss[] = "where every step moved the page less than the selection shows";

// Gathers faults instead of stopping at the first; it returns early only where there is no image,
// too little of the page's width, or no scrolled row, since the later steps need all three.
Judgement JudgeLiveCapture(const LiveCapture& capture, QelixTest::LivePageKind kind, bool upward,
                           int largestStepLines) {
    Judgement judgement;
    const QelixTest::Picture& image = capture.image;
    const RECT& s = capture.selection;
    const RECT& c = capture.client;
    if (!capture.copiedByReturn) judgement.faults.push_back("Return did not copy the long image and close the overlay");
    if (image.IsEmpty()) {
        judgement.faults.push_back("nothing was copied");
        return judgement;
    }
    const QelixTest::LivePageRows rows(kind, c.right - c.left);
    const int contentTop = c.top + rows.HeaderRows();
    const int shift = s.left - c.left;  // image column + shift = page column
    // The image columns that lie over the page. A selection starting 8 pixels inside the client
    // has shift 8 and first 0; one starting 4 pixels left of it has shift -4 and first 4.
    const int first = std::max(0, -shift), end = std::min(image.width, static_cast<int>(c.right - s.left));
    const int contentBottom = c.bottom - rows.FooterRows();
    // Selection rows above the scrolled lines, the header's among them, which the image holds
    // once. With a header of 60 rows and a selection starting 8 rows below the client's top, that
    // is 52. The clamp covers a selection that starts below the header.
    const int topFixed = std::clamp(static_cast<int>(contentTop - s.top), 0, static_cast<int>(s.bottom - s.top));
    const int bottomFixed =
        std::clamp(static_cast<int>(s.bottom - contentBottom), 0, static_cast<int>(s.bottom - s.top));
    const int shown = s.bottom - s.top - topFixed - bottomFixed;
    const int lineRows = rows.LineRows();
    judgement.rows = image.height - topFixed - bottomFixed;
    judgement.expectedRows = shown + (capture.highestLine - capture.lowestLine) * lineRows;
    // Fewer than 200 page columns would prove little about a row. This check also guarantees that
    // the first column used below lies inside the image.
    if (end - first < 200 || image.width > s.right - s.left) {
        judgement.faults.push_back("the image is " + std::to_string(image.width) + " wide; the page shows in columns " +
                                   std::to_string(first) + ".." + std::to_string(end) + " of the selection");
        return judgement;
    }
    if (judgement.rows <= 0) {
        judgement.faults.push_back("the image holds no scrolled rows");
        return judgement;
    }

    // The header in its place, but for its clock.
    const QelixTest::Picture header = rows.Header();
    const RECT clock = rows.ClockRect();
    // Starts at the client's top, so whatever the selection holds above the page is not judged.
    // The columns left and right of the clock are compared separately, as its digits may change
    // during the capture. One wrong row is enough to report.
    for (int y = std::max(0, static_cast<int>(c.top - s.top)); y < topFixed && !header.IsEmpty(); ++y) {
        const int pageRow = y + s.top - c.top;
        if (!SameColumns(image, y, header, pageRow, first, std::min(end, static_cast<int>(clock.left) - shift),
                         shift) ||
            !SameColumns(image, y, header, pageRow, std::max(first, static_cast<int>(clock.right) - shift), end,
                         shift)) {
            judgement.faults.push_back("image row " + std::to_string(y) + " is not the header's row " +
                                       std::to_string(pageRow));
            break;
        }
    }

    // The footer in its place, at the image's bottom.
    const QelixTest::Picture footer = rows.Footer();
    for (int y = contentBottom; y < std::min(c.bottom, s.bottom) && !footer.IsEmpty(); ++y) {
        // Counted from the image's end, since the scrolled rows push the footer down: a screen row
        // 20 above the selection's bottom is 20 rows above the image's bottom.
        const int imageRow = image.height - (s.bottom - y);
        if (y < s.top || imageRow < 0) continue;
        if (!SameColumns(image, imageRow, footer, y - contentBottom, first, end, shift)) {
            judgement.faults.push_back("image row " + std::to_string(imageRow) + " is not the footer's row " +
                                       std::to_string(y - contentBottom));
            break;
        }
    }

    // The scrolled rows, each in its place; the columns of what floats over
    // them (a button, a label) may show it instead, in one place.
    const int firstShown = capture.startLine * lineRows + std::max(0, static_cast<int>(s.top - contentTop));
    // Scrolling up adds rows at the top while the last row stays put. From row 1200 with 500
    // shown, an image of 740 rows begins at 1200 + 500 - 740 = 960.
    const int top = upward ? firstShown + shown - judgement.rows : firstShown;
    // An upward image with too many rows gives a negative top. The picture then begins at row 0,
    // and the loop below counts the rows before it as wrong without looking them up.
    const QelixTest::Picture page = rows.ContentRows(std::max(0, top), judgement.rows, capture.lines);
    const RECT button = rows.FloatingRect(c.bottom - c.top);
    const int buttonFirst = std::clamp(static_cast<int>(button.left) - shift, first, end);
    const int buttonEnd = std::clamp(static_cast<int>(button.right) - shift, first, end);
    std::vector<int> buttonRows;
    int firstWrong = -1;
    for (int y = 0; y < judgement.rows; ++y) {
        const int imageRow = topFixed + y, pageRow = top + y - std::max(0, top);
        // Only the columns outside the button decide whether a row is wrong. A row that differs
        // just in the button's columns is kept aside and judged with its like further down.
        const bool wrong = top + y < 0 || !SameColumns(image, imageRow, page, pageRow, first, buttonFirst, shift) ||
                           !SameColumns(image, imageRow, page, pageRow, buttonEnd, end, shift);
        if (wrong) {
            ++judgement.wrongRows;
            if (firstWrong < 0) firstWrong = y;
        } else if (!SameColumns(image, imageRow, page, pageRow, buttonFirst, buttonEnd, shift)) {
            buttonRows.push_back(y);
        }
    }
    if (firstWrong >= 0) {
        const RowFinder finder(kind, capture.lines, first + shift);
        const int pageRow = top + firstWrong, imageRow = topFixed + firstWrong;
        // The span from the first to the last differing column, for the message; the button's
        // columns are included here. Where the row lies before the page's start there is nothing
        // to compare, and the span stays inverted.
        int left = end, right = first;
        for (int x = first; x < end && top + firstWrong >= 0; ++x) {
            if (image.Rgb(x, imageRow) == page.Rgb(x + shift, pageRow - std::max(0, top))) continue;
            left = std::min(left, x);
            right = x + 1;
        }
        judgement.faults.push_back(
            std::to_string(judgement.wrongRows) + " rows are not the page's; the first, image row " +
            std::to_string(imageRow) + ", should be line " + std::to_string(pageRow / lineRows) + " row " +
            std::to_string(pageRow % lineRows) + "; it differs in image columns " + std::to_string(left) + ".." +
            std::to_string(right) + ", and its first columns show " + finder.Find(image, imageRow, first));
    }
    // One button means rows without a gap and no more than its height, with one row to spare. Rows
    // 300 to 339 span 40 and must number 40; a second copy elsewhere makes the span larger than
    // the count, and one directly below makes the count too large.
    if (!buttonRows.empty() && (buttonRows.back() - buttonRows.front() + 1 != static_cast<int>(buttonRows.size()) ||
                                static_cast<int>(buttonRows.size()) > button.bottom - button.top + 1)) {
        judgement.faults.push_back("the floating part's columns differ from the page in " +
                                   std::to_string(buttonRows.size()) + " rows between image rows " +
                                   std::to_string(topFixed + buttonRows.front()) + " and " +
                                   std::to_string(topFixed + buttonRows.back()) + ": not one button");
    }

    // Every line scrolled through, or the user told.
    const std::vector<std::wstring> misses = capture.Misses();
    // Surplus rows are a fault whatever was told, while missing rows are excused by a told miss.
    if (judgement.rows > judgement.expectedRows) {
        judgement.faults.push_back("the image holds " + std::to_string(judgement.rows - judgement.expectedRows) +
                                   " scrolled rows more than the page showed");
    } else if (judgement.rows < judgement.expectedRows && misses.empty()) {
        judgement.faults.push_back("the image stops " + std::to_string(judgement.expectedRows - judgement.rows) +
                                   " rows short and nobody was told");
    }
    // A step loses its overlap once it moves the page by a full view. With 500 rows shown and 20
    // rows a line, a miss after steps of 3 lines (60 rows) is a fault, after 36 lines (720 rows)
    // it is not.
    if (!misses.empty() && largestStepLines * lineRows < shown) {
        judgement.faults.push_back("told " + std::to_string(misses.size()) + " misses (\"" + WideToUtf8(misses.front()) +
                                   "\") " + kNeedlessMiss);
    }
    // Uses the page's line at the moment the toast was first seen, against the furthest line as
    // read after the capture.
    for (const ToldNotice& notice : capture.notices) {
        if ((notice.text == kBottomNotice && notice.topLine < capture.lastTopLine) ||
            (notice.text == kTopNotice && notice.topLine > 0)) {
            judgement.faults.push_back("told \"" + WideToUtf8(notice.text) + "\" with the page at line " +
                                       std::to_string(notice.topLine) + " of " + std::to_string(capture.lastTopLine));
        }
    }
    return judgement;
}

namespace {

// startLine and upward must agree with what `run` does: the judge takes from them which end of the
// image stays fixed.
struct Motion {
    const char* name;
    int startLine;
    bool upward;
    int largestStepLines;  // the most lines one stitch step sees the page move
    std::function<void(Hand&)> run;
};

const Motion kMotions[] = {
    {"slow wheel", 0, false, 3, [](Hand& hand) { hand.Slow(4); }},
    {"spin of 4", 0, false, 12, [](Hand& hand) { hand.Spin(4); }},
    {"spin of 12 and back up", 0, false, 36,
     [](Hand& hand) {
         hand.Spin(12);
         hand.Spin(-12);
     }},
    {"automatic scrolling", 0, false, 3, [](Hand& hand) { hand.Automatic(2); }},
    {"upward", 60, true, 3, [](Hand& hand) { hand.Slow(-4); }},
};

const QelixTest::LivePageKind kMatrixKinds[] = {
    QelixTest::LivePageKind::kUniqueRows, QelixTest::LivePageKind::kMarkers, QelixTest::LivePageKind::kClockHeader,
    QelixTest::LivePageKind::kFloatingButton, QelixTest::LivePageKind::kGrowing};

// Each step begins with a space, so the text follows the printed label directly: " 3:620 6:680".
std::string StepsText(const LiveCapture& capture) {
    std::string text;
    for (const StepSeen& step : capture.steps) {
        text += " " + std::to_string(step.topLine) + ":" + std::to_string(step.imageHeight);
    }
    return text;
}

}  // namespace

std::unique_ptr<QelixTest::LivePage> LivePageTest::page_;

void RunMatrix(QelixTest::LivePage& page, Area area) {
    RunMatrix(page, area, {std::begin(kMatrixKinds), std::end(kMatrixKinds)});
}

// Each combination gets an overlay and a page shown anew from CaptureLive, so a failure does not
// carry over, and EXPECT lets the rest run. The default five kinds under five motions make 25
// captures.
void RunMatrix(QelixTest::LivePage& page, Area area, const std::vector<QelixTest::LivePageKind>& kinds) {
    int failed = 0, told = 0;
    for (QelixTest::LivePageKind kind : kinds) {
        for (const Motion& motion : kMotions) {
            const LiveCapture capture = CaptureLive(page, kind, motion.startLine, area, motion.run);
            const Judgement judgement = JudgeLiveCapture(capture, kind, motion.upward, motion.largestStepLines);
            const size_t misses = capture.Misses().size();
            told += static_cast<int>(misses);
            std::printf("[matrix] %s | %s | %s: told misses %zu, %s\n", AreaName(area), QelixTest::KindName(kind),
                        motion.name, misses, judgement.Summary().c_str());
            if (!judgement.Passed()) {
                ++failed;
                std::printf("      steps (first line:image height):%s\n", StepsText(capture).c_str());
                // The name is the same for every failed combination; to keep several images apart,
                // each needs its own.
                KeepImage(capture, L"scroll-capture-matrix-failed.png");
            }
            // Flushed after each combination, so the lines so far are out even if a later capture
            // hangs or crashes.
            std::fflush(stdout);
            EXPECT_TRUE(judgement.Passed()) << AreaName(area) << " | " << QelixTest::KindName(kind) << " | "
                                            << motion.name << ": " << judgement.Summary();
        }
    }
    // The misses counted here include the fair ones from combinations that passed.
    std::printf("[matrix] %s: %d of %zu combinations failed, %d misses told\n", AreaName(area), failed,
                kinds.size() * std::size(kMotions), told);
    std::fflush(stdout);
}

// A capture that copied nothing writes no file.
void KeepImage(const LiveCapture& capture, const std::wstring& name) {
    if (capture.image.IsEmpty()) return;
    QelixTest::SaveBgraPng(capture.image.pixels.data(), capture.image.width, capture.image.height,
                           QelixTest::ArtifactPath(name));
}

}  // namespace OverlayTest
