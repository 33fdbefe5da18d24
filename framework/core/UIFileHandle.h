#pragma once
// Single owner of a file handle from CreateFileW.
#include <windows.h>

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

}  // namespace Wui
