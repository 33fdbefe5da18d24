/*
 * Opens or creates one registry key and closes it on destruction. A failed open leaves the handle
 * null, and the value methods then return false without calling the registry. Both ways of opening
 * add the same view flag, so what one instance writes another finds.
 */
#include "app/shell/RegistryKey.h"

namespace {

REGSAM ViewFlag() {
    // Worked out on the first call and kept. If IsWow64Process fails, the flag is 0 and the
    // default view is used.
    static const REGSAM flag = [] {
        BOOL wow64 = FALSE;
        return IsWow64Process(GetCurrentProcess(), &wow64) && wow64 ? KEY_WOW64_64KEY : 0;
    }();
    return flag;
}

}  // namespace

RegistryKey::RegistryKey(const std::wstring& path, Access access) {
    HKEY key = nullptr;
    LONG result;
    if (access == kCreateAndWrite) {
        result = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_WRITE | ViewFlag(), nullptr, &key, nullptr);
    } else {
        result = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, (access == kRead ? KEY_READ : KEY_WRITE) | ViewFlag(),
                               &key);
    }
    if (result == ERROR_SUCCESS) key_ = key;
}

RegistryKey::~RegistryKey() {
    if (key_) RegCloseKey(key_);
}

bool RegistryKey::HasValue(const wchar_t* name) const {
    return key_ && RegQueryValueExW(key_, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegistryKey::DeleteValue(const wchar_t* name) {
    if (!key_) return false;
    const LONG result = RegDeleteValueW(key_, name);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool RegistryKey::ReadDword(const wchar_t* name, DWORD* value) const {
    // Read into a local, so the caller's value stays untouched on failure. The type is not
    // checked: any value of exactly 4 bytes is accepted.
    DWORD read = 0;
    DWORD size = sizeof read;
    if (!key_ || RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS ||
        size != sizeof read) {
        return false;
    }
    *value = read;
    return true;
}

bool RegistryKey::WriteDword(const wchar_t* name, DWORD value) {
    return key_ && RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
                       ERROR_SUCCESS;
}

bool RegistryKey::WriteString(const wchar_t* name, const std::wstring& value) {
    // The size is in bytes and counts the terminator: a string of 2 characters gives (2 + 1) * 2 =
    // 6.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return key_ && RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
                       ERROR_SUCCESS;
}
