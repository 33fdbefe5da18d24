#pragma once
// Values of the settings file, read as the system's profile functions read
// them (section and key names compare without regard to case) except that a
// file without a byte order mark that is valid UTF-8 is read as UTF-8;
// written by replacing the whole file in one step.
#include <string>

// The value, at most `maxUnits` units; empty when the file, the section or
// the key is missing.
std::wstring ReadIniString(const std::wstring& path, const wchar_t* section, const wchar_t* key, size_t maxUnits);
// The leading decimal number of the value; `fallback` when it is missing.
int ReadIniInt(const std::wstring& path, const wchar_t* section, const wchar_t* key, int fallback);
// Writes a value, creating the file (in UTF-16) and the section when
// needed; a null value deletes the key. A file read as UTF-8 (with or
// without its mark) stays UTF-8, one read in the ANSI code page stays so
// while the code page holds every character, any other becomes UTF-16. A
// write that fails leaves the file as it was; so does one that would make
// a file too large to be read back.
bool WriteIniString(const std::wstring& path, const wchar_t* section, const wchar_t* key, const wchar_t* value);
