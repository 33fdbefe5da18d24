#pragma once
// The page numbers a pager's buttons show: N buttons for P pages, of which
// min(N, P) are shown. The first N-1 show a run of consecutive pages that
// slides as the user moves; the last always shows the last page. Moving
// answers the index of the button to select, or -1 for none.
#include <vector>

namespace Wui {

class UIPageStrip {
public:
    // Pages 1 to N-1 and P (at least one page and one button).
    void Reset(int pageCount, int buttonCount);

    int GetPageCount() const { return pageCount_; }
    int GetButtonCount() const { return static_cast<int>(numbers_.size()); }
    // How many buttons are shown: the first ones.
    int GetShownCount() const;
    int GetNumber(int index) const;
    // Shown between the last two shown buttons when pages lie between them.
    bool IsEllipsisShown() const;
    // The first shown button showing the page, else -1.
    int Find(int page) const;

    // From the selected button one page back or on; the run slides when the
    // page is not shown.
    int Previous(int selected);
    int Next(int selected);
    // A button was picked; picking the last page moves the run up to it.
    int Pick(int index);
    // Shows the page (the run starting at it, or ending just before the
    // last page); -1 for a page out of range.
    int GoTo(int page);

private:
    // Every button but the last moves by `delta` pages.
    void Shift(int delta);

    int pageCount_ = 1;
    std::vector<int> numbers_{1};
};

}  // namespace Wui
