#pragma once
// Scrolling captures of the tests' page program as a user makes them: a
// selection on the overlay, wheel notches and clicks from the X server over
// the page, Return to copy, the long image read back from the clipboard;
// and the judge that holds every row of that image against the page's
// known rows.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/overlay/OverlayKit.h"
#include "tests/support/LivePage.h"

namespace OverlayTest {

// Where the selection lies over the maximised page.
enum class Area {
    kPartOfWindow,  // 800 x 560 from the top left of its client area (its header too)
    kSmall,         // 480 x 320 there
    kTall,          // from y 96 to y 1070, as wide as most of the screen
    kWholeScreen,
};
const char* AreaName(Area area);

// A toast the overlay showed during the capture, and the page's first line
// at the time.
struct ToldNotice {
    std::wstring text;
    int topLine;
};

// One stitch step the hand waited for: the page's first line and the long
// image's height after it.
struct StepSeen {
    int topLine;
    int imageHeight;
};

// The hand over the page, in scrolling capture: notches down (+) or up (-).
class Hand {
public:
    Hand(Overlay& overlay, QelixTest::LivePage& page, POINT at);

    // Notches one at a time, each stitch step done before the next.
    void Slow(int notches);
    // Notches all at once (a spin of the wheel), then a rest.
    void Spin(int notches);
    // Notches `gapMs` apart (a steady turn of the wheel), then a rest.
    void Steady(int notches, DWORD gapMs);
    // A spin, and Return from the keyboard as soon as the page has moved.
    void SpinAndFinish(int notches);
    // A click on the page starts automatic scrolling, one after `notches`
    // notches stops it.
    void Automatic(int notches);
    // The overlay's messages for a while, noting its toasts.
    void Rest(DWORD milliseconds);
    // Return from the keyboard, and once more where the overlay stays to
    // tell a miss instead of copying: whether the overlay copied and closed.
    bool Finish();

    const std::vector<ToldNotice>& Notices() const { return notices_; }
    const std::vector<StepSeen>& Steps() const { return steps_; }
    int LowestLine() const { return lowest_; }
    int HighestLine() const { return highest_; }

private:
    void Look();
    bool X(const std::string& words);

    Overlay& overlay_;
    QelixTest::LivePage& page_;
    POINT at_;
    std::wstring shown_;  // the toast's text while it shows
    std::vector<ToldNotice> notices_;
    std::vector<StepSeen> steps_;
    int lowest_;
    int highest_;
};

struct LiveCapture {
    QelixTest::Picture image;  // as copied (empty when nothing was)
    RECT selection{};          // screen coordinates
    RECT client{};             // the page's client area
    int startLine = 0;
    int lowestLine = 0;   // the page's first line at its lowest and highest
    int highestLine = 0;
    int lastTopLine = 0;  // the furthest the page could be scrolled, at the end
    int lines = 0;        // the lines it had then
    bool copiedByReturn = false;  // Return copied and closed the overlay
    std::vector<ToldNotice> notices;
    std::vector<StepSeen> steps;
    // The toasts that told of a step the overlay could not stitch (all but
    // the start hint and the end notices).
    std::vector<std::wstring> Misses() const;
    bool Told(const wchar_t* notice) const;
};

// Opens the overlay over the page (shown from `startLine`), selects the
// area, starts scrolling capture, lets `hand` work, presses Return (again
// where the overlay stays to tell a miss) and reads the clipboard.
LiveCapture CaptureLive(QelixTest::LivePage& page, QelixTest::LivePageKind kind, int startLine, Area area,
                        const std::function<void(Hand&)>& hand);

// What is wrong with the long image: every row must be the page's row in
// its place (the fixed parts above the scrolled lines once, at the top; a
// floating button at most once), and it must hold every line scrolled
// through, unless the user was told, which is fair only where a step moved
// the page (by `largestStepLines` at most) as far as the selection shows or
// further; no end notice before the page's end.
struct Judgement {
    int rows = 0;          // scrolled rows in the image
    int expectedRows = 0;  // scrolled rows the page showed in the selection
    int wrongRows = 0;
    std::vector<std::string> faults;
    bool Passed() const { return faults.empty(); }
    std::string Summary() const;
};
Judgement JudgeLiveCapture(const LiveCapture& capture, QelixTest::LivePageKind kind, bool upward,
                           int largestStepLines);

// Every kind of page but the alike head under every hand (slow notches, a
// spin of four, a spin of twelve and back, automatic scrolling, slow
// notches upward) in one selection: a line printed per combination (its
// rows, its told misses, its faults and steps), a test failure for each one
// judged wrong.
void RunMatrix(QelixTest::LivePage& page, Area area);
// The same for some of those kinds only (a matrix split to run side by side).
void RunMatrix(QelixTest::LivePage& page, Area area, const std::vector<QelixTest::LivePageKind>& kinds);

// Tests on the page program, one window for the whole suite.
class LivePageTest : public testing::Test {
protected:
    static void SetUpTestSuite() { page_ = std::make_unique<QelixTest::LivePage>(); }
    static void TearDownTestSuite() { page_.reset(); }
    void SetUp() override { ASSERT_NE(page_->Handle(), nullptr); }

    static std::unique_ptr<QelixTest::LivePage> page_;
};

// Keeps the long image as build/artifacts/NAME.
void KeepImage(const LiveCapture& capture, const std::wstring& name);

}  // namespace OverlayTest
