#include "app/capture/ScrollStitcher.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/shell/ScreenSurface.h"
#include "framework/core/UIDpi.h"

namespace {

constexpr int kMinOverlapRows = 16;   // at 96 DPI
constexpr int kMaxOverlayRows = 160;  // at 96 DPI: the tallest floating button
constexpr int kOverlayMarginRows = 24;  // at 96 DPI: a button's rim around its icon
constexpr int kMaxStripWidth = 48;      // pixels at 96 DPI: a scroll bar at 200 %, a badge
// At 96 DPI: rows of a window's view its scroll position does not count
// (borders, insets, a column header it draws itself).
constexpr int kMostUncountedViewRows = 48;
constexpr int kUnchangedFramesAtEnd = 3;  // the next unchanged frame ends the capture
constexpr int kRetriesBeforeMiss = 2;

size_t RowBytes(int width) {
    return static_cast<size_t>(width) * 4;
}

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
    if (!GrabFrame(&frame_)) {
        rectangle_ = {};
        return false;
    }
    const int dpi = Wui::CUIDpi::GetMonitorDpi(MonitorFromRect(&rectangle, MONITOR_DEFAULTTONEAREST));
    minOverlapRows_ = MulDiv(kMinOverlapRows, dpi, 96);
    maxOverlayRows_ = MulDiv(kMaxOverlayRows, dpi, 96);
    overlayMarginRows_ = MulDiv(kOverlayMarginRows, dpi, 96);
    maxStripColumns_ = MulDiv(kMaxStripWidth, dpi, 96) / 2;
    uncountedViewRows_ = MulDiv(kMostUncountedViewRows, dpi, 96);
    image_.reserve(frame_.pixels.size() * 4);
    image_.assign(frame_.pixels.begin(), frame_.pixels.end());
    imageWidth_ = frame_.width;
    imageHeight_ = frame_.height;
    firstFrame_ = frame_;
    changes_ = ImageChanges{0, 0, imageHeight_};
    placed_.Rebuild(image_.data(), imageWidth_, imageHeight_, nullptr);
    evidence_ = evidence;
    TakeGreyFrame();
    AcceptFrame();
    active_ = true;
    return true;
}

void ScrollStitcher::Reset() {
    active_ = false;
    image_.clear();
    lastFrame_.pixels.clear();
    lastFrame_.width = lastFrame_.height = 0;
    imageWidth_ = imageHeight_ = 0;
    ClearState();
    rectangle_ = {};
    changes_ = ImageChanges();
}

void ScrollStitcher::ClearState() {
    headerRows_ = -1;
    headerNeeded_ = true;
    movingRows_ = RowSpan();
    position_ = 0;
    directionHint_ = 0;
    sameFrameCount_ = 0;
    retryCount_ = 0;
    unprovenStep_ = false;
    strips_ = ColumnStrips();
    changing_.clear();
    changingBands_.clear();
    evidence_ = ScrollEvidence();
    positionSeenMoving_ = false;
    pixelsPerUnit_ = 0;
}

void ScrollStitcher::Release() {
    Reset();
    std::vector<uint8_t>().swap(image_);
    std::vector<uint8_t>().swap(lastFrame_.pixels);
    std::vector<uint8_t>().swap(frame_.pixels);
    std::vector<uint8_t>().swap(settled_.pixels);
    placed_ = PlacedRows();
    firstFrame_ = StitchFrame();
    lastGrey_ = GreyFrame();
    lastRows_ = RowHashes();
    frameRows_ = RowHashes();
    frameGrey_ = GreyFrame();
    std::vector<uint16_t>().swap(overlayBands_);
    std::vector<FixedOverlay>().swap(overlays_);
}

StitchResult ScrollStitcher::Step(int direction, const ScrollEvidence& evidence) {
    if (!active_) return Result(StitchResult::kNotStarted);
    if (direction != 0) directionHint_ = direction;
    TakeEvidence(evidence);
    if (!GrabFrame(&frame_) || !GrabFrame(&settled_)) return Result(StitchResult::kNotStarted);
    // A grab taken while the window redraws may show the page at two places
    // at once; only a screen that holds still between two grabs is taken,
    // but for a small region that changes on its own (a caret, a clock).
    if (!LearnChangeInPlace(frame_, settled_)) return MissResult(StitchResult::kLostTrack);

    // A resized window: the new size becomes the baseline after a wait.
    if (frame_.width != lastFrame_.width || frame_.height != lastFrame_.height) {
        TakeGreyFrame();
        AcceptFrame();
        headerNeeded_ = true;
        movingRows_ = RowSpan();
        strips_ = ColumnStrips();
        changing_.clear();
        changingBands_.clear();
        return Result(StitchResult::kRetry);
    }
    // A window that was not scrolled shows what changed on its own.
    if (WindowHeldStill() && LearnChangeInPlace(lastFrame_, frame_)) return NoChangeResult();
    MoveSearch search;
    if (!DescribeChange(&search)) return PositionMoved() ? MoveOverAlikeRows() : NoChangeResult();
    TakeGreyFrame();
    MoveMatch match = FindContentMove(lastGrey_, frameGrey_, search);
    // Strips that change on their own come before fixed overlays: content
    // that repeats in place would pass for overlays all over the frame.
    if (!match.found && FindNewStrips(search)) {
        if (!DescribeChange(&search)) return NoChangeResult();
        match = FindContentMove(lastGrey_, frameGrey_, search);
    }
    match = FindMoveBesideOverlays(search, match);
    if (!match.found) match = MoveBesideAnOverlayALinedMoveShows(search, match);
    if (!match.found && headerNeeded_) {
        const MoveMatch beside = MoveBesideAChangeAtTheTop(&search);
        if (beside.found) match = beside;
    }
    if (!match.found) return MissResult(match.ambiguous ? StitchResult::kAlikeRows : StitchResult::kLostTrack);
    if (match.content.end < movingRows_.end) return PlaceMove(search, MoveBesideAnOverlayBelow(&search, match));
    return PlaceMove(search, match);
}

// Frames that agree in place although the window's position moved: the
// page moved over rows alike (a whole number of them). Only the position
// tells how far.
StitchResult ScrollStitcher::MoveOverAlikeRows() {
    const int top = headerNeeded_ ? 0 : headerRows_;
    MoveSearch search;
    DescribeSearch(top, top, frame_.height, &search);
    TakeGreyFrame();
    const MoveMatch match = FindContentMove(lastGrey_, frameGrey_, search);
    if (!match.found) return MissResult(StitchResult::kAlikeRows);
    return PlaceMove(search, match);
}

// Writes the rows a found move brought in.
StitchResult ScrollStitcher::PlaceMove(const MoveSearch& search, const MoveMatch& match) {
    // The header is what stays in place above the content. Rows the move
    // cannot check serve as header for this step only, as far as they leave
    // room in the frame for the rows the move brought in.
    bool checked = true;
    const int contentTop = FindContentTop(search, match, &checked);
    if (!KeepsTheRowsThatMoved({contentTop, match.content.end})) return MissResult(StitchResult::kLostTrack);
    movingRows_ = {contentTop, match.content.end};
    if (headerNeeded_) {
        headerRows_ = checked ? contentTop : std::min(contentTop, frame_.height - std::abs(match.move));
        headerNeeded_ = !checked;
    } else if (contentTop < headerRows_) {
        // Header rows the move showed moving with the page are content.
        headerRows_ = contentTop;
    } else if (checked && contentTop > headerRows_ && position_ == 0) {
        // Rows under the header that stayed in place where an earlier move
        // could take them for content (flat rows alike): at the image's top
        // they are what the last frame showed there, so they join the header.
        headerRows_ = contentTop;
    }
    // The page came back short of where a step owed to the user went: the
    // rows that step scrolled through are not in the image.
    const bool rowsLeftOut = unprovenStep_ && !ReachesTheUnprovenSteps();
    sameFrameCount_ = 0;
    retryCount_ = 0;
    unprovenStep_ = false;
    LearnFromMove(match.move);
    StitchResult placed;
    if (match.move < 0) {
        placed = MoveUp(-match.move);
    } else {
        const int first = position_ + headerRows_ + match.move;
        placed = AppendRowsBelow(first, first + frame_.height - headerRows_, contentTop - headerRows_);
    }
    if (!rowsLeftOut || placed.type == StitchResult::kTooLarge) return placed;
    StitchResult told = ToldMiss(unprovenCause_);
    told.rows = placed.rows;
    return told;
}

// Adds what the caller knows of this step to what is known since the last
// frame placed.
void ScrollStitcher::TakeEvidence(const ScrollEvidence& evidence) {
    // Notches relayed while a step waits to grab again: the user scrolled on
    // from a place no move reached; that step is still owed to the user.
    if (retryCount_ > 0 && evidence.notchesDown + evidence.notchesUp > 0) OweUnprovenStep();
    evidence_ = evidence;
    notchesKnown_ = notchesKnown_ && evidence.notchesKnown;
    notchesDown_ += evidence.notchesDown;
    notchesUp_ += evidence.notchesUp;
    positionSeenMoving_ = positionSeenMoving_ || PositionMoved();
}

// The step that waits to grab again (evidence_ still holds what it was
// told) is owed to the user.
void ScrollStitcher::OweUnprovenStep() {
    const bool first = !unprovenStep_;
    unprovenStep_ = true;
    if (first) unprovenPositionsKnown_ = true;
    unprovenPositionsKnown_ = unprovenPositionsKnown_ && evidence_.hasPosition;
    if (!unprovenPositionsKnown_) return;
    unprovenLeast_ = first ? evidence_.position : std::min(unprovenLeast_, evidence_.position);
    unprovenMost_ = first ? evidence_.position : std::max(unprovenMost_, evidence_.position);
}

// Whether a move from the last frame placed to the new one runs through
// every place the steps owed to the user grabbed the page at: the window's
// positions tell, or else notches that all went one way (the page went no
// further than it is now).
bool ScrollStitcher::ReachesTheUnprovenSteps() const {
    if (unprovenPositionsKnown_ && evidence_.hasPosition && placedHasPosition_) {
        return std::min(placedPosition_, evidence_.position) <= unprovenLeast_ &&
               unprovenMost_ <= std::max(placedPosition_, evidence_.position);
    }
    return notchesKnown_ && (notchesDown_ == 0 || notchesUp_ == 0);
}

// Whether the window's scroll position moved since the last frame placed.
bool ScrollStitcher::PositionMoved() const {
    return evidence_.hasPosition && placedHasPosition_ && evidence_.position != placedPosition_;
}

// Whether the window cannot have scrolled since the last frame placed: no
// notch was relayed, or its position, known to follow the page, stayed.
bool ScrollStitcher::WindowHeldStill() const {
    if (positionSeenMoving_ && evidence_.hasPosition && placedHasPosition_) return !PositionMoved();
    return notchesKnown_ && notchesDown_ == 0 && notchesUp_ == 0;
}

// The way the page can have moved (that of every notch since the last frame
// placed), and how far where that is known: from the window's position at
// the pixels per unit proven so far, or, before any, from its view.
void ScrollStitcher::AddExpectation(MoveSearch* search) const {
    if (notchesKnown_ && notchesDown_ > 0 && notchesUp_ == 0) search->onlyWay = 1;
    if (notchesKnown_ && notchesUp_ > 0 && notchesDown_ == 0) search->onlyWay = -1;
    if (PositionMoved()) {
        const int units = evidence_.position - placedPosition_;
        search->onlyWay = units > 0 ? 1 : -1;
        if (pixelsPerUnit_ > 0) {
            const double expected = units * pixelsPerUnit_;
            search->expectedMove = static_cast<int>(std::lround(expected));
            search->expectedSlack = expected == search->expectedMove ? 0 : 1;
        } else if (evidence_.pageUnits > 0 && evidence_.viewPixels > 0) {
            ExpectMoveFromTheView(units, search);
        }
    }
}

// The units a window's view shows (nPage) fill its height but for a few
// rows it does not count (uncountedViewRows_) and a unit cut off at its
// bottom, counted by some windows and left out by others: n units of p
// pixels take more than the view's rows less the uncounted ones less one
// unit, and no more than the view's rows plus one unit. So p lies between
// (rows - uncounted) / (n + 1) and rows / (n - 1), and the move between
// those times the units, a pixel either way for a rounded move. A window
// that scrolls whole lines moves a whole number of pixels per unit.
void ScrollStitcher::ExpectMoveFromTheView(int units, MoveSearch* search) const {
    const int shown = evidence_.pageUnits;
    const double moved = std::abs(units);
    const int countedRows = std::max(0, evidence_.viewPixels - uncountedViewRows_);
    int least = static_cast<int>(std::floor(moved * countedRows / (shown + 1))) - 1;
    int most = static_cast<int>(std::ceil(moved * evidence_.viewPixels / std::max(1, shown - 1))) + 1;
    if (ScrollsWholeLines(units)) {
        const int step = std::abs(units);
        least = (std::max(least, 0) + step - 1) / step * step;
        most = most / step * step;
        if (most < least) return;
        search->expectedStep = step;
    }
    const int middle = (least + most + 1) / 2;
    search->expectedMove = units > 0 ? middle : -middle;
    search->expectedSlack = std::max(most - middle, middle - least);
}

// Whether the window moved as many units as the lines of the notches
// relayed since the last frame placed: its position counts lines, and a
// line is a whole number of pixels high.
bool ScrollStitcher::ScrollsWholeLines(int units) const {
    const int notches = units > 0 ? notchesDown_ : notchesUp_;
    const int otherWay = units > 0 ? notchesUp_ : notchesDown_;
    return notchesKnown_ && otherWay == 0 && evidence_.linesPerNotch > 0 &&
           static_cast<int64_t>(notches) * evidence_.linesPerNotch == std::abs(units);
}

// What a move placed tells of the window: the pixels per unit of its
// position. (Notches tell only the way: a window moves less for the last
// ones before the end of its page, and some move smoothly.)
void ScrollStitcher::LearnFromMove(int move) {
    const int units = evidence_.position - placedPosition_;
    if (PositionMoved() && static_cast<int64_t>(units) * move > 0) {
        pixelsPerUnit_ = static_cast<double>(move) / units;
    }
}

// Compares two grabs of one scroll position: where they differ only within
// a small region, it changes on its own (a caret, a clock) and is left out
// of every comparison from now on. False when they differ more widely, or
// show the page moving.
bool ScrollStitcher::LearnChangeInPlace(const StitchFrame& a, const StitchFrame& b) {
    if (a.width != b.width || a.height != b.height) return false;
    PixelBox box;
    if (SmallChangeEnd(a, b, 0, a.height, 0, maxOverlayRows_, a.width / 4, &box) < a.height) return false;
    if (ChangeShowsRowsMoved(a, b, box)) return false;
    if (!box.IsEmpty()) AddChangingRegion(box, a.width, a.height);
    return true;
}

void ScrollStitcher::AddChangingRegion(const PixelBox& box, int width, int height) {
    FixedOverlay region;
    region.rows = {box.firstRow, box.endRow};
    region.bands = BandsOfColumns(width, box.firstColumn, box.endColumn);
    changing_.push_back(region);
    MarkOverlayBands(changing_, height, &changingBands_);
}

uint16_t ScrollStitcher::ChangingBandsAt(int row) const {
    return changingBands_.empty() ? 0 : changingBands_[row];
}

void ScrollStitcher::DescribeSearch(int top, int fixedTop, int fixedBottom, MoveSearch* search) const {
    search->top = top;
    search->fixedTop = fixedTop;
    search->bottom = frame_.height;
    search->fixedBottom = fixedBottom;
    search->minOverlap = std::min(minOverlapRows_, (search->bottom - search->top + 1) / 2);
    search->placed = &placed_;
    search->direction = directionHint_ < 0 ? -1 : (directionHint_ > 0 ? 1 : 0);
    search->strips = StripsOrNull();
    search->lastRows = &lastRows_;
    search->frameRows = &frameRows_;
    search->overlayBands = changing_.empty() ? nullptr : &changingBands_;
    AddExpectation(search);
}

// Where the new frame changed against the last one, as the move search
// takes it; false when it did not change (outside the strips and the
// regions that change on their own).
bool ScrollStitcher::DescribeChange(MoveSearch* search) const {
    int fixedTop = FindFixedHeader(frame_);
    if (fixedTop < 0) return false;
    const int header = headerNeeded_ ? 0 : headerRows_;
    // Rows taken for the header that changed in place may be page content
    // that lined up in place under the moves so far (rows alike): the move
    // may show them to be content, as it does with the rows below them.
    const int top = fixedTop < header ? 0 : header;
    fixedTop = std::max(header, fixedTop);
    const int fixedBottom = frame_.height - CountFixedFooterRows(fixedTop);
    if (fixedBottom <= fixedTop) return false;  // only header rows changed
    DescribeSearch(top, fixedTop, fixedBottom, search);
    return true;
}

// Before the header is known, a frame no move explains may show a region
// that changed on its own above the rows that moved (a clock in a
// toolbar): rows from the first that changed down to those that changed
// widely differ only within a small box, the strips left out (a thumb that
// moved beside the clock). Left out, the move is looked for
// once more; the region stays left out when one is found.
MoveMatch ScrollStitcher::MoveBesideAChangeAtTheTop(MoveSearch* search) {
    PixelBox box;
    const int end = SmallChangeEnd(lastFrame_, frame_, search->fixedTop, frame_.height, 0, maxOverlayRows_,
                                   frame_.width / 4, &box, StripsOrNull());
    if (end >= frame_.height || box.IsEmpty()) return MoveMatch();
    AddChangingRegion(box, frame_.width, frame_.height);
    MoveMatch match;
    if (DescribeChange(search)) match = FindContentMove(lastGrey_, frameGrey_, *search);
    if (!match.found) {
        changing_.pop_back();
        MarkOverlayBands(changing_, frame_.height, &changingBands_);
    }
    return match;
}

// The number of leading rows in which the new frame equals the last one
// (within a small tolerance), or -1 when the two frames do not differ.
int ScrollStitcher::FindFixedHeader(const StitchFrame& frame) const {
    if (frame.width != lastFrame_.width || frame.height != lastFrame_.height) return 0;
    for (int row = 0; row < frame.height; ++row) {
        if (!PixelRowsAgreeBeside(frame.Row(row), lastFrame_.Row(row), frame.width, strips_, ChangingBandsAt(row))) {
            return row;
        }
    }
    return -1;
}

// Trailing rows below `top` that stayed in place (a footer, a status bar).
int ScrollStitcher::CountFixedFooterRows(int top) const {
    int rows = 0;
    for (int row = frame_.height - 1; row >= top; --row, ++rows) {
        if (!PixelRowsAgreeBeside(frame_.Row(row), lastFrame_.Row(row), frame_.width, strips_, ChangingBandsAt(row))) break;
    }
    return rows;
}

// The move of the content, checked over the whole overlap of the two
// frames: `plain`, found comparing all but the strips, or the one found
// once more without fixed overlays where `plain` leaves room for one (when
// that finds one).
MoveMatch ScrollStitcher::FindMoveBesideOverlays(const MoveSearch& search, const MoveMatch& plain) {
    // A floating button stays in place while the page moves beneath it, so
    // no move explains it: compare once more without it. A move that
    // explains every pixel of an overlap of half the moving rows or more
    // leaves no room for one: in the last frame's part of the overlap or in
    // the new frame's, it would disagree.
    const bool explainsAll = plain.found && plain.mismatches == 0 &&
                             plain.overlapRows * 2 >= search.fixedBottom - search.fixedTop;
    if (explainsAll || !FindFixedOverlays(lastGrey_, frameGrey_, search.fixedTop, search.fixedBottom,
                                          maxOverlayRows_, overlayMarginRows_, &overlays_, search.strips)) {
        return plain;
    }
    // Page content that lines up in place (alike rows) may pass for a second
    // overlay and, left out, let many moves agree: each region found is
    // also tried alone, and where more are found than a page has buttons,
    // only alone.
    const std::vector<FixedOverlay> found = overlays_;
    MoveMatch beside = found.size() <= kMostFixedOverlays ? MoveBesideOverlays(search) : MoveMatch();
    for (size_t i = 0; !beside.found && found.size() > 1 && i < found.size(); ++i) {
        overlays_.assign(1, found[i]);
        beside = MoveBesideOverlays(search);
    }
    return beside.found ? beside : plain;
}

// Rows alike that line up in place all round a floating button hide it
// among the cells that stay: the move rows shown once line up shows it.
MoveMatch ScrollStitcher::MoveBesideAnOverlayALinedMoveShows(const MoveSearch& search, const MoveMatch& plain) {
    if (!FindOverlayUnderALinedMove(lastGrey_, frameGrey_, search, maxOverlayRows_, overlayMarginRows_, &overlays_)) {
        return plain;
    }
    const MoveMatch beside = MoveBesideOverlays(search);
    return beside.found ? beside : plain;
}

// Rows at the bottom that moved with the page and stay in place now, taken
// for a footer, may be a floating button over rows alike that line up in
// place (or over a blank gap): the same move beside it, down to the rows
// that moved, keeps them content. `search` then reaches down to them.
MoveMatch ScrollStitcher::MoveBesideAnOverlayBelow(MoveSearch* search, const MoveMatch& plain) {
    MoveSearch below = *search;
    below.fixedBottom = std::max(search->fixedBottom, movingRows_.end);
    MoveMatch beside = FindMoveBesideOverlays(below, MoveMatch());
    if (!beside.found) beside = MoveBesideAnOverlayALinedMoveShows(below, beside);
    if (!beside.found || beside.move != plain.move || beside.content.end <= plain.content.end) return plain;
    *search = below;
    return beside;
}

// The move found with overlays_ left out of the comparison. Left out, page
// content that passes for an overlay could hide all that tells a false move
// from the true one (the labels of alike rows): regions that hide more than
// stays in place are compared again, and the move looked for once more.
MoveMatch ScrollStitcher::MoveBesideOverlays(const MoveSearch& search) {
    MoveSearch withOverlays = search;
    withOverlays.overlayBands = &overlayBands_;
    while (!overlays_.empty()) {
        MarkOverlayBands(overlays_, frame_.height, &overlayBands_);
        for (size_t row = 0; row < changingBands_.size(); ++row) overlayBands_[row] |= changingBands_[row];
        const MoveMatch beside = FindContentMove(lastGrey_, frameGrey_, withOverlays);
        if (!beside.found) break;
        const auto hidingTooMuch = std::remove_if(overlays_.begin(), overlays_.end(), [&](const FixedOverlay& overlay) {
            return !OverlayHidesOnlyWhatStays(lastGrey_, frameGrey_, overlay, beside.move, search.strips);
        });
        if (hidingTooMuch == overlays_.end()) return beside;
        overlays_.erase(hidingTooMuch, overlays_.end());
    }
    return MoveMatch();
}

// When no move explains the new frame, strips that change on their own
// may be what keeps it from matching: new ones replace those kept.
bool ScrollStitcher::FindNewStrips(const MoveSearch& search) {
    ColumnStrips strips;
    if (!FindChangingStrips(lastGrey_, frameGrey_, search, maxStripColumns_, &strips)) return false;
    strips_ = std::move(strips);
    placed_.Rebuild(image_.data(), imageWidth_, imageHeight_, &strips_);
    HashRows(lastGrey_, &strips_, &lastRows_);
    HashRows(frameGrey_, &strips_, &frameRows_);
    return true;
}

// The first row of the new frame that shows content under the move. Rows
// that stayed in place above search.fixedTop are content as far as the move
// explains them (the frames show them again `move` rows away, pixel for
// pixel: content rows are written into the image); the first row the move
// contradicts is fixed, and so is everything above it. `checked` turns false
// when the move brought the rows above in from beyond the last frame.
int ScrollStitcher::FindContentTop(const MoveSearch& search, const MoveMatch& match, bool* checked) const {
    const RowsMatch identicalRows = [this](int frameRow, int lastRow) {
        return PixelRowsEqual(frame_.Row(frameRow), lastFrame_.Row(lastRow), frame_.width, strips_);
    };
    RowSpan content = {search.fixedTop, match.content.end};
    *checked = true;
    for (; content.first > search.top; --content.first) {
        const RowUnderMove relation = ExplainFixedRow(identicalRows, content, content.first - 1, match.move);
        // Rows the search found to hold content under the move, that this
        // check cannot reach, stay content (rows alike in place over a move
        // that only the window's position tells).
        if (relation == RowUnderMove::kUnchecked && content.first > match.content.first) continue;
        if (relation != RowUnderMove::kExplained) {
            *checked = relation != RowUnderMove::kUnchecked;
            break;
        }
    }
    return content.first;
}

// Rows an earlier proven move showed moving are page content. A move that
// needs them to stay in place (a header or footer out of nowhere) lines up
// alike rows a jump brought in place, unless they are flat (rows of a gap
// that passed for content).
bool ScrollStitcher::KeepsTheRowsThatMoved(RowSpan content) const {
    for (int row = movingRows_.first; row < movingRows_.end; ++row) {
        if ((row < content.first || row >= content.end) && !frameRows_.PartFlat(row, 0)) return false;
    }
    return true;
}

StitchResult ScrollStitcher::NoChangeResult() {
    // Back where the image ends after a step no move reached: the rows it
    // scrolled through are not in the image.
    if (unprovenStep_) return ToldMiss(unprovenCause_);
    ++sameFrameCount_;
    retryCount_ = 0;
    if (sameFrameCount_ > kUnchangedFramesAtEnd) {
        return Result(directionHint_ < 0 ? StitchResult::kTopReached : StitchResult::kBottomReached);
    }
    return Result(StitchResult::kNothingNew);
}

// A frame no move is proven for: retry twice, then tell the miss. Nothing is
// added, and the next step is compared with the last frame placed.
StitchResult ScrollStitcher::MissResult(int cause) {
    sameFrameCount_ = 0;
    if (retryCount_ < kRetriesBeforeMiss) {
        ++retryCount_;
        unprovenCause_ = cause;
        return Result(StitchResult::kRetry);
    }
    return ToldMiss(cause);
}

StitchResult ScrollStitcher::ToldMiss(int cause) {
    sameFrameCount_ = 0;
    retryCount_ = 0;
    unprovenStep_ = false;
    return Result(StitchResult::kMissed, 0, cause);
}

// A frame that no longer has the image's shape (its width, or a header
// taller than the image) cannot be written into the image's rows.
bool ScrollStitcher::FitsImageRows() const {
    return frame_.width == imageWidth_ && headerRows_ <= imageHeight_;
}

bool ScrollStitcher::FitsLimits(int rows, int width) const {
    return rows <= kMaxRows && static_cast<long long>(rows) * width * 4 <= kMaxBytes;
}

// The new frame's rows below the header go to image rows first .. end - 1,
// but for its first `keptRows`: rows under the header that stayed in place
// without following the move (more of the header) cover the page there, so
// the image keeps the rows it has.
StitchResult ScrollStitcher::AppendRowsBelow(int first, int end, int keptRows) {
    if (first < 0 || !FitsImageRows()) return Result(StitchResult::kNothingNew);
    if (!FitsLimits(end, frame_.width)) return Result(StitchResult::kTooLarge);
    const int oldHeight = imageHeight_;
    if (end > imageHeight_) {
        // Rows up to the image's end are overwritten, the rest appended.
        const size_t rowBytes = RowBytes(frame_.width);
        const int copyFirst = std::max(first, std::min(first + keptRows, oldHeight));
        image_.resize(std::max(image_.size(), static_cast<size_t>(copyFirst) * rowBytes));
        const uint8_t* source = frame_.Row(headerRows_ + copyFirst - first);
        const size_t overwritten = image_.size() - static_cast<size_t>(copyFirst) * rowBytes;
        std::memcpy(image_.data() + static_cast<size_t>(copyFirst) * rowBytes, source, overwritten);
        image_.insert(image_.end(), source + overwritten, source + static_cast<size_t>(end - copyFirst) * rowBytes);
        imageHeight_ = end;
        placed_.Replace(copyFirst, end, frameRows_.Parts(headerRows_ + copyFirst - first));
        MarkChanged(copyFirst, end);
    }
    position_ = first - headerRows_;
    AcceptFrame();
    const int added = end - oldHeight;
    return added > 0 ? Result(StitchResult::kRowsAdded, added) : Result(StitchResult::kNothingNew);
}

void ScrollStitcher::MarkChanged(int first, int end) {
    if (changes_.end <= changes_.first) {
        changes_.first = first;
        changes_.end = end;
        return;
    }
    changes_.first = std::min(changes_.first, first);
    changes_.end = std::max(changes_.end, end);
}

// Rows inserted at the image's top (below its header): what changed before
// moves down with the rest.
void ScrollStitcher::InsertedAbove(int rows) {
    if (changes_.end > changes_.first) {
        changes_.first += rows;
        changes_.end += rows;
    }
    changes_.insertedAbove += rows;
    MarkChanged(0, headerRows_ + rows);
}

ImageChanges ScrollStitcher::TakeChanges() {
    const ImageChanges changes = changes_;
    changes_ = ImageChanges();
    return changes;
}

// Every step writes the rows it places at once: nothing is left to settle.
StitchResult ScrollStitcher::Finish() {
    return Result(active_ ? StitchResult::kNothingNew : StitchResult::kNotStarted);
}

StitchResult ScrollStitcher::MoveUp(int rows) {
    const int position = position_ - rows;
    if (position < 0) return AppendRowsAbove(-position);
    position_ = position;
    AcceptFrame();
    return Result(StitchResult::kNothingNew);
}

// Inserts the new frame's first rows below the header; the image's header
// rows stay at the top.
StitchResult ScrollStitcher::AppendRowsAbove(int rows) {
    if (rows <= 0 || rows > frame_.height - headerRows_ || !FitsImageRows()) return Result(StitchResult::kNothingNew);
    if (!FitsLimits(imageHeight_ + rows, frame_.width)) return Result(StitchResult::kTooLarge);
    const size_t rowBytes = RowBytes(frame_.width);
    const size_t headerBytes = static_cast<size_t>(headerRows_) * rowBytes;
    const size_t insertedBytes = static_cast<size_t>(rows) * rowBytes;
    const size_t movedBytes = image_.size() - headerBytes;
    image_.resize(image_.size() + insertedBytes);
    std::memmove(image_.data() + headerBytes + insertedBytes, image_.data() + headerBytes, movedBytes);
    std::memcpy(image_.data() + headerBytes, frame_.Row(headerRows_), insertedBytes);
    placed_.Insert(headerRows_, rows, frameRows_.Parts(headerRows_));
    InsertedAbove(rows);
    imageHeight_ += rows;
    position_ = 0;
    AcceptFrame();
    return Result(StitchResult::kRowsAdded, rows);
}

// The grey rows of the new frame and their hashes.
void ScrollStitcher::TakeGreyFrame() {
    ToGreyFrame(frame_, &frameGrey_);
    HashRows(frameGrey_, StripsOrNull(), &frameRows_);
}

// The new frame and its grey rows become the ones the next step compares with.
void ScrollStitcher::AcceptFrame() {
    notchesKnown_ = true;
    notchesDown_ = notchesUp_ = 0;
    placedHasPosition_ = evidence_.hasPosition;
    placedPosition_ = evidence_.position;
    std::swap(lastFrame_, frame_);
    std::swap(lastGrey_, frameGrey_);
    std::swap(lastRows_, frameRows_);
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

// Whether pixel columns first .. end - 1 show the same in the first grab
// and the last.
bool ScrollStitcher::ColumnsStayedInPlace(int first, int end) const {
    for (int row = 0; row < lastFrame_.height; ++row) {
        const size_t offset = static_cast<size_t>(first) * 4;
        if (!BytesAgree(firstFrame_.Row(row) + offset, lastFrame_.Row(row) + offset,
                        static_cast<size_t>(end - first) * 4)) {
            return false;
        }
    }
    return true;
}

// The image's pixel columns the result shows: all but a strip at a side and
// what lies beyond it. A strip's grey columns span.first and span.end - 1
// agreed under every move (the strip was widened by them), so its pixels
// lie between those two.
ColumnSpan ScrollStitcher::ResultColumns() const {
    ColumnSpan shown = {0, imageWidth_};
    const bool comparable = firstFrame_.width == imageWidth_ && lastFrame_.width == imageWidth_ &&
                            firstFrame_.height == lastFrame_.height;
    if (!comparable) return shown;
    for (const ColumnSpan& span : strips_.spans) {
        const int stripFirst = span.first == 0 ? 0 : 2 * span.first + 1;
        const int stripEnd = std::min(imageWidth_, 2 * span.end - 1);
        if (ColumnsStayedInPlace(std::min(imageWidth_, 2 * span.end), imageWidth_)) {
            shown.end = std::min(shown.end, stripFirst);
        } else if (ColumnsStayedInPlace(0, 2 * span.first)) {
            shown.first = std::max(shown.first, stripEnd);
        }
    }
    return shown.end > shown.first ? shown : ColumnSpan{0, imageWidth_};
}

HBITMAP ScrollStitcher::GetResultBitmap() const {
    if (imageWidth_ <= 0 || imageHeight_ <= 0) return nullptr;
    const ColumnSpan columns = ResultColumns();
    const int width = columns.end - columns.first;
    uint8_t* target = nullptr;
    HBITMAP bitmap = CreateTopDownDib(width, imageHeight_, &target);
    if (!bitmap) return nullptr;
    const size_t rowBytes = RowBytes(width);
    for (int row = 0; row < imageHeight_; ++row) {
        const uint8_t* source = image_.data() + (static_cast<size_t>(row) * imageWidth_ + columns.first) * 4;
        uint8_t* pixel = target + row * rowBytes;
        std::memcpy(pixel, source, rowBytes);
        for (size_t alpha = 3; alpha < rowBytes; alpha += 4) pixel[alpha] = 255;
    }
    GdiFlush();
    return bitmap;
}
