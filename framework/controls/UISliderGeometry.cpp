/*
 * Converts between a value range and pixels: how far a bar is filled, where the thumb sits, and
 * which value a mouse position stands for. It keeps no state, so each result depends on the
 * arguments alone. The two fill functions pass the range through NormalizedRange first, while
 * SliderThumbRect and SliderValueAt work on the range as given. These two mirror each other: both
 * take the control's length less the thumb's as the distance the thumb can travel.
 */
#include "framework/controls/UISliderGeometry.h"

#include <algorithm>

namespace Wui {

int RangeLength(const UIRangeValue& range) {
    return range.maximum > range.minimum ? range.maximum - range.minimum : 1;
}

UIRangeValue NormalizedRange(const UIRangeValue& range) {
    UIRangeValue normal = range;
    // Raising the maximum has to come before the clamp, because std::clamp needs ordered bounds. A
    // range of 5 to 5 becomes 5 to 6.
    if (normal.maximum <= normal.minimum) normal.maximum = normal.minimum + 1;
    normal.value = std::clamp(normal.value, normal.minimum, normal.maximum);
    return normal;
}

RECT ProgressFillRect(SIZE size, const UIRangeValue& range, bool horizontal) {
    const UIRangeValue r = NormalizedRange(range);
    const float length = static_cast<float>(r.maximum - r.minimum);
    if (horizontal) {
        const int right = static_cast<int>(static_cast<float>(size.cx * (r.value - r.minimum)) / length);
        return RECT{0, 0, right, size.cy};
    }
    // The vertical bar fills upwards, so the unfilled share is measured from the top. With a
    // height of 200 and value 25 in 0 to 100, top is 150.
    const int top = static_cast<int>(static_cast<float>(size.cy * (r.maximum - r.value)) / length);
    return RECT{0, top, size.cx, size.cy};
}

RECT SliderFillRect(SIZE size, const UIRangeValue& range, bool horizontal, int thumbExtent) {
    const UIRangeValue r = NormalizedRange(range);
    const float share = static_cast<float>(r.value - r.minimum) / static_cast<float>(r.maximum - r.minimum);
    const int length = horizontal ? size.cx : size.cy;
    const float thumb = static_cast<float>(std::clamp(thumbExtent, 0, std::max(length, 0)));
    // The fill ends at the thumb's centre, which is half a thumb in at the minimum. Length 200,
    // thumb 10 and share 0.25 give 190 * 0.25 + 5 = 52.5, rounded to 53 when horizontal.
    const float middle = (static_cast<float>(length) - thumb) * share + thumb * 0.5f;
    if (horizontal) return RECT{0, 0, static_cast<int>(middle + 0.5f), size.cy};
    return RECT{0, static_cast<int>(static_cast<float>(size.cy) - middle + 0.5f), size.cx, size.cy};
}

RECT SliderThumbRect(const RECT& control, SIZE thumb, const UIRangeValue& range, bool horizontal) {
    const int length = RangeLength(range);
    const int offset = range.value - range.minimum;
    if (horizontal) {
        // Multiplying before dividing keeps the fraction: 190 * 25 / 100 is 47, whereas 25 / 100
        // alone would be 0.
        const int left = control.left + (control.right - control.left - thumb.cx) * offset / length;
        const int top = (control.top + control.bottom - thumb.cy) / 2;
        return RECT{left, top, left + thumb.cx, top + thumb.cy};
    }
    const int left = (control.left + control.right - thumb.cx) / 2;
    const int top = control.bottom - (control.bottom - control.top - thumb.cy) * offset / length - thumb.cy;
    return RECT{left, top, left + thumb.cx, top + thumb.cy};
}

int SliderValueAt(const RECT& control, SIZE thumb, const UIRangeValue& range, bool horizontal, POINT point,
                  bool singlePrecision) {
    const int half = horizontal ? thumb.cx / 2 : thumb.cy / 2;
    // Distance from the minimum's end and the length it maps onto; the
    // vertical bar grows upwards.
    int travelled = 0;
    int span = 0;
    if (horizontal) {
        if (point.x >= control.right - half) return range.maximum;
        if (point.x <= control.left + half) return range.minimum;
        travelled = point.x - control.left - half;
        span = control.right - control.left - thumb.cx;
    } else {
        if (point.y >= control.bottom - half) return range.minimum;
        if (point.y <= control.top + half) return range.maximum;
        travelled = control.bottom - point.y - half;
        span = control.bottom - control.top - thumb.cy;
    }
    if (span <= 0) return range.minimum;
    // The plain difference is enough here because the divisor is the span. If both ends are equal
    // it is 0, and the result stays the minimum.
    const int length = range.maximum - range.minimum;
    if (singlePrecision) {
        return range.minimum + static_cast<int>(static_cast<float>(length) * static_cast<float>(travelled) /
                                                static_cast<float>(span));
    }
    // For a control from 0 to 200, a thumb of 10 and a range of 0 to 100, a press at 100 has
    // travelled 95 of 190 and gives 50.
    return range.minimum + length * travelled / span;
}

}  // namespace Wui
