/*
 * Sorts paths by the drive or share they lie on, working from the path's text after the long-path
 * prefix is stripped and asking Windows only for the type of a drive letter.
 */
#include "editor/PathReach.h"

#include <cwctype>

namespace {

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

// The separator is needed: "C:x" is relative to the current directory of drive C.
bool HasDriveLetter(const std::wstring& path) {
    return path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

// "\\?\C:\x" names the same file as "C:\x"; "\\?\UNC\s\x" as "\\s\x".
std::wstring WithoutLongPrefix(const std::wstring& path) {
    if (path.compare(0, 4, L"\\\\?\\") != 0) return path;
    if (path.compare(4, 4, L"UNC\\") == 0) return L"\\\\" + path.substr(8);
    return path.substr(4);
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& unit : text) unit = static_cast<wchar_t>(std::towlower(unit));
    return text;
}

}  // namespace

bool LocalDrives::IsLocalFixed(const std::wstring& path) {
    const std::wstring plain = WithoutLongPrefix(path);
    if (!HasDriveLetter(plain)) return false;
    const auto letter = static_cast<wchar_t>(std::towlower(plain[0]));
    const auto known = fixed_.find(letter);
    if (known != fixed_.end()) return known->second;
    const wchar_t root[] = {letter, L':', L'\\', 0};
    const UINT type = GetDriveTypeW(root);
    // A "no" is remembered like a "yes", so this object does not notice a drive that changes
    // later.
    return fixed_[letter] = type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}

std::wstring VolumeOf(const std::wstring& path) {
    const std::wstring plain = WithoutLongPrefix(path);
    if (plain.size() >= 2 && plain[1] == L':') return Lower(plain.substr(0, 2));
    if (plain.size() < 2 || !IsSeparator(plain[0]) || !IsSeparator(plain[1])) return std::wstring();
    // \\server\share: up to the separator after the share's name.
    size_t end = plain.find_first_of(L"\\/", 2);
    // For \\Srv\Pics\a.png `end` goes from 5 to 10, giving \\srv\pics; without a further separator
    // it is npos and the whole text is taken.
    if (end != std::wstring::npos) end = plain.find_first_of(L"\\/", end + 1);
    return Lower(plain.substr(0, end));
}
