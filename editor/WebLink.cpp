#include "editor/WebLink.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "app/shell/FilePaths.h"

namespace {

constexpr int kMaxPort = 65535;

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    const size_t length = wcslen(prefix);
    return text.size() >= length && EndsWithNoCase(text.substr(0, length), prefix);
}

bool IsAsciiAlphanumeric(wchar_t unit) {
    return (unit >= L'a' && unit <= L'z') || (unit >= L'A' && unit <= L'Z') || (unit >= L'0' && unit <= L'9');
}

// No blank or control character of any script, and none of the ASCII
// characters that may not stand unescaped in an address.
bool MayStandInAddress(wchar_t unit) {
    WORD type = 0;
    if (!GetStringTypeW(CT_CTYPE1, &unit, 1, &type) || (type & (C1_SPACE | C1_BLANK | C1_CNTRL)) != 0) return false;
    return unit > L' ' && wcschr(L"\"<>\\^`{|}", unit) == nullptr;
}

// Dot-separated labels of letters, digits and hyphens (letters of any
// script for international names), none empty.
bool IsHost(const std::wstring& host) {
    if (host.empty() || host.front() == L'.' || host.back() == L'.') return false;
    for (size_t i = 0; i < host.size(); ++i) {
        const wchar_t unit = host[i];
        if (unit == L'.' && host[i + 1] == L'.') return false;
        const bool allowed = IsAsciiAlphanumeric(unit) || unit == L'-' || unit == L'.' || unit > 0x7F;
        if (!allowed || !MayStandInAddress(unit)) return false;
    }
    return true;
}

bool IsPort(const std::wstring& port) {
    if (port.empty() || port.size() > 5) return false;
    for (wchar_t unit : port) {
        if (unit < L'0' || unit > L'9') return false;
    }
    const int value = std::stoi(port);
    return value >= 1 && value <= kMaxPort;
}

bool IsWellFormedAddress(const std::wstring& address) {
    size_t start = 0;
    if (StartsWithNoCase(address, L"http://")) {
        start = 7;
    } else if (StartsWithNoCase(address, L"https://")) {
        start = 8;
    } else {
        return false;
    }
    const size_t authorityEnd = std::min(address.find_first_of(L"/?#", start), address.size());
    const std::wstring authority = address.substr(start, authorityEnd - start);
    const size_t colon = authority.find(L':');
    if (!IsHost(authority.substr(0, colon))) return false;
    if (colon != std::wstring::npos && !IsPort(authority.substr(colon + 1))) return false;
    for (size_t i = authorityEnd; i < address.size(); ++i) {
        if (!MayStandInAddress(address[i])) return false;
    }
    return true;
}

}  // namespace

bool IsWebLink(const std::wstring& text) { return !WebLinkAddress(text).empty(); }

std::wstring WebLinkAddress(const std::wstring& text) {
    const std::wstring address = StartsWithNoCase(text, L"www.") ? L"http://" + text : text;
    return IsWellFormedAddress(address) ? address : std::wstring();
}
