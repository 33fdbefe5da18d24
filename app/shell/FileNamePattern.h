#pragma once
// File names from patterns such as "qelix_$yyyy-$MM-$dd_$HH-$mm-$ss": the
// tokens $yyyy, $yy, $MM, $dd, $HH, $mm and $ss (case-sensitive) take the
// given local time.
#include <windows.h>

#include <string>

constexpr size_t kMaxFileNameUnits = 160;

const std::wstring& GetDefaultFileNamePattern();

// The pattern with its tokens replaced; a "$" that starts no token stays.
std::wstring ExpandPatternFields(const std::wstring& pattern, const SYSTEMTIME& time);
// Without control characters, \ / : * ? " < > |, trailing blanks and dots,
// and leading blanks.
std::wstring SanitizeFileName(const std::wstring& name);
// A file name without extension: the expanded and sanitised pattern (the
// default pattern when the pattern is empty or sanitises to nothing), at
// most 160 units, never ending in half a surrogate pair.
std::wstring ExpandFileNamePattern(const std::wstring& pattern, const SYSTEMTIME& time);
