#include "editor/ShownFrameStore.h"

#include <new>

#include "libs/gif/PixelRuns.h"

namespace {

std::size_t PixelCount(SIZE size) { return static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy); }

}  // namespace

void ShownFrameStore::Reset(int frames, SIZE size) {
    frames_.clear();
    frames_.shrink_to_fit();
    used_ = 0;
    size_ = size.cx > 0 && size.cy > 0 ? size : SIZE{};
    if (size_.cx > 0 && frames > 0) frames_.resize(static_cast<std::size_t>(frames));
}

bool ShownFrameStore::Restore(int index, std::uint32_t* pixels) const {
    if (index < 0 || static_cast<std::size_t>(index) >= frames_.size() || frames_[index].empty()) return false;
    Gif::UnpackPixelRuns(frames_[index], reinterpret_cast<std::uint8_t*>(pixels));
    return true;
}

void ShownFrameStore::Keep(int index, const std::uint32_t* pixels) {
    if (index < 0 || static_cast<std::size_t>(index) >= frames_.size() || !frames_[index].empty()) return;
    try {
        std::vector<std::uint32_t> runs =
            Gif::PackPixelRuns(reinterpret_cast<const std::uint8_t*>(pixels), PixelCount(size_));
        const std::size_t bytes = runs.size() * sizeof(std::uint32_t);
        if (bytes > budget_ - used_) return;
        used_ += bytes;
        frames_[index] = std::move(runs);
    } catch (const std::bad_alloc&) {
    }
}
