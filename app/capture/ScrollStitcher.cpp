#include "app/capture/ScrollStitcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/shell/ScreenSurface.h"
#include "framework/core/UIDpi.h"

namespace {

// At 96 DPI.
constexpr int kMinOverlapRows = 16;
constexpr int kMaxChangeRows = 160;   // the tallest region that changes on its own (a badge, a thumb's move)
constexpr int kMaxStripWidth = 48;    // a scroll bar at 200 %
constexpr int kMostUncountedViewRows = 48;  // rows of a window's view its position may not count

constexpr int kMaxChangeBoxes = 8;
constexpr int kMostPinnedMovesTried = 16;
constexpr int kUnchangedFramesAtEnd = 3;  // the next unchanged grab ends the capture
constexpr int kRetriesBeforeMiss = 2;
constexpr int kMostFinishGrabs = 3;

StitchResult Result(int type, int rows = 0, int cause = StitchResult::kLostTrack) {
    StitchResult result;
    result.type = type;
    result.cause = cause;
    result.rows = rows;
    result.delay = type == StitchResult::kRetry ? ScrollStitcher::kRetryDelay : 0;
    return result;
}

}  // namespace

bool ScrollStitcher::Start(const RECT& rectangle, const ScrollEvidence& evidence) {
    Reset();
    if (rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top) return false;
    rectangle_ = rectangle;
    StitchFrame again;
    if (!GrabFrame(&base_) || !GrabFrame(&again)) {
        Reset();
        return false;
    }
    const int dpi = Wui::CUIDpi::GetMonitorDpi(MonitorFromRect(&rectangle, MONITOR_DEFAULTTONEAREST));
    maxStripColumns_ = MulDiv(kMaxStripWidth, dpi, 96);
    changeLimits_ =
        BoxLimits{MulDiv(kMaxChangeRows, dpi, 96), base_.width / 4, kMaxChangeBoxes, maxStripColumns_, base_.width};
    mask_.Reset(base_.width, base_.height, maxStripColumns_ / 2);
    // Two grabs of one place show what changes on its own from the start.
    if (again.SameShape(base_)) {
        const MoveVerdict still = JudgeStill(base_, again, mask_, changeLimits_);
        if (still.agrees) mask_.AddChanges(still.changes);
    }
    image_.Start(base_);
    shape_.width = base_.width;
    shape_.height = base_.height;
    evidence_.Start(evidence, MulDiv(kMostUncountedViewRows, dpi, 96));
    active_ = true;
    return true;
}

void ScrollStitcher::Reset() {
    active_ = false;
    rectangle_ = {};
    image_.Clear();
    base_ = StitchFrame();
    earlier_ = StitchFrame();
    tried_ = StitchFrame();
    shape_ = StitchFrame();
    baseTop_ = earlierTop_ = 0;
    baseSeenOnce_ = baseSetAside_ = false;
    baseKeysKept_ = false;
    directionHint_ = sameFrameCount_ = retryCount_ = unprovenCause_ = 0;
    missTold_ = false;
}

void ScrollStitcher::Release() {
    Reset();
    image_.Release();
    mask_ = StayMask();
    frame_ = StitchFrame();
    settled_ = StitchFrame();
}

StitchResult ScrollStitcher::Step(int direction, const ScrollEvidence& evidence) {
    if (!active_) return Result(StitchResult::kNotStarted);
    if (direction != 0) directionHint_ = direction;
    evidence_.Take(evidence, retryCount_ > 0);
    if (!GrabFrame(&frame_) || !GrabFrame(&settled_)) return Result(StitchResult::kNotStarted);
    // A grab taken while the window redraws shows the page at two places at
    // once: only a screen that holds still between two grabs is taken, but
    // for what changes on its own.
    if (frame_.SameShape(settled_)) {
        const MoveVerdict still = JudgeStill(frame_, settled_, mask_, changeLimits_);
        if (!still.agrees) {
            SeeTheBaseIn(settled_);
            return Miss(settled_, Found());
        }
        if (frame_.SameShape(base_)) mask_.AddChanges(still.changes);
    }
    return StepWith(settled_);
}

StitchResult ScrollStitcher::StepWith(StitchFrame& frame) {
    // A resized window: the new size becomes the base after a wait.
    if (!frame.SameShape(base_)) {
        base_ = frame;
        baseKeysKept_ = false;
        earlier_ = StitchFrame();
        tried_ = StitchFrame();
        baseSeenOnce_ = baseSetAside_ = false;
        mask_.Reset(frame.width, frame.height, maxStripColumns_ / 2);
        return Result(StitchResult::kRetry);
    }
    LearnWhatChangedSinceTheLastTry(frame);
    const MoveVerdict still = JudgeMove(base_, frame, mask_, 0, changeLimits_);
    const bool positionMoved = evidence_.PositionMoved();
    if (still.agrees && still.changes.empty() && !positionMoved) return NoChange();
    // Holding still is one more move: taken where the grabs agree in place
    // (what changed, changing on its own) and no move of the page is proven.
    // Grabs that agree in place although the window's position moved show
    // rows alike: only the position tells how far.
    const Found found = FindMove(base_, frame, still.agrees && positionMoved);
    if (found.found) {
        // The grab a step tried before, where it agrees with the frame,
        // tells of the base and of the rows between the two.
        const Found fromTried = retryCount_ > 0 && tried_.SameShape(frame) ? FindMove(tried_, frame, false) : Found();
        if (TriedGrabDoubtsTheBase(fromTried, found.move)) {
            TakeBackTheBase();
            return StepWith(frame);
        }
        const Found toTried = TriedGrabBetween(fromTried, found.move);
        if (toTried.found) return PlaceTheTriedGrabThen(frame, toTried);
        // The tried grab agrees with the frame, but not with the base where
        // the move would have it: the base is a grab torn while the window
        // redrew, the move lining up only its rows past the seam.
        const bool triedGrabDenies = toTried.move != 0;
        return triedGrabDenies ? NoMoveFound(frame, found) : Place(frame, false, found);
    }
    if (still.agrees && !positionMoved) {
        mask_.AddChanges(still.changes);
        return NoChange();
    }
    const Found toTried = TriedGrabLeadingOn(frame);
    if (toTried.found) return PlaceTheTriedGrabThen(frame, toTried);
    return NoMoveFound(frame, found);
}

// The base may be a grab torn while the window redrew, its rows from two
// places: where grabs taken again still find no move, the one it was
// placed against decides. (Sooner, that would let a torn grab whose seam
// lies below what it shares with the earlier one in.)
StitchResult ScrollStitcher::NoMoveFound(StitchFrame& frame, const Found& found) {
    if (retryCount_ == kRetriesBeforeMiss && !earlier_.pixels.empty()) {
        const Found past = FindMove(earlier_, frame, false);
        if (past.found) return Place(frame, true, past);
    }
    return Miss(frame, found);
}

// The screen the window settled on after a torn grab, where a move lines
// it up with the base, is a second grab of what the base showed, though it
// is not placed.
void ScrollStitcher::SeeTheBaseIn(const StitchFrame& frame) {
    if (!baseSeenOnce_ || !frame.SameShape(base_) || !FindMove(base_, frame, false).found) return;
    PutTheBaseBack();
    baseSeenOnce_ = false;
}

// Two grabs of one place, a step's and the one its retry took, show what
// changes on its own (a badge ticking over the page).
void ScrollStitcher::LearnWhatChangedSinceTheLastTry(const StitchFrame& frame) {
    if (retryCount_ == 0 || !tried_.SameShape(frame)) return;
    const MoveVerdict still = JudgeMove(tried_, frame, mask_, 0, changeLimits_);
    if (still.agrees) mask_.AddChanges(still.changes);
}

// The grab a step tried before (no move found against the base) may agree
// with the grab the base was placed against, and the frame with it: where
// that places the frame elsewhere than the base does, the base is a grab
// torn while the window redrew, each of its halves lined up with the grabs
// on one side of it under a move of its own. (A tried grab that is torn
// itself seldom agrees with the grabs on both sides.)
bool ScrollStitcher::TriedGrabDoubtsTheBase(const Found& fromTried, int move) {
    if (!fromTried.found || !baseSeenOnce_ || !earlier_.SameShape(tried_)) return false;
    const Found pastTheBase = FindMove(earlier_, tried_, false);
    return pastTheBase.found && earlierTop_ + pastTheBase.move + fromTried.move != baseTop_ + move;
}

// The grab a step tried before (no move found against the base: the step's
// first grab was torn) may lie between the base and the frame, agreeing
// with each under a move of its own, the two making the frame's: it shows
// rows neither shows clear (under a badge), and is placed first. (A torn
// grab's halves line up under moves a notch apart.)
ScrollStitcher::Found ScrollStitcher::TriedGrabBetween(const Found& fromTried, int move) {
    Found toTried;
    const int rest = move - fromTried.move;
    if (!fromTried.found || rest == 0 || (rest > 0) != (move > 0) || std::abs(rest) >= std::abs(move)) return toTried;
    toTried.verdict = JudgeMove(base_, tried_, mask_, rest, changeLimits_, &earlier_);
    toTried.found = toTried.verdict.agrees && AgreesPastTheBase(tried_, rest);
    toTried.move = rest;
    return toTried;
}

// The grab a step tried before (the screen the window settled on after a
// torn grab) may agree with the base where the frame, further on, shares
// too few rows with it: where the frame agrees with that grab the same way,
// it joins the two. Answers the move from the base to it.
ScrollStitcher::Found ScrollStitcher::TriedGrabLeadingOn(const StitchFrame& frame) {
    if (retryCount_ == 0 || !tried_.SameShape(frame) || !tried_.SameShape(base_)) return Found();
    const Found fromTried = FindMove(tried_, frame, false, true);
    if (!fromTried.found) return Found();
    const Found toTried = FindMove(base_, tried_, false, true);
    if (!toTried.found || (toTried.move > 0) != (fromTried.move > 0)) return Found();
    const int move = toTried.move + fromTried.move;
    const MoveExpectation expectation = evidence_.Expectation();
    const bool allowed = expectation.Allows(move) && !ShortOfTheNotches(expectation, move, frame.height) &&
                         (expectation.slack < 0 || expectation.Expects(move));
    return allowed ? toTried : Found();
}

// Places the grab tried before, then the frame against it: the step's
// rows are both's.
StitchResult ScrollStitcher::PlaceTheTriedGrabThen(StitchFrame& frame, const Found& toTried) {
    StitchFrame tried;
    std::swap(tried, tried_);
    const StitchResult first = Place(tried, false, toTried);
    if (first.type != StitchResult::kRowsAdded && first.type != StitchResult::kNothingNew) return first;
    StitchResult then = StepWith(frame);
    if (then.type == StitchResult::kRowsAdded || then.type == StitchResult::kNothingNew) {
        then.rows += first.rows;
        then.type = then.rows > 0 ? StitchResult::kRowsAdded : StitchResult::kNothingNew;
    }
    return then;
}

// Of the moves that pass, the one that leaves the fewest pixels unexplained
// (staying in place, or changing on their own); where two leave as few, the
// grabs show rows alike.
ScrollStitcher::Found ScrollStitcher::FindMove(const StitchFrame& base, const StitchFrame& frame, bool positionOnly,
                                               bool partOfTheStep) {
    frameKeysOf_ = nullptr;
    MoveExpectation expectation = evidence_.Expectation();
    // Where the caller does not count notches, the way it scrolled tells.
    if (!evidence_.NotchesKnown()) expectation.onlyWay = directionHint_ > 0 ? 1 : (directionHint_ < 0 ? -1 : 0);
    // Of a part of the step's move, the evidence tells only the way.
    if (partOfTheStep) {
        expectation.slack = -1;
        expectation.leastRows = 0;
    }
    const int reach = frame.height - MinOverlap();
    auto possible = [&](int move) {
        return move != 0 && std::abs(move) <= reach && expectation.Allows(move) &&
               !ShortOfTheNotches(expectation, move, frame.height);
    };
    std::vector<Candidate> passed;
    auto judge = [&](int move) {
        const StitchFrame* before = &base == &base_ ? &earlier_ : nullptr;
        MoveVerdict verdict = JudgeMove(base, frame, mask_, move, changeLimits_, before);
        if (verdict.agrees && (&base != &base_ || AgreesPastTheBase(frame, move))) {
            passed.push_back(Candidate{move, std::move(verdict)});
        }
    };
    if (!positionOnly) {
        const std::vector<int> pinned = PinnedMovesOf(base, frame);
        int tried = 0;
        for (size_t i = 0; i < pinned.size() && tried < kMostPinnedMovesTried; ++i) {
            if (!possible(pinned[i]) || !KeysCarry(pinned[i])) continue;
            judge(pinned[i]);
            ++tried;
        }
        // Of several, the window's position picks; it never overrules the
        // pixels' one.
        if (passed.size() > 1 && std::any_of(passed.begin(), passed.end(), [&](const Candidate& candidate) {
                return expectation.Expects(candidate.move);
            })) {
            passed.erase(std::remove_if(passed.begin(), passed.end(),
                                        [&](const Candidate& candidate) { return !expectation.Expects(candidate.move); }),
                         passed.end());
        }
    }
    if (passed.empty() && expectation.slack >= 0) {
        for (int move = expectation.expected - expectation.slack; move <= expectation.expected + expectation.slack;
             ++move) {
            if (possible(move) && expectation.Expects(move)) judge(move);
        }
    }
    Found found;
    const auto best = std::min_element(passed.begin(), passed.end(), [](const Candidate& a, const Candidate& b) {
        return a.verdict.UnexplainedPixels() < b.verdict.UnexplainedPixels();
    });
    const bool alone = best != passed.end() && std::count_if(passed.begin(), passed.end(), [&](const Candidate& c) {
                                                   return c.verdict.UnexplainedPixels() ==
                                                          best->verdict.UnexplainedPixels();
                                               }) == 1;
    if (alone) {
        found.found = true;
        found.move = best->move;
        found.verdict = std::move(best->verdict);
        return found;
    }
    found.someMoveAgrees = !passed.empty() || positionOnly;
    const bool alike = found.someMoveAgrees || ShowsOnlyAlikeRows(baseKeys_[0], frameKeys_[0]);
    found.cause = alike ? StitchResult::kAlikeRows : StitchResult::kLostTrack;
    return found;
}

// A move shorter than the notches went is the page stopping at its end (or
// still on its way): where the grabs share little, more likely rows that
// look alike by chance.
bool ScrollStitcher::ShortOfTheNotches(const MoveExpectation& expectation, int move, int height) {
    return std::abs(move) < expectation.leastRows && 2 * std::abs(move) > height;
}

// A grab that reaches past the base toward the grab placed before it (the
// page scrolled back) must agree with that one too: rows alike by chance in
// two grabs seldom stay alike over three.
bool ScrollStitcher::AgreesPastTheBase(const StitchFrame& frame, int move) const {
    if (!earlier_.SameShape(frame)) return true;
    const int top = baseTop_ + move;
    const bool pastTheBase = (earlierTop_ < baseTop_ && top < baseTop_) || (earlierTop_ > baseTop_ && top > baseTop_);
    const int fromEarlier = top - earlierTop_;
    if (!pastTheBase || std::abs(fromEarlier) >= frame.height) return true;
    return JudgeMove(earlier_, frame, mask_, fromEarlier, changeLimits_).agrees;
}

// The moves rows shown once in both grabs make, in any key set.
std::vector<int> ScrollStitcher::PinnedMovesOf(const StitchFrame& base, const StitchFrame& frame) {
    const std::vector<uint8_t> strips = mask_.StripColumns();
    // A scroll bar not learned yet lies in a narrow strip at a side.
    const size_t width = strips.size(), side = std::min<size_t>(maxStripColumns_ / 2, width / 4);
    KeyedBy keyedBy;
    keyedBy.used.resize(width);
    for (size_t column = 0; column < width; ++column) {
        keyedBy.used[column] = strips[column] == 0 && column >= side && column + side < width;
    }
    for (int row = 0; row < mask_.Height(); ++row) keyedBy.wholeRows.push_back(mask_.WholeRowStays(row));
    const bool keep = &base == &base_ && baseKeysKept_ && keyedBy == keyedBy_;
    keyedBy_ = std::move(keyedBy);
    if (!keep) RowKeys::Compute(base, mask_, keyedBy_.used, baseKeys_);
    RowKeys::Compute(frame, mask_, keyedBy_.used, frameKeys_);
    baseKeysKept_ = &base == &base_;
    frameKeysOf_ = &frame;
    std::vector<int> moves;
    for (int set = 0; set < RowKeys::kSets; ++set) {
        for (int move : PinnedMoves(baseKeys_[set], frameKeys_[set])) {
            if (std::find(moves.begin(), moves.end(), move) == moves.end()) moves.push_back(move);
        }
    }
    return moves;
}

// Whether most rows of the overlap line up under the move, in some key set:
// a row shown once that lines up by chance (the foot of a label) does not
// carry a move the rest of the overlap denies.
bool ScrollStitcher::KeysCarry(int move) const {
    for (int set = 0; set < RowKeys::kSets; ++set) {
        const KeyVote vote = VoteOnMove(baseKeys_[set], frameKeys_[set], move);
        if (vote.Carries()) return true;
    }
    return false;
}

// Places the grab the move found rows from the base (or from the grab
// before it, whose rows the base added are then taken out again).
StitchResult ScrollStitcher::Place(StitchFrame& frame, bool onEarlier, const Found& found) {
    const int move = found.move;
    const MoveVerdict& verdict = found.verdict;
    const bool keysOfFrame = frameKeysOf_ == &frame;
    baseKeysKept_ = false;
    if (onEarlier) TakeBackTheBase();
    const int cameBack = PutTheBaseBack();
    const int top = baseTop_ + move;
    // A grab of another shape than the image's moves the base, and writes nothing.
    if (!frame.SameShape(shape_)) {
        base_ = frame;
        baseTop_ = top;
        return Result(StitchResult::kNothingNew);
    }
    // Whose each box that changed on its own is, as the mask stands before
    // it learns from the move.
    std::vector<uint8_t> framesOwn(verdict.changes.size());
    std::transform(verdict.changes.begin(), verdict.changes.end(), framesOwn.begin(),
                   [&](const PixelBox& box) { return FrameHolds(base_, frame, move, box); });
    const std::vector<PixelBox> fixedRowsHeld = FixedRowsHeld(base_, frame, move, verdict);
    HoldPixels(verdict, framesOwn, &held_);
    LearnFromMove(frame, move, verdict, framesOwn, fixedRowsHeld);
    HoldFixedRows(base_, frame, move, fixedRowsHeld, &held_);
    HoldRows(base_, frame, &held_);
    StitchImage::Added added;
    if (!image_.Place(frame, held_, top, &added)) {
        return Result(StitchResult::kTooLarge);
    }
    // The grabs' buffers go round: the frame's is the base's now, and the
    // grab before the base gives its own to the next grab.
    std::swap(earlier_, base_);
    earlierTop_ = baseTop_ + added.above;
    std::swap(base_, frame);
    baseTop_ = top + added.above;
    baseSeenOnce_ = true;
    // The grab's keys are its as the next step's base, while the mask leaves
    // them as they are.
    if (keysOfFrame) std::swap(baseKeys_, frameKeys_);
    baseKeysKept_ = keysOfFrame;
    // The page came back short of where a step owed to the user went: the
    // rows that step scrolled through are not in the image.
    const bool rowsLeftOut = evidence_.OwesUnprovenStep() && !evidence_.ReachesTheUnprovenSteps();
    evidence_.Placed(move);
    missTold_ = false;
    sameFrameCount_ = 0;
    retryCount_ = 0;
    const int rows = cameBack + added.above + added.below;
    if (!rowsLeftOut) return rows > 0 ? Result(StitchResult::kRowsAdded, rows) : Result(StitchResult::kNothingNew);
    StitchResult told = ToldMiss(unprovenCause_);
    told.rows = rows;
    return told;
}

// What the mask learns from a move placed: the columns in which something
// changed on its own, and what of the grabs moves and what stays.
void ScrollStitcher::LearnFromMove(const StitchFrame& frame, int move, const MoveVerdict& verdict,
                                   const std::vector<uint8_t>& framesOwn, const std::vector<PixelBox>& fixedRowsHeld) {
    mask_.MarkChangedColumns(verdict.changes);
    // A thumb moving beside rows that stay in place (a header's) shows among
    // their boxes, in the narrow strip at a side: it changed on its own all
    // the same.
    std::vector<PixelBox> thumbs;
    std::copy_if(verdict.fixedChanges.begin(), verdict.fixedChanges.end(), std::back_inserter(thumbs),
                 [&](const PixelBox& box) { return InSideStrip(box, changeLimits_.EdgeColumns(), frame.width); });
    mask_.MarkChangedColumns(thumbs);
    // What changed on its own over the page: not a thumb in a strip at a
    // side, whose track stays, but digits by the edge amid a badge the mask
    // holds.
    std::vector<PixelBox> overThePage, ownOverThePage;
    for (size_t i = 0; i < verdict.changes.size(); ++i) {
        const PixelBox& box = verdict.changes[i];
        const bool thumb =
            changeLimits_.AtSide(box) && !MaskHoldsMuchAround(mask_, box, 0) && !MaskHoldsMuchAround(mask_, box, move);
        if (thumb) continue;
        overThePage.push_back(box);
        if (framesOwn[i] != 0) ownOverThePage.push_back(box);
    }
    // The frame's own in rows that pass for a header or a footer is its too
    // (a badge's rows beside where the base's footer lines up).
    ownOverThePage.insert(ownOverThePage.end(), fixedRowsHeld.begin(), fixedRowsHeld.end());
    mask_.LearnFromMove(base_, frame, move, overThePage, ownOverThePage);
}

// Whose a box that changed on its own is: the mask tells where it holds
// what lies around the box on one side only (the badge around its
// digits); else what the grabs show at its place.
bool ScrollStitcher::FrameHolds(const StitchFrame& base, const StitchFrame& frame, int move,
                                const PixelBox& box) const {
    const int side = MaskedSideOf(mask_, move, box);
    return side > 0 || (side == 0 && FrameShowsWhatStays(base, frame, mask_, move, box));
}

// The base was a grab torn while the window redrew, or the page changed
// under it: what it wrote, no grab since has seen, goes, and the grab it
// was placed against is the base again.
void ScrollStitcher::TakeBackTheBase() {
    if (baseSeenOnce_ && !baseSetAside_) earlierTop_ -= image_.TakeBackLast().above;
    baseSetAside_ = false;
    evidence_.TakeBackLast();
    std::swap(base_, earlier_);
    baseTop_ = earlierTop_;
    earlier_ = StitchFrame();
    baseKeysKept_ = false;
    baseSeenOnce_ = false;
}

// What the base alone showed leaves the image, the base staying the base.
void ScrollStitcher::SetTheBaseAside() {
    if (baseSetAside_) return;
    const int above = image_.TakeBackLast().above;
    earlierTop_ -= above;
    baseTop_ -= above;
    baseSetAside_ = true;
}

// A grab saw the base again: what it showed comes back into the image, as
// it was placed. Returns the rows that came back.
int ScrollStitcher::PutTheBaseBack() {
    if (!baseSetAside_) return 0;
    StitchImage::Added added;
    if (!image_.Place(base_, held_, baseTop_, &added)) return 0;
    earlierTop_ += added.above;
    baseTop_ += added.above;
    baseSetAside_ = false;
    return added.above + added.below;
}

// What of the frame stays in place, in pixels as the mask stands while the
// move is judged (what it learns from the move at a place may be the
// base's, lined up with the page the frame shows there), and what changed
// on its own under the move where it is the frame's.
void ScrollStitcher::HoldPixels(const MoveVerdict& verdict, const std::vector<uint8_t>& framesOwn,
                                StitchImage::Held* held) const {
    held->pixels = mask_.Pixels();
    for (size_t i = 0; i < verdict.changes.size(); ++i) {
        const PixelBox& box = verdict.changes[i];
        if (framesOwn[i] == 0) continue;
        for (int row = box.firstRow; row < box.endRow; ++row) {
            std::fill_n(held->pixels.begin() + static_cast<ptrdiff_t>(row) * mask_.Width() + box.firstColumn,
                        box.endColumn - box.firstColumn, 1);
        }
    }
}

// In the rows at the overlap's top and bottom that stay in place, the rows
// of the boxes of what the move does not explain where that is the
// frame's (a header, a button, a badge over the sparse lines of a page,
// which pass for a footer's rows), as the mask stands while the move is
// judged. A box as narrow as what floats over a page is decided row by
// row: it may hold the frame's button and the base's lined up above or
// below it.
std::vector<PixelBox> ScrollStitcher::FixedRowsHeld(const StitchFrame& base, const StitchFrame& frame, int move,
                                                    const MoveVerdict& verdict) const {
    std::vector<PixelBox> rows;
    for (const PixelBox& box : verdict.fixedChanges) {
        const bool floats = box.endColumn - box.firstColumn <= changeLimits_.columns;
        const int side = MaskedSideOf(mask_, move, box);
        if (side < 0) continue;
        auto framesOwn = [&](const PixelBox& part) {
            return side > 0 || FrameShowsWhatStays(base, frame, mask_, move, part);
        };
        const bool boxHeld = !floats && framesOwn(box);
        for (int row = box.firstRow; row < box.endRow; ++row) {
            const PixelBox rowOfBox{row, row + 1, box.firstColumn, box.endColumn};
            if (floats ? framesOwn(rowOfBox) : boxHeld) rows.push_back(rowOfBox);
        }
    }
    return rows;
}

// Holds what differs under the move in those rows, once the mask learned
// from it, but in a row lined up with one the mask holds whole: the
// frame's row there is the page, under the base's header or footer.
void ScrollStitcher::HoldFixedRows(const StitchFrame& base, const StitchFrame& frame, int move,
                                   const std::vector<PixelBox>& rows, StitchImage::Held* held) const {
    for (const PixelBox& box : rows) {
        const int row = box.firstRow;
        if (mask_.WholeRowStays(row + move) && !mask_.WholeRowStays(row)) continue;
        for (int column = box.firstColumn; column < box.endColumn; ++column) {
            const size_t at = static_cast<size_t>(column) * 4;
            if (!PixelsSame(frame.Row(row) + at, base.Row(row + move) + at)) {
                held->pixels[static_cast<size_t>(row) * frame.width + column] = 1;
            }
        }
    }
}

// The frame's rows that stay whole: those the mask holds whole, once it
// learned from the move, and the runs from its top and bottom that show the
// same in the base (a header and a footer, seen in this pair of grabs).
void ScrollStitcher::HoldRows(const StitchFrame& base, const StitchFrame& frame, StitchImage::Held* held) const {
    held->rows.assign(frame.height, 0);
    auto stays = [&](int row) {
        return mask_.WholeRowStays(row) || std::memcmp(frame.Row(row), base.Row(row), frame.RowBytes()) == 0;
    };
    for (int row = 0; row < frame.height && stays(row); ++row) held->rows[row] = 1;
    for (int row = frame.height - 1; row >= 0 && stays(row); --row) held->rows[row] = 1;
    for (int row = 0; row < frame.height; ++row) held->rows[row] = held->rows[row] || mask_.WholeRowStays(row);
}

StitchResult ScrollStitcher::NoChange() {
    // Back where the base is after a step no move reached: the rows it
    // scrolled through are not in the image.
    if (evidence_.OwesUnprovenStep()) return ToldMiss(unprovenCause_);
    const int cameBack = PutTheBaseBack();
    baseSeenOnce_ = false;  // seen twice now
    ++sameFrameCount_;
    retryCount_ = 0;
    if (sameFrameCount_ > kUnchangedFramesAtEnd) {
        return Result(directionHint_ < 0 ? StitchResult::kTopReached : StitchResult::kBottomReached);
    }
    return cameBack > 0 ? Result(StitchResult::kRowsAdded, cameBack) : Result(StitchResult::kNothingNew);
}

// A grab no move is proven for: grab again twice, then tell the miss.
// Nothing is added, and the next step is compared with the base still.
StitchResult ScrollStitcher::Miss(const StitchFrame& frame, const Found& found) {
    const int cause = found.cause;
    sameFrameCount_ = 0;
    if (retryCount_ < kRetriesBeforeMiss) {
        ++retryCount_;
        unprovenCause_ = cause;
        tried_ = frame;
        return Result(StitchResult::kRetry);
    }
    // Grabs that agree under no move with either the base or the grab
    // before it leave what the base alone showed seen by no second grab:
    // it leaves the image (a grab torn while the window redrew, its seam
    // below the rows it shared, agrees with the grab before it). Where the
    // evidence has the page moved less than a grab's height, they cast
    // doubt on the base, however many rows they share with it, and the
    // grab before it is the base again; a page moved further may come back
    // to the base, which stays. Rows alike that agree under several moves
    // are no sign against it.
    const bool doubted = !found.someMoveAgrees && baseSeenOnce_ && !earlier_.pixels.empty();
    if (doubted && evidence_.MayHaveMovedWithin(frame.height - MinOverlap())) TakeBackTheBase();
    else if (doubted) SetTheBaseAside();
    return ToldMiss(cause);
}

StitchResult ScrollStitcher::ToldMiss(int cause) {
    missTold_ = true;
    sameFrameCount_ = 0;
    retryCount_ = 0;
    evidence_.MissTold();
    return Result(StitchResult::kMissed, 0, cause);
}

StitchResult ScrollStitcher::Finish() {
    if (!active_) return Result(StitchResult::kNotStarted);
    StitchResult result = Result(StitchResult::kNothingNew);
    // Since a miss told, the user takes the image as it is.
    if (missTold_) return result;
    for (int grab = 0; grab < kMostFinishGrabs; ++grab) {
        if (!GrabFrame(&frame_)) return Result(StitchResult::kNotStarted);
        if (frame_.SameShape(base_)) {
            const MoveVerdict still = JudgeMove(base_, frame_, mask_, 0, changeLimits_);
            if (still.agrees) {
                mask_.AddChanges(still.changes);
                baseSeenOnce_ = false;
                return Result(StitchResult::kNothingNew);
            }
        }
        result = StepWith(frame_);
        if (result.type == StitchResult::kMissed || result.type == StitchResult::kTooLarge) return result;
    }
    return result.type == StitchResult::kRetry ? Result(StitchResult::kMissed, 0, unprovenCause_) : result;
}

int ScrollStitcher::MinOverlap() const {
    return std::min(MulDiv(kMinOverlapRows, changeLimits_.rows, kMaxChangeRows), (base_.height + 1) / 2);
}

bool ScrollStitcher::GrabFrame(StitchFrame* frame) {
    const int width = rectangle_.right - rectangle_.left;
    const int height = rectangle_.bottom - rectangle_.top;
    if (width <= 0 || height <= 0) return false;
    ScreenSurface surface(width, height);
    if (!surface.Grab(rectangle_.left, rectangle_.top)) return false;
    frame->pixels.assign(surface.Bits(), surface.Bits() + surface.ByteSize());
    frame->width = width;
    frame->height = height;
    return true;
}

HBITMAP ScrollStitcher::GetResultBitmap() const {
    int first = 0, end = image_.Width();
    if (mask_.Width() == image_.Width()) mask_.PageColumns(maxStripColumns_, &first, &end);
    return image_.Bitmap(first, end);
}
