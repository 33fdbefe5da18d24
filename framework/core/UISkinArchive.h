#pragma once
// The process-wide skin archive: the ZIP that holds the layouts, images and
// fonts, kept open from a private copy of its bytes.
#include <windows.h>

#include <memory>

#include "framework/core/UIString.h"

namespace Wui {

class UISkinArchive {
public:
    static UISkinArchive& Get();

    ~UISkinArchive();
    UISkinArchive(const UISkinArchive&) = delete;
    UISkinArchive& operator=(const UISkinArchive&) = delete;

    // Does nothing while an in-memory archive is open already.
    void OpenFromMemory(const BYTE* bytes, DWORD size, const wchar_t* password);
    // Reads a whole entry (backslashes in the name count as "/", letter case
    // is ignored). The caller frees the bytes with delete[].
    bool ReadEntry(const wchar_t* name, BYTE** bytes, DWORD* length);

    const wchar_t* GetName() const { return name_.GetData(); }
    bool HasName() const { return !name_.IsEmpty(); }
    const wchar_t* GetPassword() const { return password_.GetData(); }
    void* GetHandle() const { return handle_; }
    bool IsInMemory() const { return inMemory_; }

private:
    UISkinArchive() = default;
    void Close();

    CUIString name_;
    CUIString password_;
    std::unique_ptr<BYTE[]> copy_;
    void* handle_ = nullptr;
    bool inMemory_ = false;
};

}  // namespace Wui
