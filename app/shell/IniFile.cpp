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

// How the file's text is stored on the disk.
enum class IniEncoding { Utf16, Utf8WithMark, Utf8, Ansi };

// The file's text: UTF-16 after its byte order mark, UTF-8 after its mark
// or when the bytes are valid UTF-8 (a hand-edited file is often saved so),
// else the ANSI code page. A missing or empty file has an empty text, to be
// written in UTF-16; false when an existing file cannot be read whole.
bool ReadIniText(const std::wstring& path, std::wstring* text, IniEncoding* encoding) {
    text->clear();
    *encoding = IniEncoding::Utf16;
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
        *encoding = IniEncoding::Utf8WithMark;
    } else {
        *text = CodePageToWide(data, size, CP_UTF8, MB_ERR_INVALID_CHARS);
        *encoding = IniEncoding::Utf8;
        if (text->empty()) {
            *text = CodePageToWide(data, size, CP_ACP, 0);
            *encoding = IniEncoding::Ansi;
        }
    }
    return true;
}

// The text in the ANSI code page; false when a character has no exact
// form there.
bool EncodeAnsiExactly(const std::wstring& text, std::string* bytes) {
    bytes->clear();
    if (text.empty()) return true;
    const int length = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault) return false;
    bytes->resize(size);
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, &(*bytes)[0], size, nullptr, nullptr);
    return true;
}

// The text as the file keeps it. UTF-8 stays UTF-8, so that the editor
// and the tools the user made it with still read it as text; the ANSI code
// page stays while it holds every character, so that a file read within
// the size bound is not doubled past it by the write. Anything else, and a
// text its own encoding cannot hold (a lone surrogate, a character outside
// the code page), becomes UTF-16 after a byte order mark, which keeps every
// character (the profile functions read it so).
std::string EncodeIniText(const std::wstring& text, IniEncoding encoding) {
    if (encoding == IniEncoding::Utf8 || encoding == IniEncoding::Utf8WithMark) {
        const std::string utf8 = WideToUtf8(text);
        if (Utf8ToWide(utf8) == text) return encoding == IniEncoding::Utf8 ? utf8 : "\xEF\xBB\xBF" + utf8;
    }
    std::string ansi;
    if (encoding == IniEncoding::Ansi && EncodeAnsiExactly(text, &ansi)) return ansi;
    const std::wstring marked = L"\xFEFF" + text;
    return std::string(reinterpret_cast<const char*>(marked.data()), marked.size() * sizeof(wchar_t));
}

std::wstring ReadIniValue(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
    std::wstring text, value;
    IniEncoding encoding;
    if (section == nullptr || key == nullptr || !ReadIniText(path, &text, &encoding)) return value;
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
    IniEncoding encoding;
    if (!ReadIniText(path, &text, &encoding)) return false;
    // The whole file is replaced in one step.
    const std::string written = EncodeIniText(SetIniValue(text, section, key, value), encoding);
    // A file the reader would refuse would lose every setting at once.
    if (written.size() > kMaxIniBytes) return false;
    return WriteWholeFile(path, written.data(), written.size()) == FileWriteResult::Written;
}
