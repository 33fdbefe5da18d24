/*
 * Reads and changes single values in the text of an ini file without touching the disk. Both
 * public functions split the text into lines, find the section's range and then the key's line
 * inside it. GetIniValue takes the value from that line, while SetIniValue edits the list of lines
 * and joins it again. Because both use the same search, a value that was set is found again at the
 * same place.
 */
#include "app/shell/IniText.h"

#include <cwctype>
#include <vector>

namespace {

constexpr size_t kNone = std::wstring::npos;

std::wstring Trimmed(const std::wstring& text) {
    const size_t begin = text.find_first_not_of(L" \t");
    if (begin == kNone) return std::wstring();
    return text.substr(begin, text.find_last_not_of(L" \t") - begin + 1);
}

bool IsBlankLine(const std::wstring& line) { return line.find_first_not_of(L" \t") == kNone; }

// Folds case one unit at a time under the current C locale, so names of different lengths can
// never match.
bool SameName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return true;
}

// Lines end in "\r\n", "\n" or "\r".
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    // A break at the very end adds no empty line: "a\r\n" gives just "a". Otherwise each
    // SetIniValue, which ends every line with a break, would make the file one line longer.
    while (start < text.size()) {
        const size_t end = text.find_first_of(L"\r\n", start);
        if (end == kNone) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // Taken as two breaks, "\r\n" would put a blank line after every real one.
        const bool pair = text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n';
        start = end + (pair ? 2 : 1);
    }
    return lines;
}

// The name of a section's header line ("[name]", the closing bracket
// optional); false for any other line.
bool ReadSectionName(const std::wstring& line, std::wstring* name) {
    const std::wstring trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed[0] != L'[') return false;
    // The last bracket closes the name, so "[a]b]" is named "a]b". With no bracket at all, the
    // rest of the line is the name.
    const size_t close = trimmed.rfind(L']');
    *name = Trimmed(trimmed.substr(1, close == kNone ? kNone : close - 1));
    return true;
}

bool IsSectionHeader(const std::wstring& line, const std::wstring& wanted) {
    std::wstring name;
    return ReadSectionName(line, &name) && SameName(name, wanted);
}

bool IsKeyLine(const std::wstring& line, const std::wstring& wanted) {
    // A line without "=" is compared as a whole, so a bare "key" counts as that key with an empty
    // value. Blank lines are ruled out first, since their empty name would match an empty key.
    return !IsBlankLine(line) && SameName(Trimmed(line.substr(0, line.find(L'='))), wanted);
}

// The first section of a name: its header line and the line after its
// last one (both the line count when there is no such section).
struct SectionLines {
    size_t header;
    size_t end;
};

SectionLines FindSection(const std::vector<std::wstring>& lines, const std::wstring& wanted) {
    size_t header = 0;
    while (header < lines.size() && !IsSectionHeader(lines[header], wanted)) ++header;
    if (header == lines.size()) return SectionLines{header, header};
    std::wstring name;
    size_t end = header + 1;
    while (end < lines.size() && !ReadSectionName(lines[end], &name)) ++end;
    return SectionLines{header, end};
}

size_t FindKeyLine(const std::vector<std::wstring>& lines, const SectionLines& section, const std::wstring& wanted) {
    // For a missing section this starts one past the line count, beyond the section's end. Callers
    // must therefore test the result against the end with an order comparison, not for equality.
    size_t found = section.header + 1;
    while (found < section.end && !IsKeyLine(lines[found], wanted)) ++found;
    return found;
}

std::wstring Unquoted(const std::wstring& text) {
    // The length check keeps a lone quote from serving as both ends of a pair.
    if (text.size() >= 2 && (text.front() == L'"' || text.front() == L'\'') && text.back() == text.front()) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

}  // namespace

bool GetIniValue(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                 std::wstring* value) {
    const std::vector<std::wstring> lines = SplitLines(text);
    const SectionLines range = FindSection(lines, Trimmed(section));
    const size_t line = FindKeyLine(lines, range, Trimmed(key));
    if (line >= range.end) return false;
    // Only the first "=" separates, so "a=b=c" has the value "b=c".
    const size_t equals = lines[line].find(L'=');
    *value = equals == kNone ? std::wstring() : Unquoted(Trimmed(lines[line].substr(equals + 1)));
    return true;
}

std::wstring SetIniValue(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                         const wchar_t* value) {
    std::vector<std::wstring> lines = SplitLines(text);
    const std::wstring wantedSection = Trimmed(section);
    const std::wstring wantedKey = Trimmed(key);
    const std::wstring keyLine = value != nullptr ? wantedKey + L"=" + value : std::wstring();

    const SectionLines range = FindSection(lines, wantedSection);
    if (range.header == lines.size()) {
        if (value != nullptr) {
            if (!lines.empty() && !IsBlankLine(lines.back())) lines.emplace_back();
            lines.push_back(L"[" + wantedSection + L"]");
            lines.push_back(keyLine);
        }
    } else {
        const size_t found = FindKeyLine(lines, range, wantedKey);
        if (found < range.end) {
            if (value != nullptr) {
                lines[found] = keyLine;
            } else {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found));
            }
        } else if (value != nullptr) {
            // The new line goes before the blank lines that set off the next section. With "[A]",
            // "x=1", a blank and "[B]", the end is 3 and the line is inserted at 2. The bound
            // keeps it below the header even when the section holds only blanks.
            size_t at = range.end;
            while (at > range.header + 1 && IsBlankLine(lines[at - 1])) --at;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), keyLine);
        }
    }

    std::wstring result;
    for (const std::wstring& line : lines) result += line + L"\r\n";
    return result;
}
