#include "app/capture/ScrollStitcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/shell/ScreenSurface.h"

namespace {

constexpr int kMaxWindow = 100;
constexpr int kHeaderTolerance = 8;
constexpr int kUnchangedFramesAtEnd = 3;  // the next unchanged frame ends the capture
constexpr int kRetriesBeforeRebaseline = 2;

size_t RowBytes(int width) {
    return static_cast<size_t>(width) * 4;
}

StitchResult Result(int type, int rows = 0) {
    StitchResult result;
    result.type = type;
    result.rows = rows;
    result.delay = type == StitchResult::kRetry ? ScrollStitcher::kRetryDelay : 0;
    return result;
}

}  // namespace

bool ScrollStitcher::Start(const RECT& rectangle) {
    Reset();
    if (rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top) return false;
    rectangle_ = rectangle;
    if (!GrabFrame(&frame_)) {
        rectangle_ = {};
        return false;
    }
    image_.reserve(frame_.pixels.size() * 4);
    image_.assign(frame_.pixels.begin(), frame_.pixels.end());
    imageWidth_ = frame_.width;
    imageHeight_ = frame_.height;
    std::swap(lastFrame_, frame_);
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
}

void ScrollStitcher::ClearState() {
    headerRows_ = -1;
    headerNeeded_ = true;
    atBottom_ = false;
    position_ = 0;
    directionHint_ = 0;
    sameFrameCount_ = 0;
    retryCount_ = 0;
}

void ScrollStitcher::Release() {
    Reset();
    std::vector<uint8_t>().swap(image_);
    std::vector<uint8_t>().swap(lastFrame_.pixels);
    std::vector<uint8_t>().swap(frame_.pixels);
    std::vector<uint8_t>().swap(lastGrey_);
    std::vector<uint8_t>().swap(frameGrey_);
}

StitchResult ScrollStitcher::Step(int direction) {
    if (!active_) return Result(StitchResult::kNotStarted);
    if (direction != 0) directionHint_ = direction;
    if (!GrabFrame(&frame_)) return Result(StitchResult::kNotStarted);

    // A resized window: the new size becomes the baseline after a wait.
    if (frame_.width != lastFrame_.width || frame_.height != lastFrame_.height) {
        AcceptFrame();
        headerNeeded_ = true;
        return Result(StitchResult::kRetry);
    }
    if (headerNeeded_) {
        headerRows_ = FindFixedHeader(frame_);
        if (headerRows_ < 0) return NoChangeResult();
        headerNeeded_ = false;
    }
    int move = 0;
    if (!FindMove(frame_, &move)) return Result(StitchResult::kNothingNew);
    if (move == 0) {
        if (frame_.pixels == lastFrame_.pixels) return NoChangeResult();
        return MissResult();
    }
    sameFrameCount_ = 0;
    retryCount_ = 0;
    if (move < 0) return MoveUp(-move);
    const int first = atBottom_ ? imageHeight_ : position_ + headerRows_ + move;
    return AppendRowsBelow(first, first + frame_.height - headerRows_);
}

// The number of leading rows in which the new frame equals the last one
// (within a small tolerance), or -1 when the two frames do not differ.
int ScrollStitcher::FindFixedHeader(const StitchFrame& frame) const {
    if (frame.width != lastFrame_.width || frame.height != lastFrame_.height) return 0;
    const size_t rowBytes = RowBytes(frame.width);
    for (int row = 0; row < frame.height; ++row) {
        const uint8_t* a = frame.Row(row);
        const uint8_t* b = lastFrame_.Row(row);
        for (size_t i = 0; i < rowBytes; ++i) {
            if (std::abs(a[i] - b[i]) > kHeaderTolerance) return row;
        }
    }
    return -1;
}

// False when there is nothing to compare below the header; otherwise `move`
// is the rows the content moved up (> 0), down (< 0) or 0 for no match.
bool ScrollStitcher::FindMove(const StitchFrame& frame, int* move) {
    const int rows = frame.height - headerRows_;
    const int window = std::min(rows, kMaxWindow);
    if (window <= 0) return false;
    const int width = frame.width;
    ToGreyRows(lastFrame_, headerRows_, rows, &lastGrey_);
    ToGreyRows(frame, headerRows_, rows, &frameGrey_);
    const uint8_t* last = lastGrey_.data();
    const uint8_t* current = frameGrey_.data();

    // Pass 1: the new frame's top rows found anywhere in the last frame, and
    // the reverse; the expected direction is tried first.
    if (rows > window) {
        const int order = directionHint_ >= 0 ? 1 : -1;
        for (const int sign : {order, -order}) {
            const RowMatch match = sign > 0 ? FindBestOffset(last, rows, current, window, width)
                                            : FindBestOffset(current, rows, last, window, width);
            if (IsBlockMatch(match)) {
                *move = sign * match.offset;
                return true;
            }
        }
    }

    // Pass 2: small shifts within the bottom window.
    const size_t windowStart = static_cast<size_t>(rows - window) * width;
    const RowMatch down = FindOffsetFromBottom(last + windowStart, current + windowStart, width, window);
    const RowMatch up = FindOffsetFromTop(last + windowStart, current + windowStart, width, window);
    if (down.offset > 0 && up.offset > 0) {
        const bool preferDown = directionHint_ > 0 || (directionHint_ == 0 && up.score >= down.score);
        *move = preferDown ? down.offset : -up.offset;
    } else if (down.offset > 0) {
        *move = down.offset;
    } else {
        *move = -up.offset;
    }
    return true;
}

StitchResult ScrollStitcher::NoChangeResult() {
    ++sameFrameCount_;
    retryCount_ = 0;
    if (sameFrameCount_ > kUnchangedFramesAtEnd) {
        return Result(directionHint_ < 0 ? StitchResult::kTopReached : StitchResult::kBottomReached);
    }
    return Result(StitchResult::kNothingNew);
}

// Content that cannot be matched: retry twice, then continue below the image
// so that nothing seen is lost.
StitchResult ScrollStitcher::MissResult() {
    if (retryCount_ < kRetriesBeforeRebaseline) {
        ++retryCount_;
        return Result(StitchResult::kRetry);
    }
    headerNeeded_ = true;
    atBottom_ = true;
    sameFrameCount_ = 0;
    retryCount_ = 0;
    position_ = imageHeight_ - headerRows_;
    headerRows_ = -1;
    AcceptFrame();
    return Result(StitchResult::kRebaselined);
}

// A frame that no longer has the image's shape (its width, or a header
// taller than the image) cannot be written into the image's rows.
bool ScrollStitcher::FitsImageRows() const {
    return frame_.width == imageWidth_ && headerRows_ <= imageHeight_;
}

bool ScrollStitcher::FitsLimits(int rows, int width) const {
    return rows <= kMaxRows && static_cast<long long>(rows) * width * 4 <= kMaxBytes;
}

// The new frame's rows below the header go to image rows first .. end - 1.
StitchResult ScrollStitcher::AppendRowsBelow(int first, int end) {
    if (first < 0 || !FitsImageRows()) return Result(StitchResult::kNothingNew);
    if (!FitsLimits(end, frame_.width)) return Result(StitchResult::kTooLarge);
    const int oldHeight = imageHeight_;
    if (end > imageHeight_) {
        const size_t rowBytes = RowBytes(frame_.width);
        image_.resize(static_cast<size_t>(end) * rowBytes);
        std::memcpy(image_.data() + static_cast<size_t>(first) * rowBytes, frame_.Row(headerRows_),
                    static_cast<size_t>(end - first) * rowBytes);
        imageHeight_ = end;
    }
    position_ = first - headerRows_;
    atBottom_ = false;
    AcceptFrame();
    const int added = end - oldHeight;
    return added > 0 ? Result(StitchResult::kRowsAdded, added) : Result(StitchResult::kNothingNew);
}

StitchResult ScrollStitcher::MoveUp(int rows) {
    const int position = position_ - rows;
    if (position < 0) return AppendRowsAbove(-position);
    position_ = position;
    atBottom_ = false;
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
    imageHeight_ += rows;
    position_ = 0;
    atBottom_ = false;
    AcceptFrame();
    return Result(StitchResult::kRowsAdded, rows);
}

void ScrollStitcher::AcceptFrame() {
    std::swap(lastFrame_, frame_);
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
    if (imageWidth_ <= 0 || imageHeight_ <= 0) return nullptr;
    uint8_t* target = nullptr;
    HBITMAP bitmap = CreateTopDownDib(imageWidth_, imageHeight_, &target);
    if (!bitmap) return nullptr;
    std::memcpy(target, image_.data(), image_.size());
    for (size_t alpha = 3; alpha < image_.size(); alpha += 4) target[alpha] = 255;
    GdiFlush();
    return bitmap;
}
