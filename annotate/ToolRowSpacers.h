#pragma once
// Which spacers of the tool box's button row are shown, so that exactly
// one spacer lies between two shown buttons whatever is hidden.
#include <vector>

struct ToolRowItem {
    bool isSpacer = false;
    bool isVisible = false;  // ignored for spacers
    // Pin, edit, save, exit and finish: the buttons of scrolling-capture
    // mode, next to which its spacers go.
    bool isLongCaptureButton = false;
};

// One entry per item: whether a spacer is shown (false for other items).
std::vector<bool> ArrangeToolRowSpacers(const std::vector<ToolRowItem>& row, bool longCaptureMode);
