#pragma once
// Builds one tall image from a screen rectangle whose content is scrolled.
// Every step grabs the rectangle again and looks for the move of the page
// since the grab placed last (the base); the grab is then placed where the
// move puts it, and its rows the image did not reach yet are added.
//
// The model: every pixel of a grab moves with the page or stays in place
// (StayMask). The rule: a move is taken when
// - every pixel of the overlap outside what stays in place agrees under it,
//   but for small regions that change on their own (JudgeMove);
// - the evidence allows it (the notches' way, the window's scroll position:
//   StepEvidence);
// - the overlap holds a row shown once in each grab that it lines up, or the
//   window's position leaves it alone among the moves that agree (RowKeys);
// - and no other move passes the same test.
// Anything else is a miss, told after two grabs more.
//
// A grab is only placed against one the move proves it with; rows it added
// stay open to a grab torn while the window redrew: where the next grab does
// not agree with them but with the grab before, they are taken out again
// and the next grab is placed against that one; so too where a grab tried
// again agrees with that one and puts the next grab elsewhere than the
// base does. A finish grabs once more so that the rows the last step added
// are seen twice.
#include <windows.h>

#include <vector>

#include "app/capture/MoveJudge.h"
#include "app/capture/RowKeys.h"
#include "app/capture/ScrollEvidence.h"
#include "app/capture/StayMask.h"
#include "app/capture/StepEvidence.h"
#include "app/capture/StitchFrame.h"
#include "app/capture/StitchImage.h"
#include "app/capture/StitchPreview.h"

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
    // Why a miss was told: the grabs shared too little (scrolled too far at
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
    static constexpr int kMaxRows = StitchImage::kMaxRows;
    static constexpr long long kMaxBytes = StitchImage::kMaxBytes;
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
    // Ends a capture before its image is taken (copy, save, pin, edit): grabs
    // again until the screen agrees with the grab placed last, so that the
    // rows the last step added are seen twice; after a told miss, the image
    // is taken as it is. Call it before GetResultBitmap.
    StitchResult Finish();
    void Reset();
    void Release();  // Reset and free the pixel buffers
    // What changed in the image since the last call (or Start): hand it to a
    // StitchPreview to keep a scaled copy up to date.
    ImageChanges TakeChanges() { return image_.TakeChanges(); }
    // A new 32-bit top-down DIB section holding the image (opaque) but for
    // the columns of a scroll bar at its side, owned by the caller; null
    // while the image is empty.
    HBITMAP GetResultBitmap() const;

    bool IsActive() const { return active_; }
    int ImageWidth() const { return image_.Width(); }
    int ImageHeight() const { return image_.Height(); }
    const std::vector<uint8_t>& ImagePixels() const { return image_.Pixels(); }

protected:
    // Grabs the rectangle from the screen into `frame`.
    virtual bool GrabFrame(StitchFrame* frame);

private:
    // A move found against a grab, or why none was.
    struct Candidate {
        int move = 0;
        MoveVerdict verdict;
    };
    struct Found {
        bool found = false;
        int move = 0;
        MoveVerdict verdict;
        int cause = StitchResult::kLostTrack;
        bool someMoveAgrees = false;  // but not alone, or not taken
    };

    // The grab placed, if any, leaves its pixels to the base, and takes a
    // spare buffer in their stead.
    StitchResult StepWith(StitchFrame& frame);
    StitchResult NoMoveFound(StitchFrame& frame, const Found& found);
    void SeeTheBaseIn(const StitchFrame& frame);
    void LearnWhatChangedSinceTheLastTry(const StitchFrame& frame);
    // `fromTried`: the move from the grab tried before to the frame.
    bool TriedGrabDoubtsTheBase(const Found& fromTried, int move);
    // Its answer's move is the part of the step left between the base and
    // the tried grab, 0 where the tried grab lines up with no part of it.
    Found TriedGrabBetween(const Found& fromTried, int move);
    Found TriedGrabLeadingOn(const StitchFrame& frame);
    StitchResult PlaceTheTriedGrabThen(StitchFrame& frame, const Found& toTried);
    // `partOfTheStep`: the move to a grab between the base and the frame.
    Found FindMove(const StitchFrame& base, const StitchFrame& frame, bool positionOnly, bool partOfTheStep = false);
    static bool ShortOfTheNotches(const MoveExpectation& expectation, int move, int height);
    std::vector<int> PinnedMovesOf(const StitchFrame& base, const StitchFrame& frame);
    bool KeysCarry(int move) const;
    bool AgreesPastTheBase(const StitchFrame& frame, int move) const;
    StitchResult Place(StitchFrame& frame, bool onEarlier, const Found& found);
    // `framesOwn`: per box that changed on its own, whether it is the frame's;
    // `fixedRowsHeld`: the frame's own in the rows that stay in place.
    void LearnFromMove(const StitchFrame& frame, int move, const MoveVerdict& verdict,
                       const std::vector<uint8_t>& framesOwn, const std::vector<PixelBox>& fixedRowsHeld);
    void TakeBackTheBase();
    void SetTheBaseAside();
    int PutTheBaseBack();
    bool FrameHolds(const StitchFrame& base, const StitchFrame& frame, int move, const PixelBox& box) const;
    void HoldPixels(const MoveVerdict& verdict, const std::vector<uint8_t>& framesOwn, StitchImage::Held* held) const;
    std::vector<PixelBox> FixedRowsHeld(const StitchFrame& base, const StitchFrame& frame, int move,
                                        const MoveVerdict& verdict) const;
    void HoldFixedRows(const StitchFrame& base, const StitchFrame& frame, int move, const std::vector<PixelBox>& rows,
                       StitchImage::Held* held) const;
    void HoldRows(const StitchFrame& base, const StitchFrame& frame, StitchImage::Held* held) const;
    StitchResult NoChange();
    StitchResult Miss(const StitchFrame& frame, const Found& found);
    StitchResult ToldMiss(int cause);
    int MinOverlap() const;

    RECT rectangle_ = {};
    bool active_ = false;
    BoxLimits changeLimits_;  // these scaled to the rectangle's DPI
    int maxStripColumns_ = 0;
    StitchFrame shape_;  // no pixels: the shape of the grabs the image takes
    StitchImage image_;
    StayMask mask_;
    StitchImage::Held held_;  // what of the grab placed stays in place
    StepEvidence evidence_;
    // The grab placed last, and the one it was placed against; the image
    // row each one's first row lies at.
    StitchFrame base_;
    int baseTop_ = 0;
    StitchFrame earlier_;
    int earlierTop_ = 0;
    bool baseSeenOnce_ = false;  // what the base wrote, no grab since has seen
    bool baseSetAside_ = false;  // and is out of the image till one does (held_ keeps its held parts)
    StitchFrame tried_;  // the grab of a step that waits to grab again
    StitchFrame frame_;    // the step's grab
    StitchFrame settled_;  // and the one taken right after it
    RowKeys baseKeys_[RowKeys::kSets];
    RowKeys frameKeys_[RowKeys::kSets];
    // What keys were hashed with: a grab's keys hashed in the step that
    // placed it serve as the base's in the next while these hold.
    struct KeyedBy {
        std::vector<uint8_t> used;       // columns
        std::vector<uint8_t> wholeRows;  // rows that stay whole, no keys
        bool operator==(const KeyedBy& other) const { return used == other.used && wholeRows == other.wholeRows; }
    };
    KeyedBy keyedBy_;
    const StitchFrame* frameKeysOf_ = nullptr;  // the grab frameKeys_ hold, in this step
    bool baseKeysKept_ = false;                 // baseKeys_ hold base_'s
    int directionHint_ = 0;
    int sameFrameCount_ = 0;
    int retryCount_ = 0;
    int unprovenCause_ = 0;
    bool missTold_ = false;  // since the last grab placed
};
