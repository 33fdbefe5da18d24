/*
 * Creates the rich-edit text services for a host and translates fonts, colours and pixel sizes
 * into the units and structures they expect. A format usually starts from MakeEmptyCharFormat, is
 * filled by ApplyFontToCharFormat and ToTextColor, and can then go to the services through
 * PushDefaultCharFormat. The conversions depend on the DPI of the device context passed in.
 */
#include "framework/controls/UITextServices.h"

#include <cwchar>

#include "framework/core/UISystemLibrary.h"

namespace Wui {

const IID kIidTextServices = {0x8D33F740, 0xCF58, 0x11CE, {0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};
const IID kIidTextHost = {0xC5BDD8D0, 0xD26E, 0x11CE, {0xA8, 0x9E, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};

namespace {

using CreateTextServicesFunction = HRESULT(WINAPI*)(IUnknown* outer, ITextHost* host, IUnknown** services);

// Twips and HIMETRIC units per inch.
constexpr int kTwipsPerInch = 1440;
constexpr int kHimetricPerInch = 2540;

}  // namespace

ITextServices* CreateTextServicesForHost(ITextHost* host) {
    HMODULE library = Wui::LoadSystemLibrary(L"Msftedit.dll");
    if (library == nullptr) return nullptr;
    auto create = reinterpret_cast<CreateTextServicesFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "CreateTextServices")));
    if (create == nullptr) return nullptr;
    IUnknown* unknown = nullptr;
    if (FAILED(create(nullptr, host, &unknown)) || unknown == nullptr) return nullptr;
    ITextServices* services = nullptr;
    if (FAILED(unknown->QueryInterface(kIidTextServices, reinterpret_cast<void**>(&services)))) services = nullptr;
    // QueryInterface took a reference of its own, so dropping this one leaves the caller holding
    // exactly one, or none if the query failed.
    unknown->Release();
    return services;
}

LONG FontHeightToTwips(LONG fontHeight, HDC dc) {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // The negative factor turns a character height into a positive size: -16 at 96 DPI gives 240
    // twips, which is 12 points. An unknown DPI yields 0 instead of a division by zero.
    return dpi > 0 ? fontHeight * -kTwipsPerInch / dpi : 0;
}

void ApplyFontToCharFormat(const LOGFONTW& font, HDC dc, CHARFORMAT2W& format) {
    format.yHeight = FontHeightToTwips(font.lfHeight, dc);
    // Clears the bit as well as setting it, so a reused format does not keep the previous font's
    // bold or italic.
    const auto effect = [&format](DWORD bit, bool on) {
        format.dwEffects = on ? (format.dwEffects | bit) : (format.dwEffects & ~bit);
    };
    effect(CFE_BOLD, font.lfWeight >= FW_BOLD);
    effect(CFE_ITALIC, font.lfItalic != 0);
    effect(CFE_UNDERLINE, font.lfUnderline != 0);
    format.bCharSet = font.lfCharSet;
    format.bPitchAndFamily = font.lfPitchAndFamily;
    wcsncpy(format.szFaceName, font.lfFaceName, LF_FACESIZE - 1);
    // wcsncpy adds no terminator when the name fills all the units it may copy.
    format.szFaceName[LF_FACESIZE - 1] = 0;
}

COLORREF ToTextColor(DWORD argb) {
    // ARGB keeps red in the high colour byte and COLORREF in the low one, so 0xFF336699 becomes
    // 0x00996633. The alpha is dropped.
    const COLORREF color = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    return color == 0 ? RGB(0, 0, 1) : color;
}

CHARFORMAT2W MakeEmptyCharFormat() {
    CHARFORMAT2W format{};
    // Rich edit tells the structure's version by this size, so it must be set before the format is
    // sent.
    format.cbSize = sizeof(format);
    format.dwMask = CFM_SIZE | CFM_OFFSET | CFM_FACE | CFM_CHARSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    return format;
}

PARAFORMAT2 MakeDefaultParaFormat() {
    PARAFORMAT2 format{};
    format.cbSize = sizeof(format);
    format.dwMask = PFM_ALL;
    format.wAlignment = PFA_LEFT;
    format.cTabCount = 1;
    format.rgxTabs[0] = 720;
    return format;
}

SIZEL PixelsToHimetric(SIZE pixels, HDC dc) {
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // MulDiv rounds and uses a 64-bit product: 96 pixels at 96 DPI give 2540.
    return SIZEL{dpiX > 0 ? MulDiv(pixels.cx, kHimetricPerInch, dpiX) : 0,
                 dpiY > 0 ? MulDiv(pixels.cy, kHimetricPerInch, dpiY) : 0};
}

void PushDefaultCharFormat(ITextServices* services, const CHARFORMAT2W& format) {
    CHARFORMAT2W copy = format;
    services->TxSendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&copy), nullptr);
}

void PushClientRectChange(ITextServices* services) {
    // The first argument names the property that changed and the second its new value, so the bit
    // is passed in both.
    services->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE, TXTBIT_CLIENTRECTCHANGE);
}

void PushMaxLength(ITextServices* services, DWORD maxLength) {
    services->TxSendMessage(EM_EXLIMITTEXT, 0, static_cast<LPARAM>(maxLength), nullptr);
}

}  // namespace Wui
