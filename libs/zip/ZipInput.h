#pragma once
// Where the archive reader takes its bytes from. A caller wraps a file (or
// anything seekable) by implementing Input; MemoryInput serves a block the
// caller keeps alive while the reader uses it.
#include <cstddef>
#include <cstdint>

namespace Zip {

enum class SeekOrigin { Begin, Current, End };

class Input {
public:
    virtual ~Input() = default;
    // Copies up to size bytes from the current position and advances it.
    // Returns the count copied; fewer than size means end of data or a failure.
    virtual size_t Read(void* buffer, size_t size) = 0;
    // Moves the position; false when the result would be negative or the
    // source cannot be positioned. Offsets are relative to the archive's origin.
    virtual bool Seek(int64_t offset, SeekOrigin origin) = 0;
    // The current position, or -1 when it cannot be told.
    virtual int64_t Tell() = 0;
};

// Reads are clamped to the block; positions past its end read nothing.
class MemoryInput final : public Input {
public:
    MemoryInput(const void* data, size_t size);
    size_t Read(void* buffer, size_t size) override;
    bool Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Tell() override;

private:
    const unsigned char* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace Zip
