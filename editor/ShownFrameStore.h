#pragma once
// The pictures of a recording's frames at the size the previewer shows
// them, packed as runs of equal pixels while they fit in a budget: a
// recording playing in a loop is decoded and scaled in its first round
// only, and each later round unpacks what it showed.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class ShownFrameStore {
public:
    static constexpr std::size_t kDefaultBudgetBytes = std::size_t{32} << 20;

    explicit ShownFrameStore(std::size_t budgetBytes = kDefaultBudgetBytes) : budget_(budgetBytes) {}

    // Forgets every picture kept: `frames` frames of `size` from now on.
    void Reset(int frames, SIZE size);
    // Writes frame `index`'s picture (size.cx * size.cy pixels, rows
    // top-down) to `pixels`; false when it is not kept.
    bool Restore(int index, std::uint32_t* pixels) const;
    // Keeps frame `index`'s picture unless it is kept already, or would
    // take the store past its budget or the memory there is.
    void Keep(int index, const std::uint32_t* pixels);

private:
    std::size_t budget_;
    std::size_t used_ = 0;
    SIZE size_{};
    std::vector<std::vector<std::uint32_t>> frames_;   // packed; empty: not kept
};
