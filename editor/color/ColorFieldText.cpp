#include "editor/color/ColorFieldText.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "editor/color/ColorConversion.h"

namespace {

std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return std::wstring();
    const size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool ParseThree(const std::array<std::wstring, 3>& fields, std::array<int, 3>& values) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!ParseDecimalField(fields[i], &values[i])) return false;
    }
    return true;
}

}  // namespace

std::wstring FormatHexField(uint32_t argb) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%06X", argb & 0xFFFFFFu);
    return text;
}

int AlphaToPercent(uint32_t argb) { return static_cast<int>(((argb >> 24) * 100 + 127) / 255); }

int PercentToAlpha(int percent) { return (std::clamp(percent, 0, 100) * 51 + 10) / 20; }

std::array<int, 3> RgbFieldValues(uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

std::array<int, 3> HsvFieldValues(uint32_t argb) {
    const HsvParts hsv = RgbToHsv(argb | 0xFF000000u);
    return {static_cast<int>(hsv.h * 360 + 0.5f) % 360, static_cast<int>(hsv.s * 100 + 0.5f),
            static_cast<int>(hsv.v * 100 + 0.5f)};
}

bool ParseHexColorText(const std::wstring& text, uint32_t* value) {
    std::wstring digits = Trimmed(text);
    if (!digits.empty() && digits[0] == L'#') digits.erase(0, 1);
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) return false;
    if (!std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return std::iswxdigit(c) != 0; })) return false;
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    *value = static_cast<uint32_t>(std::wcstoul(digits.c_str(), nullptr, 16));
    return true;
}

bool ParseDecimalField(const std::wstring& text, int* value) {
    const std::wstring digits = Trimmed(text);
    if (digits.empty() || digits.size() > 9) return false;
    if (!std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) return false;
    *value = static_cast<int>(std::wcstol(digits.c_str(), nullptr, 10));
    return true;
}

bool RgbFromFields(const std::array<std::wstring, 3>& fields, uint32_t* rgb) {
    std::array<int, 3> values{};
    if (!ParseThree(fields, values)) return false;
    *rgb = 0;
    for (int value : values) *rgb = *rgb << 8 | static_cast<uint32_t>(std::min(value, 255));
    return true;
}

bool HsvFromFields(const std::array<std::wstring, 3>& fields, uint32_t* rgb) {
    std::array<int, 3> values{};
    if (!ParseThree(fields, values)) return false;
    const int hue = std::min(values[0], 360) % 360;
    const float saturation = static_cast<float>(std::min(values[1], 100)) / 100;
    const float value = static_cast<float>(std::min(values[2], 100)) / 100;
    *rgb = HsvToArgb(static_cast<float>(hue) / 360, saturation, value) & 0xFFFFFFu;
    return true;
}
