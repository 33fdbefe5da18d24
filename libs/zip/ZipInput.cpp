/*
 * Serves a memory block through the Input interface, with one position that Read advances and Seek
 * sets.
 */
#include "libs/zip/ZipInput.h"

#include <cstring>

namespace Zip {

MemoryInput::MemoryInput(const void* data, size_t size)
    : data_(static_cast<const unsigned char*>(data)), size_(data ? size : 0) {}

size_t MemoryInput::Read(void* buffer, size_t size) {
    // Seek accepts positions past the end, so this test must come first: it keeps size_ -
    // position_ below from wrapping to a huge count.
    if (position_ >= size_ || size == 0) return 0;
    size_t count = size_ - position_ < size ? size_ - position_ : size;
    std::memcpy(buffer, data_ + position_, count);
    position_ += count;
    return count;
}

bool MemoryInput::Seek(int64_t offset, SeekOrigin origin) {
    int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<int64_t>(position_);
    if (origin == SeekOrigin::End) base = static_cast<int64_t>(size_);
    if ((offset < 0 && base < -offset) || (offset > 0 && offset > INT64_MAX - base)) return false;
    position_ = static_cast<size_t>(base + offset);
    return true;
}

int64_t MemoryInput::Tell() { return static_cast<int64_t>(position_); }

}  // namespace Zip
