/*
 * Serves a file's bytes by offset, either through an open handle or from a copy held in memory.
 * Open sets the size, and Read checks each request against it, whichever of the two answers.
 * LetGoOfFile fills the copy by calling Read while the handle is still valid, and only then drops
 * the handle.
 */
#include "editor/GifFileSource.h"

#include <algorithm>
#include <cstring>
#include <new>

Wui::UIFileReadResult GifFileSource::Open(const wchar_t* path, std::uint64_t maxBytes) {
    Close();
    // FILE_SHARE_WRITE is left out, so nobody can open the file for writing meanwhile and size_
    // stays true.
    file_.Reset(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    Wui::UIFileReadResult result = Wui::UIFileReadResult::Read;
    if (!file_.IsValid()) {
        result = Wui::UIFileReadResult::CannotOpen;
    } else if (!GetFileSizeEx(file_.Get(), &size)) {
        result = Wui::UIFileReadResult::ReadFailed;
    } else if (size.QuadPart <= 0) {
        result = Wui::UIFileReadResult::Empty;
    } else if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
        result = Wui::UIFileReadResult::TooLarge;
    }
    if (result != Wui::UIFileReadResult::Read) {
        Close();
        return result;
    }
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    return result;
}

void GifFileSource::Close() {
    file_.Reset();
    size_ = 0;
    bytes_ = std::vector<std::uint8_t>();
}

bool GifFileSource::IsOpenAt(const std::wstring& path) const {
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Access 0 asks for no reading or writing. Volume serial number and file index then tell
    // whether both handles lead to one file, so another spelling of its path matches too.
    Wui::UIFileHandle other(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION open = {}, named = {};
    return file_.IsValid() && other.IsValid() && GetFileInformationByHandle(file_.Get(), &open) &&
           GetFileInformationByHandle(other.Get(), &named) && open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow;
}

bool GifFileSource::LetGoOfFile() {
    if (!file_.IsValid()) return true;
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size_));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // bytes_ is set only after this succeeds, so a failed read leaves the source reading from its
    // handle.
    if (!Read(0, bytes.data(), bytes.size())) return false;
    bytes_ = std::move(bytes);
    file_.Reset();
    return true;
}

// ReadFile may deliver less than asked; reads go on until all is there.
bool GifFileSource::Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
    // Subtracting avoids the overflow that offset + count could have: with size 10, offset 8 and
    // count 3, 3 > 2 fails.
    if (offset > size_ || count > size_ - offset) return false;
    if (!file_.IsValid()) {
        if (bytes_.size() != size_) return false;
        std::memcpy(out, bytes_.data() + offset, count);
        return true;
    }
    while (count > 0) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // ReadFile counts in a DWORD, so one call asks for at most 1 GiB.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file_.Get(), out, wanted, &got, &at) || got == 0) return false;
        out += got;
        offset += got;
        count -= got;
    }
    return true;
}
