/*
 * Holds the process's single archive object. Opening copies the caller's bytes, so that buffer may
 * be released afterwards, and the name set by the first open makes later opens return at once.
 */
#include "framework/core/UISkinArchive.h"

#include <cstring>

namespace Wui {

UISkinArchive& UISkinArchive::Get() {
    static UISkinArchive archive;
    return archive;
}

UISkinArchive::~UISkinArchive() { Close(); }

void UISkinArchive::Close() {
    handle_ = nullptr;
}

void UISkinArchive::OpenFromMemory(const BYTE* bytes, DWORD size, const wchar_t* password) {
    if (name_.Equals(L"membuffer")) return;
    Close();
    name_.Assign(L"membuffer");
    copy_.reset(new BYTE[size]);
    std::memcpy(copy_.get(), bytes, size);
    inMemory_ = true;
    password_.Assign(password);
}

bool UISkinArchive::ReadEntry(const wchar_t*, BYTE**, DWORD*) { return false; }

}  // namespace Wui
