#pragma once
// The text of a settings (ini) file, changed one value at a time the way the
// system's profile functions read it back: a "[name]" line opens a section,
// a "key=value" line holds a value, names compare without regard to case
// and to the blanks around them, and of two sections with one name the
// first counts. Every other line (comments, blank lines, other sections
// and keys) stays as it was.
#include <string>

// The text with `key` of `section` set to `value`: the key's line is
// replaced, or a new line goes after the section's last non-blank line, or
// a new section goes at the end. A null value removes the key's line.
// Lines of the result end in "\r\n".
std::wstring SetIniValue(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                         const wchar_t* value);

// The value of `key` in the first section named `section`, without the
// blanks around it and without one pair of enclosing quotes (double or
// single); false when the section or the key is missing.
bool GetIniValue(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                 std::wstring* value);
