#include "app/shell/IniFile.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <vector>

#include "app/shell/AppPaths.h"
#include "app/shell/CheckedFileWriter.h"
#include "app/shell/IniText.h"
#include "app/shell/TextConversion.h"
#include "framework/core/UIFileHandle.h"

namespace {

constexpr uint64_t kMaxIniBytes = 1 << 20;

// The file's text: UTF-16 after its byte order mark, UTF-8 after its mark
// or when the bytes are valid UTF-8 (a hand-edited file is often saved so),
// else the ANSI code page. A missing file has an empty text; false when an
// existing file cannot be read whole.
bool ReadIniText(const std::wstring& path, std::wstring* text) {
    text->clear();
    std::vector<uint8_t> bytes;
    switch (Wui::ReadFileBytes(path.c_str(), kMaxIniBytes, bytes)) {
        case Wui::UIFileReadResult::Read: break;
        case Wui::UIFileReadResult::Empty: return true;
        case Wui::UIFileReadResult::CannotOpen: return !FileExists(path);
        case Wui::UIFileReadResult::TooLarge:
        case Wui::UIFileReadResult::ReadFailed: return false;
    }
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        for (int i = 2; i + 1 < size; i += 2) text->push_back(static_cast<wchar_t>(bytes[i] | bytes[i + 1] << 8));
    } else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        *text = CodePageToWide(data + 3, size - 3, CP_UTF8, 0);
    } else {
        *text = CodePageToWide(data, size, CP_UTF8, MB_ERR_INVALID_CHARS);
        if (text->empty()) *text = CodePageToWide(data, size, CP_ACP, 0);
    }
    return true;
}

std::wstring ReadIniValue(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
    std::wstring text, value;
    if (section == nullptr || key == nullptr || !ReadIniText(path, &text)) return value;
    GetIniValue(text, section, key, &value);
    return value;
}

}  // namespace

std::wstring ReadIniString(const std::wstring& path, const wchar_t* section, const wchar_t* key, size_t maxUnits) {
    std::wstring value = ReadIniValue(path, section, key);
    if (value.size() > maxUnits) value.resize(maxUnits);
    return value;
}

int ReadIniInt(const std::wstring& path, const wchar_t* section, const wchar_t* key, int fallback) {
    const std::wstring value = ReadIniValue(path, section, key);
    return value.empty() ? fallback : static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
}

bool WriteIniString(const std::wstring& path, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    if (path.empty() || section == nullptr || key == nullptr) return false;
    std::wstring text;
    if (!ReadIniText(path, &text)) return false;
    // UTF-16 after a byte order mark keeps every character (the profile
    // functions read it so); the whole file is replaced in one step.
    const std::wstring written = L"\xFEFF" + SetIniValue(text, section, key, value);
    return WriteWholeFile(path, written.data(), written.size() * sizeof(wchar_t)) == FileWriteResult::Written;
}
