// Plain text through GDI or GDI+, and text measuring.
#include <objidl.h>
#include <gdiplus.h>

#include <cwchar>
#include <string>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"
#include "framework/core/UIRendererInternal.h"

namespace Wui {

namespace {

// "&#xE601;" anywhere in a text names one glyph of an icon font: at most
// four hexadecimal digits, optionally followed by ";" or a blank.
bool ParseIconGlyph(const wchar_t* text, wchar_t& glyph) {
    // The search takes the first marker anywhere in the text. The length cap keeps the copy inside
    // a short string, and four hexadecimal digits cannot exceed 0xFFFF, so the value fits a 16-bit
    // wchar_t.
    const wchar_t* start = std::wcsstr(text, L"&#x");
    if (start == nullptr) return false;
    std::wstring digits(start + 3, std::min<size_t>(std::wcslen(start + 3), 4));
    // The blank has to go before the semicolon: "&#x41; " yields "41; ", then "41;", then "41",
    // which parses to 0x41.
    if (!digits.empty() && digits.back() == L' ') digits.pop_back();
    if (!digits.empty() && digits.back() == L';') digits.pop_back();
    glyph = static_cast<wchar_t>(std::wcstoul(digits.c_str(), nullptr, 16));
    return true;
}

}  // namespace

// Layered windows and managers set to GDI+ text take the GDI+ path; the rest use GDI. With
// DT_CALCRECT in the format, either path resizes the caller's rect instead of drawing.
void CUIRenderer::DrawPlainText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, DWORD color,
                                int font, UINT format) {
    if (text == nullptr || manager == nullptr) return;
    if (manager->IsLayered() || manager->IsUseGdiplusText()) {
        DrawTextGdiPlus(dc, manager, rect, text, color, font, format);
        return;
    }
    // Without transparent mode, GDI would fill the cell behind each character with the DC's
    // background colour.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(color));
    UISelection selection(dc, manager->GetFontById(font));
    wchar_t glyph = 0;
    if (ParseIconGlyph(text, glyph)) {
        // The glyph is a lone character with no terminator, so the length must be 1. Text around
        // the marker is not drawn.
        DrawTextW(dc, &glyph, 1, &rect, format);
    } else {
        DrawTextW(dc, text, -1, &rect, format);
    }
}

// The fill comes first because the text is drawn over it. A null text returns before the fill, so
// the background is left unpainted too.
void CUIRenderer::FillAndDrawText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text,
                                  DWORD textColor, int font, UINT format, DWORD backColor) {
    if (text == nullptr || manager == nullptr) return;
    FillRect(dc, rect, backColor);
    DrawPlainText(dc, manager, rect, text, textColor, font, format);
}

// Translates the DT_ flags into a GDI+ string format, then measures or draws. The top byte of the
// colour is not used.
void CUIRenderer::DrawTextGdiPlus(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, DWORD color,
                                  int font, UINT format) {
    if (text == nullptr || manager == nullptr) return;
    HFONT fontHandle = manager->GetFontById(font);
    // The font must be selected before the fallback below, which builds a GDI+ font from whatever
    // the DC currently holds.
    UISelection selection(dc, fontHandle);
    Gdiplus::Graphics graphics(dc);
    LOGFONTW logFont{};
    std::unique_ptr<Gdiplus::Font> gdiplusFont;
    if (fontHandle != nullptr && GetObjectW(fontHandle, sizeof logFont, &logFont) != 0) {
        gdiplusFont = std::make_unique<Gdiplus::Font>(dc, &logFont);
    } else {
        gdiplusFont = std::make_unique<Gdiplus::Font>(dc);
    }
    const UINT hint = manager->GetTextRenderingHint();
    // Values outside 1 to 5 become 0, the system default; a hint of 7, for example, ends up as 0.
    graphics.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(hint >= 1 && hint <= 5 ? hint : 0));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    // Alpha just below opaque keeps GDI+ blending text on layered windows.
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFE, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));

    // GenericTypographic returns a shared object, so a clone is changed instead.
    std::unique_ptr<Gdiplus::StringFormat> stringFormat(Gdiplus::StringFormat::GenericTypographic()->Clone());
    if ((format & DT_END_ELLIPSIS) != 0) stringFormat->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    stringFormat->SetHotkeyPrefix((format & DT_NOPREFIX) != 0 ? Gdiplus::HotkeyPrefixHide : Gdiplus::HotkeyPrefixShow);
    INT flags = 0;
    if ((format & DT_NOCLIP) != 0) flags |= Gdiplus::StringFormatFlagsNoClip;
    if ((format & DT_SINGLELINE) != 0) flags |= Gdiplus::StringFormatFlagsNoWrap;
    // This replaces the flags inherited from the typographic format, including its own no-clip
    // flag, so text is clipped unless DT_NOCLIP is given.
    stringFormat->SetFormatFlags(flags);
    // DT_LEFT and DT_TOP are zero and cannot be tested, so they are the fallbacks. Centring wins
    // if combined with right or bottom.
    stringFormat->SetAlignment((format & DT_CENTER) != 0  ? Gdiplus::StringAlignmentCenter
                               : (format & DT_RIGHT) != 0 ? Gdiplus::StringAlignmentFar
                                                          : Gdiplus::StringAlignmentNear);
    stringFormat->SetLineAlignment((format & DT_VCENTER) != 0  ? Gdiplus::StringAlignmentCenter
                                   : (format & DT_BOTTOM) != 0 ? Gdiplus::StringAlignmentFar
                                                               : Gdiplus::StringAlignmentNear);

    // The width also matters when measuring: unless DT_SINGLELINE is set, text wraps at it, so
    // callers must pass a meaningful rect.
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                                static_cast<Gdiplus::REAL>(RectWidth(rect)),
                                static_cast<Gdiplus::REAL>(RectHeight(rect)));
    if ((format & DT_CALCRECT) != 0) {
        Gdiplus::RectF bounds;
        graphics.MeasureString(text, -1, gdiplusFont.get(), layout, stringFormat.get(), &bounds);
        // The cast drops the fraction and the added 1 makes up for it, so nothing is cut off: a
        // width of 41.6 becomes 42, and exactly 41 also becomes 42.
        rect.right = rect.left + static_cast<LONG>(bounds.Width) + 1;
        rect.bottom = rect.top + static_cast<LONG>(bounds.Height) + 1;
    } else {
        graphics.DrawString(text, -1, gdiplusFont.get(), layout, stringFormat.get(), &brush);
    }
}

// Measures with GDI as one line, without wrapping or treating "&" as a prefix. Null arguments give
// a zero size. GDI+ spaces text differently, so its drawn width can differ from this result.
SIZE CUIRenderer::MeasureText(HDC dc, CPaintManagerUI* manager, const wchar_t* text, int font) {
    SIZE size{0, 0};
    if (text == nullptr || manager == nullptr) return size;
    UISelection selection(dc, manager->GetFontById(font));
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &size);
    return size;
}

}  // namespace Wui
