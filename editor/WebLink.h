#pragma once
// Which decoded texts are web links the user may open: exactly one
// well-formed http or https address, or one that starts with "www." (which
// opens as http). Anything else (other schemes, several lines, blanks or
// control characters, a missing or malformed host) is only text.
#include <string>

bool IsWebLink(const std::wstring& text);

// The address to open for a web link ("http://" put before "www."); empty
// for any text that is not one.
std::wstring WebLinkAddress(const std::wstring& text);
