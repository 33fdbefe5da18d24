/*
 * Turns clicks into an ordered set of selected rows, where a Shift click leaves the anchor in
 * place so that successive ranges start from the same row.
 */
#include "editor/HistorySelection.h"

#include <algorithm>

void HistorySelection::Click(int row, bool ctrl, bool shift) {
    if (ctrl) {
        // erase returns 0 for an unselected row, which is then inserted.
        if (!rows.erase(row)) rows.insert(row);
        anchor = row;
    } else if (shift && anchor >= 0) {
        rows.clear();
        for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r) rows.insert(r);
    } else {
        rows = {row};
        anchor = row;
    }
    current = row;
}

void HistorySelection::SelectOnly(int row) {
    rows.clear();
    if (row < 0) return;
    rows.insert(row);
    current = row;
    anchor = row;
}

void HistorySelection::SelectAll(int count) {
    for (int row = 0; row < count; ++row) rows.insert(row);
}

void HistorySelection::Reset() {
    rows.clear();
    current = -1;
    anchor = -1;
}
