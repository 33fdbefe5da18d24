/*
 * Turns what a program start brings into a file path, or an empty string when there is nothing to
 * open. One route trims command-line text and keeps it if its extension is accepted; the other
 * copies text out of a WM_COPYDATA record and leaves the extension unchecked. Neither looks at the
 * disk.
 */
#include "app/program/CommandLineFile.h"

#include <algorithm>
#include <cwchar>

namespace {

// What the tray's open-file dialog opens.
const wchar_t* const kAcceptedExtensions[] = {L".qelix", L".png", L".jpg", L".jpeg", L".bmp", L".webp"};

bool IsBlank(wchar_t unit) { return unit == L' ' || unit == L'\t'; }

wchar_t LowerAscii(wchar_t unit) { return unit >= L'A' && unit <= L'Z' ? static_cast<wchar_t>(unit + 32) : unit; }

bool HasAcceptedExtension(const std::wstring& path) {
    std::wstring lower(path.size(), L'\0');
    std::transform(path.begin(), path.end(), lower.begin(), LowerAscii);
    return std::any_of(std::begin(kAcceptedExtensions), std::end(kAcceptedExtensions), [&](const wchar_t* extension) {
        const size_t length = std::wcslen(extension);
        // The size must be greater, not equal: ".png" alone (4 units against 4) fails, "a.PNG"
        // passes. Only the lowered copy is compared, so the caller's path keeps its case.
        return lower.size() > length && lower.compare(lower.size() - length, length, extension) == 0;
    });
}

}  // namespace

std::wstring GetCommandLineFilePath(const wchar_t* commandLine) {
    if (commandLine == nullptr) return std::wstring();
    std::wstring text(commandLine);
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return std::wstring();
    size_t last = text.size();
    while (last > first && IsBlank(text[last - 1])) --last;
    text = text.substr(first, last - first);
    // A lone quote is both front and back; the size test keeps it from counting as a pair.
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') text = text.substr(1, text.size() - 2);
    return HasAcceptedExtension(text) ? text : std::wstring();
}

std::wstring ReadHandOffPath(const COPYDATASTRUCT* record) {
    if (record == nullptr || record->dwData != kHandOffDataId || record->lpData == nullptr) return std::wstring();
    const auto* units = static_cast<const wchar_t*>(record->lpData);
    // cbData counts bytes, and an odd one rounds down: 7 bytes give 3 units. The extra unit lets a
    // path of full length still have its terminator found.
    const size_t available = std::min<size_t>(record->cbData / sizeof(wchar_t), kMaxHandOffPathUnits + 1);
    const wchar_t* end = std::find(units, units + available, L'\0');
    if (end == units + available) return std::wstring();
    return std::wstring(units, end);
}
