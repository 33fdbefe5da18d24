#pragma once
// Whether the screen where one of the overlay's parts lay shows the windows
// below it yet, told from polls of that rectangle after the part was made
// see-through for a grab: the windows below may take a while to repaint
// there, and until they do the screen may still hold the part.
//
// The model: each pixel the part covered shows either the colour the part
// painted there (the screen still holds the part) or the windows below. A
// pixel tells which only where the part's colour differs from what lay
// below it in the frame before (every covered pixel in the first frame). A
// poll still shows the part while more than one in a hundred of the telling
// pixels have the part's colour; coincidences with the windows below only
// make the wait longer. The rectangle is uncovered once two polls in a row
// show nothing of the part: a repaint that comes in pieces shows the part
// between them. The polls need not agree otherwise: what lies below may be
// moving.
#include <cstdint>
#include <utility>
#include <vector>

// Pixels as 0xAARRGGBB, rows top-down, all of one rectangle. `ours`: the
// part as the overlay painted it, premultiplied (alpha 0 where it covers
// nothing); `below`: the frame before there, or empty for none; `polled`:
// the screen there now (alpha ignored).
bool StillShowsPart(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& below, const uint32_t* polled);

class PartUncovering {
public:
    PartUncovering(std::vector<uint32_t> ours, std::vector<uint32_t> below)
        : ours_(std::move(ours)), below_(std::move(below)) {}

    // Takes one more poll; true once the rectangle is uncovered.
    bool Poll(const uint32_t* polled);
    bool IsUncovered() const { return cleanPolls_ >= 2; }

private:
    std::vector<uint32_t> ours_;
    std::vector<uint32_t> below_;
    int cleanPolls_ = 0;
};
