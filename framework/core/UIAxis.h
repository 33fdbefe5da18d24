#pragma once
// One direction of a layout or a scroll bar: lengths and edges "along" it
// (the direction of stacking or scrolling) and "across" it. Rules written
// once over an axis serve both the vertical and the horizontal case.
#include <windows.h>

namespace Wui {

struct UIAxis {
    bool vertical;

    LONG Along(const SIZE& size) const { return vertical ? size.cy : size.cx; }
    LONG Across(const SIZE& size) const { return vertical ? size.cx : size.cy; }
    LONG Along(const POINT& point) const { return vertical ? point.y : point.x; }

    LONG& Start(RECT& rect) const { return vertical ? rect.top : rect.left; }
    LONG& End(RECT& rect) const { return vertical ? rect.bottom : rect.right; }
    LONG Start(const RECT& rect) const { return vertical ? rect.top : rect.left; }
    LONG End(const RECT& rect) const { return vertical ? rect.bottom : rect.right; }
    LONG CrossStart(const RECT& rect) const { return vertical ? rect.left : rect.top; }
    LONG CrossEnd(const RECT& rect) const { return vertical ? rect.right : rect.bottom; }
    LONG Length(const RECT& rect) const { return End(rect) - Start(rect); }
    LONG Breadth(const RECT& rect) const { return CrossEnd(rect) - CrossStart(rect); }

    SIZE MakeSize(LONG along, LONG across) const { return vertical ? SIZE{across, along} : SIZE{along, across}; }
    RECT MakeRect(LONG start, LONG crossStart, LONG end, LONG crossEnd) const {
        return vertical ? RECT{crossStart, start, crossEnd, end} : RECT{start, crossStart, end, crossEnd};
    }
};

}  // namespace Wui
