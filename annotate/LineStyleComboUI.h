#pragma once
// The palette's line-style drop-down: the closed box and its rows show a
// sample of the line (solid, dashed, dotted) instead of a text.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/controls/UICombo.h"
#include "framework/controls/UIListElements.h"

namespace Wui {
class CPaintManagerUI;
}

struct LineSegment {
    int left = 0;
    int right = 0;
};

// The pieces of a line style across [left, right): one piece for solid
// (0), dashes of 7 with gaps of 5 for dashed (1), of 2 and 3 for dotted
// (2); lengths scaled by `scale` (a length of 1 or more never becomes 0).
std::vector<LineSegment> LineStyleSegments(int left, int right, int style, int scalePercent);

// Draws the sample centred vertically in the rectangle, 2 pixels thick
// (scaled).
void DrawLineStyleSample(HDC dc, Wui::CPaintManagerUI* manager, const RECT& rect, int style, uint32_t argb);

class CLineStyleComboUI : public Wui::CComboUI {
public:
    void PaintText(HDC dc) override;
};

class CLineStyleElementUI : public Wui::CListLabelElementUI {
public:
    explicit CLineStyleElementUI(int style) : style_(style) {}

    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;
    int GetLineStyle() const { return style_; }

private:
    int style_;
};
