#include "framework/controls/UIListStacking.h"

#include <algorithm>

namespace Wui {

namespace {

int Clamp(int value, const UIStackSlot& slot) { return std::min(std::max(value, slot.minimum), slot.maximum); }

}  // namespace

std::vector<int> ShareLengths(const std::vector<UIStackSlot>& slots, int available, int gap) {
    // Pass 1: what the items of their own length, the paddings and the gaps
    // take, and how many items share the rest.
    int fixed = 0;
    int sharing = 0;
    for (const UIStackSlot& slot : slots) {
        fixed += slot.padStart + slot.padEnd + (slot.length != 0 ? Clamp(slot.length, slot) : 0);
        if (slot.length == 0) ++sharing;
    }
    if (!slots.empty()) fixed += (static_cast<int>(slots.size()) - 1) * gap;
    const int share = sharing > 0 ? std::max((available - fixed) / sharing, 0) : 0;

    // Pass 2: `fixed` keeps what the items still to come take, so the last
    // sharing item gets exactly what they leave.
    std::vector<int> lengths;
    lengths.reserve(slots.size());
    int remaining = available;
    int shared = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        const UIStackSlot& slot = slots[i];
        fixed -= slot.padStart + slot.padEnd + (i > 0 ? gap : 0);
        const int room = remaining - slot.padStart;
        int length = 0;
        if (slot.length == 0) {
            ++shared;
            length = Clamp(shared == sharing ? std::max(room - slot.padEnd - fixed, 0) : share, slot);
        } else {
            length = Clamp(slot.length, slot);
            fixed -= length;
        }
        lengths.push_back(length);
        remaining = room - length - slot.padEnd - gap;
    }
    return lengths;
}

}  // namespace Wui
