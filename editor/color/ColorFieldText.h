#pragma once
// The texts of the colour picker's fields and how typed texts become a
// colour. A text that is not a well-formed value gives no colour at all,
// so a field being typed never half-applies.
#include <array>
#include <cstdint>
#include <string>

// "%06X" of the low 24 bits: six upper-case digits without "#".
std::wstring FormatHexField(uint32_t argb);
// The alpha byte in percent, rounded: (A * 100 + 127) / 255.
int AlphaToPercent(uint32_t argb);
// A percent (clamped to 0..100) as an alpha byte, percent * 2.55 rounded.
int PercentToAlpha(int percent);
// The three numbers the RGB row shows.
std::array<int, 3> RgbFieldValues(uint32_t argb);
// The hue in degrees (0..359) and saturation and value in percent that the
// HSV row shows.
std::array<int, 3> HsvFieldValues(uint32_t argb);

// Blanks around, one leading "#", then 3 (RGB, each digit doubled), 6
// (RRGGBB) or 8 (AARRGGBB) hexadecimal digits of either case.
bool ParseHexColorText(const std::wstring& text, uint32_t* value);
// Blanks around decimal digits and nothing else.
bool ParseDecimalField(const std::wstring& text, int* value);
// Three decimal fields, each clamped to 0..255; the result has no alpha byte.
bool RgbFromFields(const std::array<std::wstring, 3>& fields, uint32_t* rgb);
// Hue clamped to 0..360 and taken modulo 360, saturation and value clamped
// to 0..100; the result has no alpha byte.
bool HsvFromFields(const std::array<std::wstring, 3>& fields, uint32_t* rgb);
