#pragma once
// A pair with the layout of SIZE (cx, cy); it also carries points, x then y.
#include <windows.h>

namespace Wui {

class CUISize : public SIZE {
public:
    CUISize() : SIZE{0, 0} {}
    CUISize(LONG width, LONG height) : SIZE{width, height} {}
    CUISize(const SIZE& other) : SIZE(other) {}
    CUISize(const POINT& point) : SIZE{point.x, point.y} {}
};

}  // namespace Wui
