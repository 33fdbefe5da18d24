#pragma once
// Single owner of a file handle from CreateFileW, and the one bounded
// whole-file reader that the loaders share.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace Wui {

class UIFileHandle {
public:
    UIFileHandle() = default;
    explicit UIFileHandle(HANDLE handle) : handle_(handle) {}
    ~UIFileHandle() { Reset(); }
    UIFileHandle(const UIFileHandle&) = delete;
    UIFileHandle& operator=(const UIFileHandle&) = delete;

    HANDLE Get() const { return handle_; }
    bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (IsValid()) CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Opens a file for reading, shared with other readers.
HANDLE OpenFileForReading(const wchar_t* path);

enum class UIFileReadResult { Read, CannotOpen, Empty, TooLarge, ReadFailed };

// Reads a whole file of 1 to maxBytes bytes; the size is checked before
// anything is allocated. On failure the vector is left empty.
UIFileReadResult ReadFileBytes(const wchar_t* path, uint64_t maxBytes, std::vector<uint8_t>& bytes);

}  // namespace Wui
