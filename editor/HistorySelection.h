#pragma once
// Which history rows are selected, and the rules a click follows: Ctrl
// toggles a row, Shift selects the range from the anchor, a plain click
// selects the row alone. The current row is the one item commands act on.
#include <set>

struct HistorySelection {
    std::set<int> rows;  // ascending
    int current = -1;
    int anchor = -1;

    // A completed click on a row with the modifiers held at the press.
    void Click(int row, bool ctrl, bool shift);
    // The row alone (none for an invalid row, which leaves the current row).
    void SelectOnly(int row);
    void SelectAll(int count);
    // Nothing selected, no current and no anchor row.
    void Reset();
    bool IsSelected(int row) const { return rows.count(row) != 0; }
};
