#pragma once
// The image writers and readers answer false on failure and hand the caller
// a short English text when it asked for one.
#include <string>

inline bool Fail(std::string* error, const char* text) {
    if (error) *error = text;
    return false;
}
