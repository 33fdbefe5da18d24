#include "app/shell/IniFile.h"

#include <windows.h>

#include "app/shell/AppPaths.h"
#include "app/shell/CheckedFileWriter.h"

std::wstring ReadIniString(const std::wstring& path, const wchar_t* section, const wchar_t* key, size_t maxUnits) {
    std::wstring value(maxUnits + 1, L'\0');
    const DWORD length = GetPrivateProfileStringW(section, key, L"", value.data(), static_cast<DWORD>(value.size()),
                                                  path.c_str());
    value.resize(length);
    return value;
}

int ReadIniInt(const std::wstring& path, const wchar_t* section, const wchar_t* key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntW(section, key, fallback, path.c_str()));
}

bool WriteIniString(const std::wstring& path, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    if (path.empty()) return false;
    // The profile functions write a new file in the ANSI code page, which
    // loses every other character; a file that starts with a UTF-16 byte
    // order mark is written in UTF-16.
    if (!FileExists(path) && WriteWholeFile(path, "\xFF\xFE", 2) != FileWriteResult::Written) return false;
    return WritePrivateProfileStringW(section, key, value, path.c_str()) != FALSE;
}
