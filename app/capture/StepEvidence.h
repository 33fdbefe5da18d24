#pragma once
// What a scrolling capture knows of the page's moves besides the pixels: the
// wheel notches relayed to the scrolled window and that window's scroll
// position, since the last grab placed. Pixels alone cannot tell some moves
// apart (rows alike over more than a view), nor the end of a page from a
// move over rows alike. A move against the way every notch went is never
// taken; where the window's position (at the pixels per unit proven so
// far, or as its view allows before) leaves one of the moves the pixels
// allow, that move is taken.
#include "app/capture/ScrollEvidence.h"

// The moves the evidence allows: of the way `onlyWay` (+1 down, -1 up, 0
// either), and where `slack` >= 0, within `slack` rows of `expected`, whole
// multiples of `step` only. The notches went at least `leastRows` (0: not
// known), unless the page stopped at its end.
struct MoveExpectation {
    int onlyWay = 0;
    int expected = 0;
    int slack = -1;
    int step = 1;
    int leastRows = 0;

    bool Allows(int move) const { return onlyWay == 0 || (onlyWay > 0 ? move > 0 : move < 0); }
    bool Expects(int move) const;
};

class StepEvidence {
public:
    // `uncountedViewRows`: rows of a window's view its scroll position may
    // not count (borders, a header it draws itself).
    void Start(const ScrollEvidence& evidence, int uncountedViewRows);
    // A step's evidence; `retrying`: the step before it waits to grab again.
    void Take(const ScrollEvidence& evidence, bool retrying);
    // A grab was placed `move` rows from the one before.
    void Placed(int move);
    // The grab placed last was taken out again: the next move is from the
    // one before it.
    void TakeBackLast();
    // A told miss: the steps owed to the user are told.
    void MissTold() { unproven_ = false; }

    bool PositionMoved() const;
    bool NotchesKnown() const { return notchesKnown_ && evidence_.notchesKnown; }
    MoveExpectation Expectation() const;
    // Whether the notches or the window's position allow a move of no more
    // than `rows` (false where neither counts).
    bool MayHaveMovedWithin(int rows) const;
    // A step that waited to grab again was owed to the user when the user
    // scrolled on; the move placed now leaves out the rows it scrolled to.
    bool OwesUnprovenStep() const { return unproven_; }
    bool ReachesTheUnprovenSteps() const;

private:
    void OweUnprovenStep();
    bool OneWayNotches() const;
    void ExpectMoveFromTheView(int units, MoveExpectation* expectation) const;
    bool ScrollsWholeLines(int units) const;

    int uncountedViewRows_ = 0;
    ScrollEvidence evidence_;  // the current step's
    bool notchesKnown_ = true;
    int notchesDown_ = 0;
    int notchesUp_ = 0;
    int stepsWithNotches_ = 0;
    bool placedHasPosition_ = false;
    int placedPosition_ = 0;
    // Where the grab before the one placed last was, and the notches
    // between the two.
    struct Before {
        bool hasPosition = false;
        int position = 0;
        int notchesDown = 0;
        int notchesUp = 0;
        int stepsWithNotches = 0;
    };
    Before beforeLast_;
    bool positionSeenMoving_ = false;
    double pixelsPerUnit_ = 0;  // of the window's position, as proven moves showed; 0: not yet
    int rowsANotch_ = 0;  // the most a notch moved the page in the moves placed; 0: not yet
    bool unproven_ = false;
    bool unprovenPositionsKnown_ = false;
    int unprovenLeast_ = 0;
    int unprovenMost_ = 0;
};
