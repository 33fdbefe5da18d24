#pragma once
// The program's version and release date, as the about page shows them.
inline constexpr char kProgramVersion[] = "1.0.0";
inline constexpr wchar_t kReleaseDate[] = L"2026/12/11";
