#pragma once
// Builds one tall image from a screen rectangle whose content is scrolled:
// every step grabs the rectangle again, finds how far the content moved (a
// move must explain the whole overlap of the two grabs) and adds the rows
// that came into view below or above. Rows at the top that stay in place
// while the content below them moves (a toolbar) are kept once, and so are a
// footer and a floating button, where the last grab that wrote them shows
// them. Narrow strips of columns that change on their own (a scroll bar
// whose thumb follows the page, a caret, a badge) are left out of the
// comparison once found; they too show what the last grab that wrote a row
// showed. A strip at a side of the rectangle, with nothing beyond it but
// columns that stayed as they were (a window's scroll bar, its border, the
// desktop), is left out of the result with what lies beyond it: pieced
// together from many grabs, a bar would show its thumb and arrows over and
// over.
//
// Pixels alone cannot tell some moves apart (rows alike over more than a
// view, labels more than a view apart), nor the end of a page from a move
// over rows alike. The caller hands each step what it knows besides: the
// wheel notches it relayed to the scrolled window and that window's own
// scroll position where it has a standard scroll bar (ScrollEvidence). A
// move against the way all notches since the last placed frame went is
// never taken; where the window's position (at the pixels per unit proven
// so far) leaves one of the moves the pixels allow, that move is taken;
// where more than one is left, the step is a miss told as such
// (StitchResult::kAlikeRows).
#include <windows.h>

#include <vector>

#include "app/capture/StitchMatching.h"
#include "app/capture/StitchPreview.h"

// What the caller knows of a step besides the pixels. Counts are of the
// time since the previous call of Start or Step.
struct ScrollEvidence {
    // Whether the caller relays every notch and counted them (then no notch
    // means the window was not scrolled); false: only the pixels decide.
    bool notchesKnown = false;
    int notchesDown = 0;  // notches that scroll the page down (content moves up)
    int notchesUp = 0;
    // The lines a notch scrolls as the user set the wheel
    // (SPI_GETWHEELSCROLLLINES); 0: not known, or a page a notch.
    int linesPerNotch = 0;
    // The scrolled window's vertical scroll position (GetScrollInfo, SB_VERT)
    // just before the step's grab, where it has a standard scroll bar.
    bool hasPosition = false;
    int position = 0;    // nPos, in the window's own units (lines, pixels)
    int pageUnits = 0;   // nPage: the units its view shows
    int viewPixels = 0;  // its client area's height, that the units it shows fill
};

struct StitchResult {
    enum Type {
        kRowsAdded = 0,
        kRetry = 1,
        kNothingNew = 2,
        // No move proven after two retries (nothing added), or rows scrolled
        // through that the image lacks: the user is told.
        kMissed = 3,
        kBottomReached = 4,
        kTopReached = 5,
        kTooLarge = 6,
        kNotStarted = 7,
    };
    // Why a miss was told: the frames shared too little (scrolled too far at
    // once, or the page changed), or more than one move explains them and
    // nothing the caller knows picks one (rows alike).
    enum Cause {
        kLostTrack = 0,
        kAlikeRows = 1,
    };
    int type = kNotStarted;
    int cause = kLostTrack;  // for kMissed
    int rows = 0;   // rows added
    int delay = 0;  // milliseconds before the next attempt
};

class ScrollStitcher {
public:
    static constexpr int kMaxRows = 36000;
    static constexpr long long kMaxBytes = 0x14000000;
    static constexpr int kRetryDelay = 250;

    ScrollStitcher() = default;
    virtual ~ScrollStitcher() = default;
    ScrollStitcher(const ScrollStitcher&) = delete;
    ScrollStitcher& operator=(const ScrollStitcher&) = delete;

    // `evidence`: the scrolled window's position as the capture starts.
    bool Start(const RECT& rectangle, const ScrollEvidence& evidence = ScrollEvidence());
    // direction > 0: the content was scrolled down (new rows expected at the
    // bottom), < 0: up; 0 keeps the last direction.
    StitchResult Step(int direction, const ScrollEvidence& evidence = ScrollEvidence());
    // Ends a capture before its image is taken (copy, save, pin, edit):
    // settles the rows the last step wrote. Call it before GetResultBitmap.
    StitchResult Finish();
    void Reset();
    void Release();  // Reset and free the pixel buffers
    // What changed in the image since the last call (or Start): hand it to a
    // StitchPreview to keep a scaled copy up to date.
    ImageChanges TakeChanges();
    // A new 32-bit top-down DIB section holding the image (opaque) but for
    // the columns of a scroll bar at its side, owned by the caller; null
    // while the image is empty.
    HBITMAP GetResultBitmap() const;

    bool IsActive() const { return active_; }
    int ImageWidth() const { return imageWidth_; }
    int ImageHeight() const { return imageHeight_; }
    const std::vector<uint8_t>& ImagePixels() const { return image_; }
    int HeaderRows() const { return headerRows_; }

protected:
    // Grabs the rectangle from the screen into `frame`.
    virtual bool GrabFrame(StitchFrame* frame);

private:
    void TakeEvidence(const ScrollEvidence& evidence);
    void OweUnprovenStep();
    bool ReachesTheUnprovenSteps() const;
    bool PositionMoved() const;
    bool WindowHeldStill() const;
    void AddExpectation(MoveSearch* search) const;
    void ExpectMoveFromTheView(int units, MoveSearch* search) const;
    bool ScrollsWholeLines(int units) const;
    void LearnFromMove(int move);
    bool LearnChangeInPlace(const StitchFrame& a, const StitchFrame& b);
    uint16_t ChangingBandsAt(int row) const;
    void DescribeSearch(int top, int fixedTop, int fixedBottom, MoveSearch* search) const;
    bool DescribeChange(MoveSearch* search) const;
    MoveMatch MoveBesideAChangeAtTheTop(MoveSearch* search);
    void AddChangingRegion(const PixelBox& box, int width, int height);
    StitchResult MoveOverAlikeRows();
    StitchResult PlaceMove(const MoveSearch& search, const MoveMatch& match);
    int FindFixedHeader(const StitchFrame& frame) const;
    int CountFixedFooterRows(int top) const;
    MoveMatch FindMoveBesideOverlays(const MoveSearch& search, const MoveMatch& plain);
    MoveMatch MoveBesideOverlays(const MoveSearch& search);
    MoveMatch MoveBesideAnOverlayALinedMoveShows(const MoveSearch& search, const MoveMatch& plain);
    MoveMatch MoveBesideAnOverlayBelow(MoveSearch* search, const MoveMatch& plain);
    bool KeepsTheRowsThatMoved(RowSpan content) const;
    bool FindNewStrips(const MoveSearch& search);
    int FindContentTop(const MoveSearch& search, const MoveMatch& match, bool* checked) const;
    StitchResult NoChangeResult();
    StitchResult MissResult(int cause);
    StitchResult ToldMiss(int cause);
    StitchResult AppendRowsBelow(int first, int end, int keptRows);
    StitchResult MoveUp(int rows);
    StitchResult AppendRowsAbove(int rows);
    bool FitsImageRows() const;
    void MarkChanged(int first, int end);
    void InsertedAbove(int rows);
    const ColumnStrips* StripsOrNull() const { return strips_.IsEmpty() ? nullptr : &strips_; }
    ColumnSpan ResultColumns() const;
    bool ColumnsStayedInPlace(int first, int end) const;
    bool FitsLimits(int rows, int width) const;
    void TakeGreyFrame();
    void AcceptFrame();
    void ClearState();

    RECT rectangle_ = {};
    bool active_ = false;
    int minOverlapRows_ = 0;  // these five scaled to the rectangle's DPI
    int maxOverlayRows_ = 0;
    int overlayMarginRows_ = 0;
    int maxStripColumns_ = 0;
    int uncountedViewRows_ = 0;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    std::vector<uint8_t> image_;
    StitchFrame firstFrame_;  // the grab the capture started with
    StitchFrame lastFrame_;
    StitchFrame frame_;    // the grab of the current step
    StitchFrame settled_;  // grabbed right after it: the screen held still when they agree
    PlacedRows placed_;    // how often each row's content occurs in the image
    int headerRows_ = -1;
    int position_ = 0;
    bool headerNeeded_ = true;
    RowSpan movingRows_;  // the rows the last proven move showed moving
    int directionHint_ = 0;
    int sameFrameCount_ = 0;
    int retryCount_ = 0;
    // A step that waited to grab again when the user scrolled on, and why
    // no move was proven for it.
    bool unprovenStep_ = false;
    int unprovenCause_ = 0;
    // The window's positions such steps grabbed the page at, where it told
    // them all.
    bool unprovenPositionsKnown_ = false;
    int unprovenLeast_ = 0;
    int unprovenMost_ = 0;
    GreyFrame lastGrey_;
    RowHashes lastRows_;   // the grey rows' hashes, strips left out
    RowHashes frameRows_;
    GreyFrame frameGrey_;
    std::vector<FixedOverlay> overlays_;
    std::vector<uint16_t> overlayBands_;
    // Regions that changed on their own while the page stood still (a
    // caret, a clock), left out of every comparison by their place.
    std::vector<FixedOverlay> changing_;
    std::vector<uint16_t> changingBands_;  // per frame row, as MoveSearch::overlayBands
    // What is known besides the pixels since the last frame placed.
    ScrollEvidence evidence_;  // the current step's
    bool notchesKnown_ = true;
    int notchesDown_ = 0;
    int notchesUp_ = 0;
    bool placedHasPosition_ = false;
    int placedPosition_ = 0;       // the window's scroll position at the last frame placed
    bool positionSeenMoving_ = false;  // the window's position is known to follow the page
    double pixelsPerUnit_ = 0;     // of the window's position, as proven moves showed; 0: not yet
    ColumnStrips strips_;  // kept from step to step: the bar stays where it is
    ImageChanges changes_;
};
