/*
 * Averages blocks of image pixels into a smaller copy and redoes only the blocks that a change
 * touched. Update first brings the copy's row count and phase_ in line with the image, then hands
 * one range of image rows to ScaleRows. ScaleRows reads phase_, width_ and height_, so it must run
 * after they are set.
 */
#include "app/capture/StitchPreview.h"

#include <algorithm>
#include <cstring>

// A zero imageWidth_ sends the next Update with a positive width down its rebuild path.
void StitchPreview::Clear() {
    width_ = height_ = imageWidth_ = imageHeight_ = phase_ = 0;
    pixels_.clear();
}

// The copy's row k covers image rows k * factor - phase .. + factor - 1.
void StitchPreview::Update(const std::vector<uint8_t>& image, int width, int height, const ImageChanges& changes) {
    if (changes.rebuilt || width != imageWidth_ || width <= 0 || height <= 0) {
        Clear();
        if (width <= 0 || height <= 0) return;
        imageWidth_ = width;
        width_ = (width + factor_ - 1) / factor_;
    }
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    int first = std::max(0, changes.first), end = std::min(height, changes.end);
    if (changes.insertedAbove > 0) {
        // The copy's first row covered `phase_` rows above the image, now
        // some of the inserted ones; whole rows go in front for the rest.
        const int uncovered = changes.insertedAbove - phase_;
        // With factor 4 and phase 0, six inserted rows need two new rows and leave phase 2. One
        // more inserted row then gives uncovered -1, no new row and phase 1.
        const int newRows = uncovered > 0 ? (uncovered + factor_ - 1) / factor_ : 0;
        phase_ = newRows * factor_ - uncovered;
        pixels_.insert(pixels_.begin(), static_cast<size_t>(newRows) * rowBytes, 0);
        height_ += newRows;
        // The old height moves into the new image's coordinates, so the comparison below sees
        // growth at the bottom alone.
        imageHeight_ += changes.insertedAbove;
        first = 0;
        end = std::max(end, changes.insertedAbove + 1);
    }
    // Rows appended or dropped at the bottom.
    const int oldImageHeight = imageHeight_;
    imageHeight_ = height;
    const int rows = (phase_ + height + factor_ - 1) / factor_;
    pixels_.resize(static_cast<size_t>(rows) * rowBytes);
    height_ = rows;
    // After a rebuild this covers the whole image. Otherwise, with factor 4 and phase 0, growth
    // from 10 to 13 rows redoes copy rows 2 and 3, since row 2 had averaged only image rows 8 and
    // 9.
    if (height > oldImageHeight) {
        first = end > first ? std::min(first, oldImageHeight) : oldImageHeight;
        end = height;
    }
    // The copy's rows that share image rows with the changed ones.
    if (end > first) ScaleRows(image, width, height, first, end);
}

void StitchPreview::ScaleRows(const std::vector<uint8_t>& image, int imageWidth, int imageHeight, int first, int end) {
    const int firstRow = (first + phase_) / factor_;
    const int endRow = std::min(height_, (end + phase_ + factor_ - 1) / factor_);
    std::vector<uint32_t> sums(static_cast<size_t>(width_) * 3);
    std::vector<uint32_t> counts(width_);
    for (int row = firstRow; row < endRow; ++row) {
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(counts.begin(), counts.end(), 0);
        // Edge rows of the copy may reach past the image; clamping skips the absent rows, and
        // counts holds what was really added.
        const int top = std::max(0, row * factor_ - phase_);
        const int bottom = std::min(imageHeight, (row + 1) * factor_ - phase_);
        for (int source = top; source < bottom; ++source) {
            const uint8_t* pixel = image.data() + static_cast<size_t>(source) * imageWidth * 4;
            for (int x = 0; x < imageWidth; ++x, pixel += 4) {
                const int column = x / factor_;
                sums[column * 3] += pixel[0];
                sums[column * 3 + 1] += pixel[1];
                sums[column * 3 + 2] += pixel[2];
                ++counts[column];
            }
        }
        uint8_t* target = pixels_.data() + static_cast<size_t>(row) * width_ * 4;
        for (int column = 0; column < width_; ++column, target += 4) {
            const uint32_t count = std::max<uint32_t>(1, counts[column]);
            for (int channel = 0; channel < 3; ++channel) {
                // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 3, not
                // 2.
                target[channel] = static_cast<uint8_t>((sums[column * 3 + channel] + count / 2) / count);
            }
            target[3] = 255;
        }
    }
}
