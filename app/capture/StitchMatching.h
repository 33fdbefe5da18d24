#pragma once
// Row matching for the scrolling-capture stitcher: how far did the content
// of one frame move against another? Frames are compared as grey rows, on
// even columns only.
#include <cstddef>
#include <cstdint>
#include <vector>

// 32-bit pixels (blue, green, red, alpha), rows top-down, back to back.
struct StitchFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* Row(int row) const { return pixels.data() + static_cast<size_t>(row) * width * 4; }
};

// Rows first .. first + count - 1 of the frame as one grey byte per pixel.
void ToGreyRows(const StitchFrame& frame, int first, int count, std::vector<uint8_t>* grey);

struct RowMatch {
    int offset = 0;
    double score = 0;
};

// The first offset i in 0 .. rows - window at which the `window` rows of Y
// best match X's rows from i on (mean squared grey difference).
RowMatch FindBestOffset(const uint8_t* x, int rows, const uint8_t* y, int window, int width);
// A block match found real movement.
bool IsBlockMatch(const RowMatch& match);

// Shift searches within one window of rows: FindOffsetFromBottom finds how
// many rows X's content sits lower than Y's, FindOffsetFromTop the reverse.
// The offset is 0 unless the best shift is clearly better than no shift.
RowMatch FindOffsetFromBottom(const uint8_t* x, const uint8_t* y, int width, int window);
RowMatch FindOffsetFromTop(const uint8_t* x, const uint8_t* y, int width, int window);
