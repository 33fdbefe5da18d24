#pragma once
// A clean settings store for every test: no "qelix.ini" beside the test
// executable and no HKEY_CURRENT_USER\Qelix key (this test executable runs
// in a Wine prefix and a folder of its own). The helpers read and write the
// stores directly, independently of the code under test.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/shell/AppPaths.h"

namespace SettingsTest {

// Writes the whole file, as it is, over what was there.
inline void WriteIniBytes(const std::string& bytes) {
    SetFileAttributesW(GetIniFilePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileW(GetIniFilePath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// A settings file holding `kept` that cannot take a change: one filled to
// the size the program reads, which a longer value would pass (a value as
// long or shorter still fits), and one marked read-only. Each is put in
// place by PutIni.
struct UnwritableIni {
    const char* name;
    std::string bytes;
    bool readOnly;
};

inline std::vector<UnwritableIni> UnwritableInis(const std::string& kept) {
    const size_t limit = 1 << 20;
    return {{"filled to the size read", kept + "x=" + std::string(limit - kept.size() - 4, 'a') + "\r\n", false},
            {"read-only", kept, true}};
}

inline void PutIni(const UnwritableIni& ini) {
    WriteIniBytes(ini.bytes);
    if (ini.readOnly) SetFileAttributesW(GetIniFilePath().c_str(), FILE_ATTRIBUTE_READONLY);
}

// Lets the file be written and deleted again.
inline void UnlockIni() { SetFileAttributesW(GetIniFilePath().c_str(), FILE_ATTRIBUTE_NORMAL); }

// Deletes the settings file as it goes, however the test ends.
struct IniRemover {
    IniRemover() = default;
    IniRemover(const IniRemover&) = delete;
    IniRemover& operator=(const IniRemover&) = delete;
    ~IniRemover() {
        UnlockIni();
        DeleteFileW(GetIniFilePath().c_str());
    }
};

class CleanSettings : public testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Qelix");
        SetFileAttributesW(GetIniFilePath().c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(GetIniFilePath().c_str());
    }

    static bool IniExists() { return GetFileAttributesW(GetIniFilePath().c_str()) != INVALID_FILE_ATTRIBUTES; }
    // Starts a missing file as UTF-16, as the program does.
    static void WriteIni(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
        if (!IniExists()) {
            HANDLE file = CreateFileW(GetIniFilePath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, "\xFF\xFE", 2, &written, nullptr);
            CloseHandle(file);
        }
        ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, GetIniFilePath().c_str()));
    }
    static std::wstring ReadIni(const wchar_t* section, const wchar_t* key) {
        wchar_t value[1024] = {};
        GetPrivateProfileStringW(section, key, L"<none>", value, 1024, GetIniFilePath().c_str());
        return value;
    }
    static std::string ReadIniBytes() {
        std::string bytes;
        HANDLE file = CreateFileW(GetIniFilePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        char block[4096];
        DWORD read = 0;
        while (file != INVALID_HANDLE_VALUE && ReadFile(file, block, sizeof block, &read, nullptr) && read > 0) {
            bytes.append(block, read);
        }
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        return bytes;
    }
    // Makes the ini file exist without any value that matters.
    static void CreateIni() { WriteIni(L"Unrelated", L"x", L"1"); }

    static void WriteDword(const std::wstring& subkey, const wchar_t* name, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (L"Qelix\\" + subkey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    // -1 when the value is missing.
    static long long ReadDword(const std::wstring& subkey, const wchar_t* name) {
        DWORD value = 0, size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, (L"Qelix\\" + subkey).c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                         &size) != ERROR_SUCCESS) {
            return -1;
        }
        return value;
    }
    static bool KeyExists(const std::wstring& subkey) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, (L"Qelix\\" + subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }
};

}  // namespace SettingsTest
