#pragma once
// Text conversions between UTF-16, UTF-8 and the ANSI code page, and small
// text helpers shared by the application.
#include <string>
#include <vector>

// Each converts up to the first zero of its input. Characters that the ANSI
// code page cannot represent become the system's default character.
std::wstring AnsiToWide(const std::string& text);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
std::string WideToUtf8(const std::wstring& text);
// Exactly `length` bytes (zeros included) in the code page, with the
// MultiByteToWideChar flags; empty when they do not convert.
std::wstring CodePageToWide(const char* bytes, int length, unsigned codePage, unsigned long flags);

// The pieces between the occurrences of `delimiter`, always ending with the
// remainder after the last one (so a trailing delimiter gives an empty last
// piece). An empty delimiter gives the text itself.
std::vector<std::wstring> SplitWideString(const std::wstring& text, const std::wstring& delimiter);

// The decimal tick count: the default identifier of a new annotation.
std::string MakeTickCountId();
