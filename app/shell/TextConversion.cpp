#include "app/shell/TextConversion.h"

#include <windows.h>

#include <memory>

#include "framework/core/UIXmlDocument.h"

namespace {

std::wstring MultiByteToWide(const std::string& text, UINT codePage) {
    const int units = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    if (units <= 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, text.c_str(), -1, wide.data(), units);
    wide.resize(wide.find(L'\0'));
    return wide;
}

std::string WideToMultiByteText(const std::wstring& text, UINT codePage) {
    std::unique_ptr<char[]> bytes(Wui::WideToMultiByte(text.c_str(), codePage));
    return std::string(bytes.get());
}

}  // namespace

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
