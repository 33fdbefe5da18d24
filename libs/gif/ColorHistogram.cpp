/*
 * Counts distinct colours in a hash table with open addressing and linear probing, and keeps a
 * palette index beside each count. Lookups share Locate, which returns the colour's slot or the
 * free slot where it belongs. Colours are added first, then given their indices.
 */
#include "libs/gif/ColorHistogram.h"

namespace Gif {

namespace {
// Must be a power of two, since Locate masks with the size minus one; doubling in Grow preserves
// that.
constexpr std::size_t kInitialSlots = 1024;
}

ColorHistogram::ColorHistogram() : slots_(kInitialSlots, Slot{0, 0, 0}) {}

void ColorHistogram::Clear() {
    if (size_ == 0) return;
    for (Slot& slot : slots_) slot = Slot{0, 0, 0};
    size_ = 0;
}

std::size_t ColorHistogram::Locate(std::uint32_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::uint32_t hash = key ^ (key >> 16);
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    std::size_t slot = hash & mask;
    while (slots_[slot].key != 0 && slots_[slot].key != key) slot = (slot + 1) & mask;
    return slot;
}

void ColorHistogram::Add(std::uint32_t color, std::uint32_t count) {
    // The high bit keeps black, 0x000000, distinct from a free slot's key of 0.
    const std::uint32_t key = color | kUsed;
    Slot& slot = slots_[Locate(key)];
    if (slot.key == key) {
        slot.count += count;
        return;
    }
    slot = Slot{key, count, 0};
    // Staying at most half full guarantees Locate a free slot to stop at: the 513th colour turns
    // 1024 slots into 2048.
    if (++size_ * 2 > slots_.size()) Grow();
}

void ColorHistogram::Grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{0, 0, 0});
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.key != 0) slots_[Locate(slot.key)] = slot;
    }
}

std::vector<ColorCount> ColorHistogram::Colors() const {
    std::vector<ColorCount> colors;
    colors.reserve(size_);
    for (const Slot& slot : slots_) {
        if (slot.key != 0) colors.push_back(ColorCount{slot.key & ~kUsed, slot.count});
    }
    return colors;
}

int ColorHistogram::Find(std::uint32_t color) const {
    const std::uint32_t key = color | kUsed;
    const Slot& slot = slots_[Locate(key)];
    return slot.key == key ? slot.index : -1;
}

void ColorHistogram::SetIndex(std::uint32_t color, std::uint8_t index) {
    slots_[Locate(color | kUsed)].index = index;
}

std::uint8_t ColorHistogram::IndexOf(std::uint32_t color) const {
    return slots_[Locate(color | kUsed)].index;
}

}  // namespace Gif
