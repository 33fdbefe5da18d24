#pragma once
// What stays in place in a scrolling capture's selection. Every pixel of a
// grab either moves with the page or stays where it is on the screen: a
// header, a footer, a window's border, a scroll bar, a floating button, a
// badge, a clock, a caret. The mask holds the second kind, learned from the
// grabs themselves, and is kept up to date as they come:
// - a pixel that agrees with the other grab in place but not under the move
//   taken between them stays;
// - one that agrees under the move but not in place moves with the page;
// - one that agrees neither way changes on its own, and so does a small
//   region that changed between two grabs of one place: both count as
//   staying.
// Where a pixel agrees both ways (a flat colour), nothing is learned.
#include <cstdint>
#include <vector>

#include "app/capture/StitchFrame.h"

class StayMask {
public:
    // `sideColumns`: strips this wide at either side (a scroll bar) stay in
    // every row, and tell nothing of whether a row stays whole.
    void Reset(int width, int height, int sideColumns);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // One byte per pixel of the row, non-zero where the pixel stays.
    const uint8_t* Row(int row) const { return stays_.data() + static_cast<size_t>(row) * width_; }
    const std::vector<uint8_t>& Pixels() const { return stays_; }  // a byte each, row by row
    bool Stays(int row, int column) const { return Row(row)[column] != 0; }
    bool WholeRowStays(int row) const { return staying_[row] == width_; }

    // Learns from a move taken: frame row r shows base row r + move; what
    // it leaves unexplained lies in the boxes (in the frame's rows), those of
    // `framesOwn` what the frame shows at its place (a badge; it may hold
    // more, such as the frame's own in rows that pass for a footer), the
    // others where the base's lines up with the page the frame shows.
    void LearnFromMove(const StitchFrame& base, const StitchFrame& frame, int move,
                       const std::vector<PixelBox>& unexplained, const std::vector<PixelBox>& framesOwn);
    // Regions that changed between two grabs of one place.
    void AddChanges(const std::vector<PixelBox>& boxes);
    // Columns something in which changed on its own (the regions above, and
    // those a move left unexplained).
    void MarkChangedColumns(const std::vector<PixelBox>& boxes);

    // Columns that stay down most of the rows that do not stay whole (a
    // scroll bar, a window's border): row keys leave them out.
    std::vector<uint8_t> StripColumns() const;
    // The columns at the left or right edge that are no part of the page: a
    // strip that changed on its own no wider than `maxStrip` (a scroll bar
    // and its thumb), and any beyond it in which nothing ever moved with the
    // page (the window's border, the desktop). `first` .. `end` - 1 are
    // those left.
    void PageColumns(int maxStrip, int* first, int* end) const;

private:
    void Set(int row, int column, bool stays);
    static void TellNothingBeside(const std::vector<PixelBox>& unexplained, const std::vector<PixelBox>& framesOwn,
                                  int move, int row, uint8_t* told);
    void Tell(int row, const uint8_t* told, uint16_t* toldRows, uint16_t* movedRows);
    void CompareRow(const StitchFrame& base, const StitchFrame& frame, int move, int row, uint8_t* compared) const;
    void TellRow(int row, int move, const uint8_t* above, uint8_t* shown) const;
    bool SettleGroundBeside(const StitchFrame& base, const StitchFrame& frame, uint32_t ground, int row, int linedUp,
                            uint8_t* told, uint8_t* toldLinedUp) const;
    int StripEdge(int edge, int inward, int maxStrip) const;
    bool IsPageColumn(int column) const;

    int width_ = 0;
    int sideColumns_ = 0;
    int height_ = 0;
    std::vector<uint8_t> stays_;
    std::vector<int> staying_;        // per row: how many of its pixels stay
    std::vector<uint8_t> changed_;    // per column: something in it changed on its own
    std::vector<int> movedRows_;      // per column: rows in which it moved with the page
    std::vector<int> toldRows_;       // per column: rows in which a move told whether it moved or stayed
    std::vector<uint8_t> told_;  // what the last move told of each pixel, kept for its buffer
    std::vector<uint8_t> stillBefore_;  // per row: a header's or footer's at the last move; empty before one
};
