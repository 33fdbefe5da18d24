/*
 * Asks Windows for the paths the program works with. The settings path is built from the
 * executable's path, and a failure along that chain comes out as an empty string.
 */
#include "app/shell/AppPaths.h"

#include <windows.h>
#include <shlobj.h>

std::wstring GetExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        // A path that was cut off answers the full buffer size, so only a smaller length is
        // complete. Otherwise the buffer doubles from 260 units, up to 33280, before giving up.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768) return std::wstring();
        path.resize(path.size() * 2);
    }
}

namespace {

std::wstring SpecialFolder(int folder) {
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, folder, FALSE)) return std::wstring();
    return path;
}

}  // namespace

std::wstring GetBaseDirectory() {
    const std::wstring path = GetExecutablePath();
    const size_t slash = path.rfind(L'\\');
    // C:\Tools\qelix.exe gives C:\Tools; an executable in the root gives C:, to which
    // GetIniFilePath adds the backslash.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring GetIniFilePath() {
    const std::wstring folder = GetBaseDirectory();
    return folder.empty() ? std::wstring() : folder + L"\\qelix.ini";
}

std::wstring GetPicturesFolder() { return SpecialFolder(CSIDL_MYPICTURES); }
std::wstring GetDesktopFolder() { return SpecialFolder(CSIDL_DESKTOPDIRECTORY); }

bool FileExists(const std::wstring& path) {
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
