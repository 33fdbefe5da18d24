/*
 * Opens files for reading and loads whole files into memory under a size limit.
 */
#include "framework/core/UIFileHandle.h"

#include <algorithm>

namespace Wui {

HANDLE OpenFileForReading(const wchar_t* path) {
    // Sharing only reads makes the open fail while another handle has write access.
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

UIFileReadResult ReadFileBytes(const wchar_t* path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    UIFileHandle file(OpenFileForReading(path));
    if (!file.IsValid()) return UIFileReadResult::CannotOpen;
    LARGE_INTEGER size = {};
    // The size is fixed here; bytes appended later are not read.
    if (!GetFileSizeEx(file.Get(), &size)) return UIFileReadResult::ReadFailed;
    if (size.QuadPart <= 0) return UIFileReadResult::Empty;
    if (static_cast<uint64_t>(size.QuadPart) > maxBytes) return UIFileReadResult::TooLarge;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    // ReadFile may deliver less than asked; keep reading until the size is reached.
    size_t done = 0;
    while (done < bytes.size()) {
        // ReadFile counts in a DWORD, so each request is capped at 1 GiB; a 3 GiB file takes at
        // least three.
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD got = 0;
        // Zero bytes means the file ended early; without this exit the loop would never finish.
        if (!ReadFile(file.Get(), bytes.data() + done, wanted, &got, nullptr) || got == 0) break;
        done += got;
    }
    if (done == bytes.size()) return UIFileReadResult::Read;
    bytes.clear();
    return UIFileReadResult::ReadFailed;
}

}  // namespace Wui
