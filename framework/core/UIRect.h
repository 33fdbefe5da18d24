#pragma once
// A rectangle with the layout of RECT (left, top, right, bottom), so a
// CUIRect goes wherever a RECT is expected.
#include <windows.h>

namespace Wui {

class CUIRect : public RECT {
public:
    CUIRect() : RECT{0, 0, 0, 0} {}
    CUIRect(LONG leftValue, LONG topValue, LONG rightValue, LONG bottomValue)
        : RECT{leftValue, topValue, rightValue, bottomValue} {}
    CUIRect(const RECT& other) : RECT(other) {}

    int GetWidth() const { return right - left; }
    int GetHeight() const { return bottom - top; }
    void Deflate(int dx, int dy);
    void Offset(int dx, int dy);
    void MoveToOrigin();
    // Smallest and largest of each edge; an empty rectangle is not special.
    void Join(const RECT& other);
    // True when `inner` is not empty and lies wholly inside.
    bool Encloses(const RECT& inner) const;
};

}  // namespace Wui
