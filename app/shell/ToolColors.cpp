#include "app/shell/ToolColors.h"

#include <cwchar>
#include <string>

#include "app/shell/AppPaths.h"
#include "app/shell/IniFile.h"

namespace {

constexpr int kCustomColorIndex = 7;
constexpr int kFixedColorCount = 7;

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

// art/make_skin_icons.py reads the swatches' colours from these lines.
uint32_t GetPaletteColor(PaletteColor color) {
    switch (color) {
        case PaletteColor::Red: return 0xFFFF4141;
        case PaletteColor::Yellow: return 0xFFFF8800;
        case PaletteColor::Blue: return 0xFF3370FF;
        case PaletteColor::Green: return 0xFF34C724;
        case PaletteColor::Black: return 0xFF333333;
        case PaletteColor::White: return 0xFFFFFFFF;
        case PaletteColor::Gray: return 0xFFC0C0C0;
    }
    return GetPaletteColor(PaletteColor::Red);
}

uint32_t GetToolColor(int index) {
    if (index == kCustomColorIndex) return LoadCustomColor();
    const bool isFixed = index >= 0 && index < kFixedColorCount;
    return GetPaletteColor(isFixed ? static_cast<PaletteColor>(index) : PaletteColor::Red);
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
