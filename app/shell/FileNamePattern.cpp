/*
 * Builds a file name in three steps: date and time fields are filled in, characters Windows
 * refuses are removed, and the length is limited. Each later step can leave a bad ending behind,
 * so trimming is repeated after the cut, and a name that ends up empty gives way to the default
 * pattern.
 */
#include "app/shell/FileNamePattern.h"

#include <cwchar>

namespace {

// `name` is the token without its "$"; `format` pads the number that `value` takes from the time.
struct PatternToken {
    const wchar_t* name;
    const wchar_t* format;
    int (*value)(const SYSTEMTIME& time);
};

// Tried in this order: "yyyy" before "yy".
const PatternToken kTokens[] = {
    {L"yyyy", L"%04d", [](const SYSTEMTIME& t) { return static_cast<int>(t.wYear); }},
    {L"yy", L"%02d", [](const SYSTEMTIME& t) { return t.wYear % 100; }},
    {L"MM", L"%02d", [](const SYSTEMTIME& t) { return static_cast<int>(t.wMonth); }},
    {L"dd", L"%02d", [](const SYSTEMTIME& t) { return static_cast<int>(t.wDay); }},
    {L"HH", L"%02d", [](const SYSTEMTIME& t) { return static_cast<int>(t.wHour); }},
    {L"mm", L"%02d", [](const SYSTEMTIME& t) { return static_cast<int>(t.wMinute); }},
    {L"ss", L"%02d", [](const SYSTEMTIME& t) { return static_cast<int>(t.wSecond); }},
};

bool IsForbidden(wchar_t unit) { return unit < 0x20 || std::wcschr(L"\\/:*?\"<>|", unit) != nullptr; }

// Windows drops blanks and dots at the end of a name, so keeping them would give a file named
// otherwise than asked. A name of nothing else becomes empty.
void TrimTrailingBlanksAndDots(std::wstring* name) {
    const size_t end = name->find_last_not_of(L" .");
    name->erase(end == std::wstring::npos ? 0 : end + 1);
}

}  // namespace

const std::wstring& GetDefaultFileNamePattern() {
    static const std::wstring pattern = L"qelix_$yyyy-$MM-$dd_$HH-$mm-$ss";
    return pattern;
}

std::wstring ExpandPatternFields(const std::wstring& pattern, const SYSTEMTIME& time) {
    std::wstring result;
    for (size_t i = 0; i < pattern.size();) {
        const PatternToken* found = nullptr;
        if (pattern[i] == L'$') {
            for (const PatternToken& token : kTokens) {
                // With "$" as the last character, i + 1 equals the size, which compare still
                // accepts and finds no match. "$yyy" matches "yy", so the year 2031 gives "31y".
                if (pattern.compare(i + 1, std::wcslen(token.name), token.name) == 0) {
                    found = &token;
                    break;
                }
            }
        }
        if (!found) {
            result += pattern[i++];
            continue;
        }
        wchar_t text[16];
        std::swprintf(text, 16, found->format, found->value(time));
        result += text;
        i += 1 + std::wcslen(found->name);
    }
    return result;
}

std::wstring SanitizeFileName(const std::wstring& name) {
    std::wstring clean;
    for (wchar_t unit : name) {
        if (!IsForbidden(unit)) clean += unit;
    }
    // After the removal, which can bare a new ending: "a. ?" becomes "a. " and then "a".
    TrimTrailingBlanksAndDots(&clean);
    const size_t start = clean.find_first_not_of(L' ');
    return start == std::wstring::npos ? std::wstring() : clean.substr(start);
}

std::wstring ExpandFileNamePattern(const std::wstring& pattern, const SYSTEMTIME& time) {
    std::wstring name = SanitizeFileName(ExpandPatternFields(pattern.empty() ? GetDefaultFileNamePattern() : pattern, time));
    // If unit 159 is the first half of a pair, its second half would be cut off, so 159 units are
    // kept instead of 160.
    if (name.size() > kMaxFileNameUnits) {
        // Cut at a whole character, then the cut end must not be blanks or dots either.
        name.resize(IS_HIGH_SURROGATE(name[kMaxFileNameUnits - 1]) ? kMaxFileNameUnits - 1 : kMaxFileNameUnits);
        TrimTrailingBlanksAndDots(&name);
    }
    // Tested after the cut too: 160 dots and a letter pass the sanitising but are trimmed to
    // nothing. The default needs no sanitising, having only letters, digits, "_" and "-".
    return name.empty() ? ExpandPatternFields(GetDefaultFileNamePattern(), time) : name;
}
