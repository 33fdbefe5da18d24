#include "app/shell/ToolColors.h"

#include <cwchar>
#include <string>

#include "app/shell/AppPaths.h"
#include "app/shell/IniFile.h"

namespace {

constexpr uint32_t kDefaultToolColor = 0xFFFF4141;
constexpr uint32_t kPaletteColors[] = {0xFFFF8800, 0xFF3370FF, 0xFF34C724, 0xFF333333, 0xFFFFFFFF, 0xFFC0C0C0};
constexpr int kCustomColorIndex = 7;

struct CustomColor {
    uint32_t value = 0xFFD84A2F;
    bool loaded = false;
};

CustomColor& TheCustomColor() {
    static CustomColor color;
    return color;
}

uint32_t WithAlpha(uint32_t color) { return (color >> 24) == 0 ? color | 0xFF000000u : color; }

}  // namespace

uint32_t GetToolColor(int index) {
    if (index == kCustomColorIndex) return LoadCustomColor();
    if (index >= 1 && index <= 6) return kPaletteColors[index - 1];
    return kDefaultToolColor;
}

uint32_t LoadCustomColor() {
    CustomColor& custom = TheCustomColor();
    if (custom.loaded) return custom.value;
    custom.loaded = true;
    const std::wstring ini = GetIniFilePath();
    const std::wstring text = ini.empty() ? std::wstring() : ReadIniString(ini, L"Palette", L"custom_color", 31);
    if (!text.empty()) custom.value = WithAlpha(static_cast<uint32_t>(std::wcstoul(text.c_str(), nullptr, 16)));
    return custom.value;
}

bool SaveCustomColor(uint32_t color) {
    CustomColor& custom = TheCustomColor();
    custom.value = WithAlpha(color);
    custom.loaded = true;
    wchar_t text[16];
    std::swprintf(text, 16, L"%08X", custom.value);
    return WriteIniString(GetIniFilePath(), L"Palette", L"custom_color", text);
}
