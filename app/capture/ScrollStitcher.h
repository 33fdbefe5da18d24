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
#include <windows.h>

#include <vector>

#include "app/capture/StitchMatching.h"

struct StitchResult {
    enum Type {
        kRowsAdded = 0,
        kRetry = 1,
        kNothingNew = 2,
        kMissed = 3,  // no move proven after two retries: nothing added, the user is told
        kBottomReached = 4,
        kTopReached = 5,
        kTooLarge = 6,
        kNotStarted = 7,
    };
    int type = kNotStarted;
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

    bool Start(const RECT& rectangle);
    // direction > 0: the content was scrolled down (new rows expected at the
    // bottom), < 0: up; 0 keeps the last direction.
    StitchResult Step(int direction);
    void Reset();
    void Release();  // Reset and free the pixel buffers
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
    bool DescribeChange(MoveSearch* search) const;
    int FindFixedHeader(const StitchFrame& frame) const;
    int CountFixedFooterRows(int top) const;
    MoveMatch FindMoveBesideOverlays(const MoveSearch& search, const MoveMatch& plain);
    MoveMatch MoveBesideOverlays(const MoveSearch& search);
    bool KeepsTheRowsThatMoved(RowSpan content) const;
    bool FindNewStrips(const MoveSearch& search);
    int FindContentTop(const MoveSearch& search, const MoveMatch& match, bool* checked) const;
    StitchResult NoChangeResult();
    StitchResult MissResult();
    StitchResult AppendRowsBelow(int first, int end, int keptRows);
    StitchResult MoveUp(int rows);
    StitchResult AppendRowsAbove(int rows);
    bool FitsImageRows() const;
    const ColumnStrips* StripsOrNull() const { return strips_.IsEmpty() ? nullptr : &strips_; }
    ColumnSpan ResultColumns() const;
    bool ColumnsStayedInPlace(int first, int end) const;
    bool FitsLimits(int rows, int width) const;
    void TakeGreyFrame();
    void AcceptFrame();
    void ClearState();

    RECT rectangle_ = {};
    bool active_ = false;
    int minOverlapRows_ = 0;  // these four scaled to the rectangle's DPI
    int maxOverlayRows_ = 0;
    int overlayMarginRows_ = 0;
    int maxStripColumns_ = 0;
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
    GreyFrame lastGrey_;
    RowHashes lastRows_;   // the grey rows' hashes, strips left out
    RowHashes frameRows_;
    GreyFrame frameGrey_;
    std::vector<FixedOverlay> overlays_;
    std::vector<uint16_t> overlayBands_;
    ColumnStrips strips_;  // kept from step to step: the bar stays where it is
};
