#pragma once
// The one test a move between two grabs must pass: every pixel of their
// overlap agrees under it, but for what stays in place. A pixel the mask
// holds is not compared; nor is one that shows the same in both grabs at its
// place, in either of them (a fixed part not learned yet). What is left
// over must lie in a few small boxes: something that changes on its own (a
// badge, a clock, a scroll bar's thumb), which stays in place around what
// changes, mostly in one of the two grabs, unless it lies in a strip at the
// side. A torn grab, or a wrong move, leaves rows differing across the view,
// or boxes of page that moved (digits beside digits).
#include <vector>

#include "app/capture/StayMask.h"
#include "app/capture/StitchFrame.h"

// Whether the box lies within `columns` of either side of a grab `width`
// columns wide.
inline bool InSideStrip(const PixelBox& box, int columns, int width) {
    return box.endColumn <= columns || box.firstColumn >= width - columns;
}

// How large what changes on its own may be.
struct BoxLimits {
    int rows = 0;
    int columns = 0;
    int count = 0;
    int sideColumns = 0;  // in a strip this wide at either side, a box may run the whole height (a scroll bar)
    int width = 0;        // of the grabs

    // Whether the box lies in the strip at either side.
    bool AtSide(const PixelBox& box) const { return InSideStrip(box, sideColumns, width); }
    // The half of that strip by the edge, where a thumb lies (or is laid
    // see-through over the page's edge).
    int EdgeColumns() const { return sideColumns / 2; }
};

// Gathers the pixels that differ into boxes: a run of them in a row joins a
// box it touches, else starts one. Fails once a box or their number grows
// past the limits.
class ChangeBoxes {
public:
    explicit ChangeBoxes(const BoxLimits& limits) : limits_(limits) {}

    bool Add(int row, int first, int end);
    const std::vector<PixelBox>& Boxes() const { return boxes_; }

private:
    bool Fits(const PixelBox& box) const;

    BoxLimits limits_;
    std::vector<PixelBox> boxes_;
};

struct MoveVerdict {
    bool agrees = false;
    std::vector<PixelBox> changes;  // what changed on its own, in the frame's rows
    // What differs under the move in the rows at the overlap's top and bottom
    // that stay in place (a header, a footer, or what lies over sparse page
    // rows that pass for them), in regions of touching pixels.
    std::vector<PixelBox> fixedChanges;
    int changedPixels = 0;
    int stayingPixels = 0;  // that the move does not explain, staying in place
    // Pixels of the overlap the move leaves unexplained.
    int UnexplainedPixels() const { return changedPixels + stayingPixels; }
};

// Whether frame row r showing base row r + `move` explains the overlap
// (move 0: the two grabs show one place). `before`: the grab the base was
// placed against, where known.
MoveVerdict JudgeMove(const StitchFrame& base, const StitchFrame& frame, const StayMask& mask, int move,
                      const BoxLimits& limits, const StitchFrame* before = nullptr);

// Whether two grabs taken one right after the other show one place: what
// differs in them lies in a few small boxes that change on their own (a
// clock ticking between them). Between grabs further apart, the page may
// have moved by rows alike but for a few pixels; a grab taken while the
// window redrew differs across the view.
MoveVerdict JudgeStill(const StitchFrame& first, const StitchFrame& second, const StayMask& mask,
                       const BoxLimits& limits);

// Whose is a box that changed on its own (a badge's digits ticking), as the
// mask tells: 1 the frame's, where it holds much around the box at
// the box's place but not around where the move lines the box up in the
// base; -1 the base's, the other way round; 0 where it tells neither.
int MaskedSideOf(const StayMask& mask, int move, const PixelBox& box);
// Whether the mask holds much (a third) of the pixels around the box moved
// `shift` rows.
bool MaskHoldsMuchAround(const StayMask& mask, const PixelBox& box, int shift);

// Whether what stays in place in a change box is the frame's own (its
// pixels show the same in the base at their place: a badge, a button the
// frame shows there) rather than the base's lined up with it, under which
// the frame shows the page. Counted over the pixels the move leaves
// unexplained, but for those of the page's ground.
bool FrameShowsWhatStays(const StitchFrame& base, const StitchFrame& frame, const StayMask& mask, int move,
                         const PixelBox& box);
