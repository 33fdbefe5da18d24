/*
 * Walks the row once from left to right and shows a spacer only if no other spacer was shown since
 * the last visible button.
 */
#include "annotate/ToolRowSpacers.h"

#include <cstddef>

std::vector<bool> ArrangeToolRowSpacers(const std::vector<ToolRowItem>& row, bool longCaptureMode) {
    std::vector<bool> shown(row.size(), false);
    bool lastShownWasSpacer = false;
    for (size_t i = 0; i < row.size(); ++i) {
        if (!row[i].isSpacer) {
            // A hidden button leaves the flag alone, so of spacer, hidden button, spacer only the
            // first is shown.
            if (row[i].isVisible) lastShownWasSpacer = false;
            continue;
        }
        bool show = !lastShownWasSpacer;
        if (longCaptureMode) {
            const bool besideButton = (i > 0 && row[i - 1].isLongCaptureButton) ||
                                      (i + 1 < row.size() && row[i + 1].isLongCaptureButton);
            show = show && besideButton;
        }
        shown[i] = show;
        if (show) lastShownWasSpacer = true;
    }
    return shown;
}
