#include "app/shell/IniFile.h"

#include <windows.h>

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
    return !path.empty() && WritePrivateProfileStringW(section, key, value, path.c_str()) != FALSE;
}
