#pragma once
// The tall image a scrolling capture builds from its grabs, each placed at
// the image row where its first row belongs. Rows the image did not reach
// yet take the grab's pixels as they are; in rows it holds, a pixel two
// grabs showed alike is the page's for good, and until then the newest
// grab's stands. What stays in place on the screen lies at another image
// row in each grab, so the page shown around it wins; only rows that stay
// whole (a header, a footer) are never written over rows the image holds.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "app/capture/StayMask.h"
#include "app/capture/StitchFrame.h"
#include "app/capture/StitchPreview.h"

class StitchImage {
public:
    static constexpr int kMaxRows = 36000;
    static constexpr long long kMaxBytes = 0x14000000;

    // Rows a placement added above the image's first row and below its last.
    struct Added {
        int above = 0;
        int below = 0;
    };

    void Start(const StitchFrame& frame);
    void Clear();
    void Release();  // Clear and free the buffers

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

    // Places `frame` with its row 0 at image row `top` (< 0: above the
    // image's first row). False, and nothing written, where the image would
    // grow past its limits.
    // What of a grab stays in place: whole rows (a header, a footer) and
    // single pixels (a floating button, a badge), one byte each.
    struct Held {
        std::vector<uint8_t> rows;
        std::vector<uint8_t> pixels;
    };
    // What the frame holds in place never covers rows the image holds.
    bool Place(const StitchFrame& frame, const Held& held, int top, Added* added);
    // Takes the last placement out again: the rows it added, and what it
    // wrote over rows the image held. Returns the rows it had added.
    Added TakeBackLast();
    // What changed since the last call (or Start).
    ImageChanges TakeChanges();
    // A new 32-bit top-down DIB section of the image's columns first .. end -
    // 1, opaque, owned by the caller; null while the image is empty.
    HBITMAP Bitmap(int firstColumn, int endColumn) const;

private:
    bool Fits(int rows) const;
    void InsertAbove(int rows);
    void ForgetLast();
    void KeepPixelsForTakeBack(int imageRow);
    void KeepSureForTakeBack(int imageRow);
    void CopyRow(const StitchFrame& frame, int row, int imageRow);
    void WriteSeenAgain(const StitchFrame& frame, const uint8_t* held, int row, int imageRow);
    void MarkChanged(int first, int end);
    size_t SureBytes() const { return (static_cast<size_t>(width_) + 7) / 8; }
    uint8_t* SureRow(int row) { return sure_.data() + static_cast<size_t>(row) * SureBytes(); }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> sure_;  // a bit per pixel: two grabs showed it alike
    // What the last placement added, and the rows it wrote over as they
    // were: their pixels where it wrote them, their bits where it set them.
    struct LastPlaced {
        Added added;
        std::vector<int> pixelRows;
        std::vector<uint8_t> pixels;
        std::vector<int> sureRows;
        std::vector<uint8_t> sure;
    };
    LastPlaced last_;
    ImageChanges changes_;
};
