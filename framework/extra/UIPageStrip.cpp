/*
 * Works out which page number each pager button shows and which button is selected after a move.
 * Reset lays out the numbers; a move then either answers another index or slides the numbers
 * before the last and keeps the index. The selection is not stored here, so the caller passes it
 * in and keeps the answer.
 */
#include "framework/extra/UIPageStrip.h"

#include <algorithm>

namespace Wui {

void UIPageStrip::Reset(int pageCount, int buttonCount) {
    pageCount_ = std::max(pageCount, 1);
    numbers_.assign(static_cast<size_t>(std::max(buttonCount, 1)), 0);
    for (size_t i = 0; i + 1 < numbers_.size(); ++i) numbers_[i] = static_cast<int>(i) + 1;
    numbers_.back() = pageCount_;
}

int UIPageStrip::GetShownCount() const { return std::min(pageCount_, GetButtonCount()); }

int UIPageStrip::GetNumber(int index) const {
    return index >= 0 && index < GetButtonCount() ? numbers_[static_cast<size_t>(index)] : 0;
}

bool UIPageStrip::IsEllipsisShown() const {
    const int shown = GetShownCount();
    return shown >= 2 && GetNumber(shown - 1) - GetNumber(shown - 2) > 1;
}

int UIPageStrip::Find(int page) const {
    for (int i = 0; i < GetShownCount(); ++i) {
        if (GetNumber(i) == page) return i;
    }
    return -1;
}

void UIPageStrip::Shift(int delta) {
    for (size_t i = 0; i + 1 < numbers_.size(); ++i) numbers_[i] += delta;
}

int UIPageStrip::Previous(int selected) {
    if (GetNumber(0) == 1) return selected > 0 ? selected - 1 : -1;
    if (selected < GetShownCount() - 1) {
        Shift(-1);
        return selected;
    }
    return selected - 1;
}

// With 1 2 3 4 100 and index 3 selected, the run slides to 2 3 4 5 100 and index 3 now shows page
// 5. Without a gap before the last page, the index advances instead.
int UIPageStrip::Next(int selected) {
    const int shown = GetShownCount();
    if (selected >= shown - 1) return -1;
    if (IsEllipsisShown() && selected == shown - 2) {
        Shift(1);
        return selected;
    }
    return selected + 1;
}

int UIPageStrip::Pick(int index) {
    const int last = GetButtonCount() - 1;
    // Only a shown last button shows the last page.
    if (index == last && last > 0 && pageCount_ >= GetButtonCount()) Shift(pageCount_ - GetNumber(last - 1) - 1);
    return index;
}

int UIPageStrip::GoTo(int page) {
    if (page < 1 || page > pageCount_) return -1;
    const int last = GetButtonCount() - 1;
    const int found = Find(page);
    if (found >= 0 && found != last) return found;
    // With 100 pages on 5 buttons, page 50 starts the run at 50 and answers 0; page 98 is held to
    // a run from 96 and answers 2.
    const int first = std::max(std::min(page, pageCount_ - last), 1);
    if (GetNumber(0) != first) Shift(first - GetNumber(0));
    return page - first;
}

}  // namespace Wui
