#include "app/capture/StepEvidence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

bool MoveExpectation::Expects(int move) const {
    return slack >= 0 && Allows(move) && std::abs(move - expected) <= slack && (step <= 1 || move % step == 0);
}

void StepEvidence::Start(const ScrollEvidence& evidence, int uncountedViewRows) {
    *this = StepEvidence();
    uncountedViewRows_ = uncountedViewRows;
    evidence_ = evidence;
    Placed(0);
}

void StepEvidence::Take(const ScrollEvidence& evidence, bool retrying) {
    // Notches relayed while a step waits to grab again: the user scrolled on
    // from a place no move reached; that step is still owed to the user.
    if (retrying && evidence.notchesDown + evidence.notchesUp > 0) OweUnprovenStep();
    evidence_ = evidence;
    notchesKnown_ = notchesKnown_ && evidence.notchesKnown;
    notchesDown_ += evidence.notchesDown;
    notchesUp_ += evidence.notchesUp;
    stepsWithNotches_ += evidence.notchesDown + evidence.notchesUp > 0;
    positionSeenMoving_ = positionSeenMoving_ || PositionMoved();
}

// What a move placed tells of the window: the pixels per unit of its
// position. (Notches tell only the way: a window moves less for the last
// ones before the end of its page, and some move smoothly.)
void StepEvidence::Placed(int move) {
    const int units = evidence_.position - placedPosition_;
    if (PositionMoved() && static_cast<int64_t>(units) * move > 0) pixelsPerUnit_ = static_cast<double>(move) / units;
    const int notches = move > 0 ? notchesDown_ : notchesUp_;
    if (OneWayNotches() && notches > 0) rowsANotch_ = std::max(rowsANotch_, std::abs(move) / notches);
    beforeLast_ = Before{placedHasPosition_, placedPosition_, notchesDown_, notchesUp_, stepsWithNotches_};
    notchesKnown_ = true;
    notchesDown_ = notchesUp_ = 0;
    stepsWithNotches_ = 0;
    placedHasPosition_ = evidence_.hasPosition;
    placedPosition_ = evidence_.position;
    unproven_ = false;
}

void StepEvidence::TakeBackLast() {
    placedHasPosition_ = beforeLast_.hasPosition;
    placedPosition_ = beforeLast_.position;
    notchesDown_ += beforeLast_.notchesDown;
    notchesUp_ += beforeLast_.notchesUp;
    stepsWithNotches_ += beforeLast_.stepsWithNotches;
    beforeLast_ = Before();
}

// The step that waits to grab again (evidence_ still holds what it was
// told) is owed to the user.
void StepEvidence::OweUnprovenStep() {
    const bool first = !unproven_;
    unproven_ = true;
    if (first) unprovenPositionsKnown_ = true;
    unprovenPositionsKnown_ = unprovenPositionsKnown_ && evidence_.hasPosition;
    if (!unprovenPositionsKnown_) return;
    unprovenLeast_ = first ? evidence_.position : std::min(unprovenLeast_, evidence_.position);
    unprovenMost_ = first ? evidence_.position : std::max(unprovenMost_, evidence_.position);
}

// Whether a move from the last grab placed to the new one runs through
// every place the steps owed to the user grabbed the page at: the window's
// positions tell, or else notches that all went one way (the page went no
// further than it is now).
bool StepEvidence::ReachesTheUnprovenSteps() const {
    if (unprovenPositionsKnown_ && evidence_.hasPosition && placedHasPosition_) {
        return std::min(placedPosition_, evidence_.position) <= unprovenLeast_ &&
               unprovenMost_ <= std::max(placedPosition_, evidence_.position);
    }
    return OneWayNotches();
}

bool StepEvidence::OneWayNotches() const {
    return notchesKnown_ && (notchesDown_ == 0 || notchesUp_ == 0);
}

bool StepEvidence::PositionMoved() const {
    return evidence_.hasPosition && placedHasPosition_ && evidence_.position != placedPosition_;
}

// The way the page can have moved (that of every notch since the last grab
// placed), and how far where that is known: from the window's position at
// the pixels per unit proven so far, or, before any, from its view.
MoveExpectation StepEvidence::Expectation() const {
    MoveExpectation expectation;
    if (notchesKnown_ && notchesDown_ > 0 && notchesUp_ == 0) expectation.onlyWay = 1;
    if (notchesKnown_ && notchesUp_ > 0 && notchesDown_ == 0) expectation.onlyWay = -1;
    // Of each step's notches, all but one moved the page as far as one has
    // before: a step's last notch may still be on its way at its grab, or
    // move the page less (a window that scrolls whole lines rounds a notch).
    if (OneWayNotches()) expectation.leastRows = (notchesDown_ + notchesUp_ - stepsWithNotches_) * rowsANotch_;
    if (!PositionMoved()) return expectation;
    const int units = evidence_.position - placedPosition_;
    expectation.onlyWay = units > 0 ? 1 : -1;
    if (pixelsPerUnit_ > 0) {
        const double expected = units * pixelsPerUnit_;
        expectation.expected = static_cast<int>(std::lround(expected));
        expectation.slack = expected == expectation.expected ? 0 : 1;
    } else if (evidence_.pageUnits > 0 && evidence_.viewPixels > 0) {
        ExpectMoveFromTheView(units, &expectation);
    }
    return expectation;
}

bool StepEvidence::MayHaveMovedWithin(int rows) const {
    const MoveExpectation expectation = Expectation();
    if (expectation.slack >= 0) return std::abs(expectation.expected) - expectation.slack <= rows;
    return NotchesKnown() && OneWayNotches() && notchesDown_ + notchesUp_ > 0 && expectation.leastRows <= rows;
}

// The units a window's view shows (nPage) fill its height but for a few
// rows it does not count (uncountedViewRows_) and a unit cut off at its
// bottom, counted by some windows and left out by others: n units of p
// pixels take more than the view's rows less the uncounted ones less one
// unit, and no more than the view's rows plus one unit. So p lies between
// (rows - uncounted) / (n + 1) and rows / (n - 1), and the move between
// those times the units, a pixel either way for a rounded move. A window
// that scrolls whole lines moves a whole number of pixels per unit.
// A window whose view shows as many units as it has rows, near enough that
// a unit is less than two rows, counts rows: its move is its units, whatever
// header and footer it draws inside its view.
void StepEvidence::ExpectMoveFromTheView(int units, MoveExpectation* expectation) const {
    const int shown = evidence_.pageUnits;
    if (evidence_.viewPixels < 2 * (shown - 1)) {
        expectation->expected = units;
        expectation->slack = 0;
        return;
    }
    const double moved = std::abs(units);
    const int countedRows = std::max(0, evidence_.viewPixels - uncountedViewRows_);
    int least = static_cast<int>(std::floor(moved * countedRows / (shown + 1))) - 1;
    int most = static_cast<int>(std::ceil(moved * evidence_.viewPixels / std::max(1, shown - 1))) + 1;
    if (ScrollsWholeLines(units)) {
        const int step = std::abs(units);
        least = (std::max(least, 0) + step - 1) / step * step;
        most = most / step * step;
        if (most < least) return;
        expectation->step = step;
    }
    const int middle = (least + most + 1) / 2;
    expectation->expected = units > 0 ? middle : -middle;
    expectation->slack = std::max(most - middle, middle - least);
}

// Whether the window moved as many units as the lines of the notches
// relayed since the last grab placed: its position counts lines, and a
// line is a whole number of pixels high.
bool StepEvidence::ScrollsWholeLines(int units) const {
    const int notches = units > 0 ? notchesDown_ : notchesUp_;
    const int otherWay = units > 0 ? notchesUp_ : notchesDown_;
    return notchesKnown_ && otherWay == 0 && evidence_.linesPerNotch > 0 &&
           static_cast<int64_t>(notches) * evidence_.linesPerNotch == std::abs(units);
}
