/*
 * Grows one tall pixel buffer out of grabs and can undo the newest of them. Start sets the first
 * grab down; each Place then makes room above or below, writes the grab's rows, and saves what it
 * overwrites in `last_`, which TakeBackLast plays back. A bit per pixel in `sure_` freezes what
 * two grabs showed alike. Beside this, `changes_` collects the altered rows until TakeChanges
 * hands them over. Image rows are counted from the current top, so growth above renumbers every
 * row.
 */
#include "app/capture/StitchImage.h"

#include <algorithm>
#include <cstring>

#include "app/shell/ScreenSurface.h"

void StitchImage::Start(const StitchFrame& frame) {
    width_ = frame.width;
    height_ = frame.height;
    // Room for four grabs of the first one's size, so that early growth needs no reallocation.
    pixels_.reserve(frame.pixels.size() * 4);
    pixels_.assign(frame.pixels.begin(), frame.pixels.end());
    sure_.assign(SureBytes() * height_, 0);
    changes_ = ImageChanges{0, 0, height_};
}

void StitchImage::Clear() {
    width_ = height_ = 0;
    pixels_.clear();
    sure_.clear();
    changes_ = ImageChanges();
    ForgetLast();
}

void StitchImage::Release() {
    Clear();
    // Clearing a vector keeps its capacity; swapping with an empty one gives the memory back.
    std::vector<uint8_t>().swap(pixels_);
    std::vector<uint8_t>().swap(sure_);
    last_ = LastPlaced();
}

bool StitchImage::Fits(int rows) const {
    // Either limit may bind first: at 2560 pixels wide a row takes 10240 bytes, so the bytes run
    // out at 32768 rows; at 1920 wide the 36000 rows do.
    return rows <= kMaxRows && static_cast<long long>(rows) * width_ * 4 <= kMaxBytes;
}

bool StitchImage::Place(const StitchFrame& frame, const Held& held, int top, Added* added) {
    *added = Added();
    // With 1000 rows held and a grab of 600, top 700 gives above 0 and end 1300, so 300 rows are
    // added below; top -50 gives above 50 and end 1050, and the grab then starts at row 0.
    const int above = std::max(0, -top);
    const int end = std::max(height_ + above, top + above + frame.height);
    if (!Fits(end)) return false;
    if (above > 0) InsertAbove(above);
    top += above;
    const int oldEnd = height_;
    if (end > height_) {
        pixels_.resize(static_cast<size_t>(end) * width_ * 4);
        sure_.resize(SureBytes() * end, 0);
        height_ = end;
    }
    // A header or a footer shows once, where the grab that reaches the
    // image's top or its end shows it; elsewhere a grab's fixed rows cover
    // page rows and are not written.
    const bool reachesTop = top == 0, reachesEnd = top + frame.height >= oldEnd;
    // Only now, past the limit check: a refused placement leaves the one before it ready to be
    // taken back.
    ForgetLast();
    for (int row = 0; row < frame.height; ++row) {
        const int imageRow = top + row;
        const bool newRow = imageRow < above || imageRow >= oldEnd;
        if (held.rows[row] == 0) {
            if (newRow) CopyRow(frame, row, imageRow);
            else WriteSeenAgain(frame, held.pixels.data() + static_cast<size_t>(row) * frame.width, row, imageRow);
        } else if (newRow || (2 * row < frame.height ? reachesTop : reachesEnd)) {
            // New rows need no copy, since taking back cuts them off whole.
            if (!newRow) KeepPixelsForTakeBack(imageRow);
            CopyRow(frame, row, imageRow);
        }
    }
    MarkChanged(top, top + frame.height);
    added->above = above;
    added->below = end - oldEnd;
    last_.added = *added;
    return true;
}

void StitchImage::ForgetLast() {
    last_.added = Added();
    last_.pixelRows.clear();
    last_.pixels.clear();
    last_.sureRows.clear();
    last_.sure.clear();
}

// The row number and its bytes go in at the same index of their lists, which is how TakeBackLast
// pairs them.
void StitchImage::KeepPixelsForTakeBack(int imageRow) {
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    const uint8_t* pixels = pixels_.data() + static_cast<size_t>(imageRow) * rowBytes;
    last_.pixelRows.push_back(imageRow);
    last_.pixels.insert(last_.pixels.end(), pixels, pixels + rowBytes);
    KeepSureForTakeBack(imageRow);
}

void StitchImage::KeepSureForTakeBack(int imageRow) {
    last_.sureRows.push_back(imageRow);
    last_.sure.insert(last_.sure.end(), SureRow(imageRow), SureRow(imageRow) + SureBytes());
}

void StitchImage::CopyRow(const StitchFrame& frame, int row, int imageRow) {
    std::memcpy(pixels_.data() + static_cast<size_t>(imageRow) * frame.RowBytes(), frame.Row(row), frame.RowBytes());
    // A fresh copy has been shown by one grab only, so no pixel of it is sure yet.
    std::fill_n(SureRow(imageRow), SureBytes(), 0);
}

// A pixel two grabs showed alike is the page's for good; until then the
// newest grab's stands.
void StitchImage::WriteSeenAgain(const StitchFrame& frame, const uint8_t* held, int row, int imageRow) {
    uint8_t* target = pixels_.data() + static_cast<size_t>(imageRow) * frame.RowBytes();
    const uint8_t* source = frame.Row(row);
    uint8_t* sure = SureRow(imageRow);
    // Most rows are the page's, shown alike before or now.
    if (std::all_of(sure, sure + SureBytes(), [](uint8_t bits) { return bits == 0xFF; })) return;
    // Equal rows need no pixel written, so only their bits are saved and set. Held pixels get no
    // bit, as they may not be the page's.
    if (std::memcmp(target, source, frame.RowBytes()) == 0) {
        KeepSureForTakeBack(imageRow);
        for (int column = 0; column < width_; ++column) {
            // Column 10 is bit 2 of byte 1.
            sure[column / 8] |= static_cast<uint8_t>((held[column] == 0) << (column % 8));
        }
        return;
    }
    KeepPixelsForTakeBack(imageRow);
    for (int column = 0; column < width_; ++column) {
        const uint8_t bit = static_cast<uint8_t>(1 << (column % 8));
        if ((sure[column / 8] & bit) != 0 || held[column] != 0) continue;
        // Compared before the copy below, after which the two would always be the same.
        if (PixelsSame(target + column * 4, source + column * 4)) sure[column / 8] |= bit;
        std::memcpy(target + column * 4, source + column * 4, 4);
    }
}

void StitchImage::InsertAbove(int rows) {
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    pixels_.insert(pixels_.begin(), static_cast<size_t>(rows) * rowBytes, 0);
    sure_.insert(sure_.begin(), static_cast<size_t>(rows) * SureBytes(), 0);
    height_ += rows;
    // A pending range moves down with its rows; an empty one stays empty.
    if (changes_.end > changes_.first) {
        changes_.first += rows;
        changes_.end += rows;
    }
    changes_.insertedAbove += rows;
}

StitchImage::Added StitchImage::TakeBackLast() {
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    // Saved row numbers count the rows added above, so the old content goes back before those rows
    // are erased. A second call in a row finds the record empty and changes nothing.
    for (size_t i = 0; i < last_.pixelRows.size(); ++i) {
        std::memcpy(pixels_.data() + static_cast<size_t>(last_.pixelRows[i]) * rowBytes, &last_.pixels[i * rowBytes],
                    rowBytes);
        MarkChanged(last_.pixelRows[i], last_.pixelRows[i] + 1);
    }
    for (size_t i = 0; i < last_.sureRows.size(); ++i) {
        std::memcpy(SureRow(last_.sureRows[i]), &last_.sure[i * SureBytes()], SureBytes());
    }
    const Added added = last_.added;
    ForgetLast();
    height_ -= added.below;
    pixels_.resize(static_cast<size_t>(height_) * rowBytes);
    sure_.resize(SureBytes() * height_);
    if (added.above > 0) {
        pixels_.erase(pixels_.begin(), pixels_.begin() + static_cast<ptrdiff_t>(added.above * rowBytes));
        sure_.erase(sure_.begin(), sure_.begin() + static_cast<ptrdiff_t>(added.above * SureBytes()));
        height_ -= added.above;
        // The rows moved up, but the pending range is only cut to the new height, not shifted;
        // this flag tells of the move.
        changes_.rebuilt = true;
    }
    changes_.first = std::min(changes_.first, height_);
    changes_.end = std::min(changes_.end, height_);
    return added;
}

void StitchImage::MarkChanged(int first, int end) {
    // One range is kept, gaps included: 10 to 20 joined with 50 to 60 becomes 10 to 60.
    if (changes_.end <= changes_.first) {
        changes_.first = first;
        changes_.end = end;
        return;
    }
    changes_.first = std::min(changes_.first, first);
    changes_.end = std::max(changes_.end, end);
}

ImageChanges StitchImage::TakeChanges() {
    const ImageChanges changes = changes_;
    changes_ = ImageChanges();
    return changes;
}

// The columns must lie within the image's width, which is not checked here. Null also comes back
// when the bitmap cannot be created.
HBITMAP StitchImage::Bitmap(int firstColumn, int endColumn) const {
    if (width_ <= 0 || height_ <= 0 || endColumn <= firstColumn) return nullptr;
    const int width = endColumn - firstColumn;
    uint8_t* target = nullptr;
    HBITMAP bitmap = CreateTopDownDib(width, height_, &target);
    if (!bitmap) return nullptr;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height_; ++row) {
        const uint8_t* source = pixels_.data() + (static_cast<size_t>(row) * width_ + firstColumn) * 4;
        uint8_t* pixel = target + row * rowBytes;
        std::memcpy(pixel, source, rowBytes);
        // The alpha grabbed from the screen is undefined, so every fourth byte is set to opaque.
        for (size_t alpha = 3; alpha < rowBytes; alpha += 4) pixel[alpha] = 255;
    }
    GdiFlush();
    return bitmap;
}
