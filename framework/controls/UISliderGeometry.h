#pragma once
// The arithmetic of progress bars and sliders: the filled part, the thumb,
// and the value under the mouse. A range whose maximum does not exceed its
// minimum counts as a range of 1, so nothing divides by zero.
#include <windows.h>

namespace Wui {

struct UIRangeValue {
    int minimum;
    int maximum;
    int value;
};

// maximum - minimum, or 1 when that is 0 or less.
int RangeLength(const UIRangeValue& range);

// The maximum raised above the minimum and the value clamped into the range.
UIRangeValue NormalizedRange(const UIRangeValue& range);

// The filled part of a progress bar of the given size, relative to its
// top-left corner: from the left, or from the bottom when vertical.
RECT ProgressFillRect(SIZE size, const UIRangeValue& range, bool horizontal);

// The filled part of a slider, reaching the middle of its thumb, whose
// extent along the bar is `thumbExtent`.
RECT SliderFillRect(SIZE size, const UIRangeValue& range, bool horizontal, int thumbExtent);

// The thumb in the coordinates of the control's rectangle.
RECT SliderThumbRect(const RECT& control, SIZE thumb, const UIRangeValue& range, bool horizontal);

// The value a press at `point` sets: the minimum or maximum within half a
// thumb of either end, else the proportional value, truncated toward zero
// (computed in single precision when asked).
int SliderValueAt(const RECT& control, SIZE thumb, const UIRangeValue& range, bool horizontal, POINT point,
                  bool singlePrecision);

}  // namespace Wui
