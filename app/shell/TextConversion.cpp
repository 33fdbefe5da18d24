#include "app/shell/TextConversion.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "framework/core/UIXmlDocument.h"

namespace {

std::wstring MultiByteToWide(const std::string& text, UINT codePage) {
    return CodePageToWide(text.c_str(), static_cast<int>(std::strlen(text.c_str())), codePage, 0);
}

std::string WideToMultiByteText(const std::wstring& text, UINT codePage) {
    std::unique_ptr<char[]> bytes(Wui::WideToMultiByte(text.c_str(), codePage));
    return std::string(bytes.get());
}

}  // namespace

std::wstring CodePageToWide(const char* bytes, int length, unsigned codePage, unsigned long flags) {
    if (bytes == nullptr || length <= 0) return std::wstring();
    const int units = MultiByteToWideChar(codePage, flags, bytes, length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    if (MultiByteToWideChar(codePage, flags, bytes, length, wide.data(), units) != units) return std::wstring();
    return wide;
}

std::wstring AnsiToWide(const std::string& text) { return MultiByteToWide(text, CP_ACP); }
std::wstring Utf8ToWide(const std::string& text) { return MultiByteToWide(text, CP_UTF8); }
std::string WideToAnsi(const std::wstring& text) { return WideToMultiByteText(text, CP_ACP); }
std::string WideToUtf8(const std::wstring& text) { return WideToMultiByteText(text, CP_UTF8); }

std::vector<std::wstring> SplitWideString(const std::wstring& text, const std::wstring& delimiter) {
    if (delimiter.empty()) return {text};
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (size_t found; (found = text.find(delimiter, start)) != std::wstring::npos;
         start = found + delimiter.size()) {
        pieces.push_back(text.substr(start, found - start));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string MakeTickCountId() { return std::to_string(GetTickCount()); }
