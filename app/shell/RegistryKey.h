#pragma once
// One key below HKEY_CURRENT_USER, open for the length of a scope (in the
// 64-bit view when a 32-bit build runs on 64-bit Windows).
#include <windows.h>

#include <string>

class RegistryKey {
public:
    enum Access {
        kRead,
        kWrite,           // an existing key only
        kCreateAndWrite,  // created when missing
    };

    RegistryKey(const std::wstring& path, Access access);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool IsOpen() const { return key_ != nullptr; }
    // Whether a value of that name exists, of any type.
    bool HasValue(const wchar_t* name) const;
    // True when the value is gone (also when it was never there).
    bool DeleteValue(const wchar_t* name);
    // A value of 4 bytes.
    bool ReadDword(const wchar_t* name, DWORD* value) const;
    bool WriteDword(const wchar_t* name, DWORD value);
    // REG_SZ, stored with its terminating zero.
    bool WriteString(const wchar_t* name, const std::wstring& value);

private:
    HKEY key_ = nullptr;
};
