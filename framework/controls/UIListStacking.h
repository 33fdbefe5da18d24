#pragma once
// How the list's body and header share out their length: items with a
// length of their own keep it, the others share what is left, and the last
// of them takes exactly the rest.
#include <vector>

namespace Wui {

struct UIStackSlot {
    int length;  // 0: the item takes a share
    int padStart;
    int padEnd;
    int minimum;
    int maximum;
};

// The lengths of the slots, in order, stacked in `available` with `gap`
// between neighbours; every length lies between its slot's minimum and
// maximum.
std::vector<int> ShareLengths(const std::vector<UIStackSlot>& slots, int available, int gap);

}  // namespace Wui
