#pragma once
// The system's windowless rich-edit text services, shared by every text host
// of the program (the rich edit control and the annotation text tools):
// creating them for a host, the interface identifiers, and the formats and
// sizes a host hands to them.
//
// The text services of some systems (Wine's) read the back style and the
// rich-text bit only when they are created, so a host has them set before;
// they take the default character format and the maximum length only then
// too, and lay the text out for a new client rectangle only on the
// client-rectangle notice: the Push functions below give them those changes
// through messages and notices that every text services implementation
// understands.
#include <windows.h>
#include <richedit.h>
#include <textserv.h>

namespace Wui {

// The platform header declares both interfaces; the identifiers are ours.
extern const IID kIidTextServices;  // {8D33F740-CF58-11CE-A89D-00AA006CADC5}
extern const IID kIidTextHost;      // {C5BDD8D0-D26E-11CE-A89E-00AA006CADC5}

using ITextHost = ::ITextHost;

// Loads "Msftedit.dll" (it stays loaded) and creates text services that
// talk to `host`. Null when the library, its CreateTextServices or the
// ITextServices interface is missing. The caller owns the reference.
ITextServices* CreateTextServicesForHost(ITextHost* host);

// A font height (LOGFONT lfHeight, negative for a character height) in
// twips at the vertical DPI of `dc`.
LONG FontHeightToTwips(LONG fontHeight, HDC dc);

// Size, bold, italic and underline, character set, pitch and face of the
// font, written into the format (the other fields stay).
void ApplyFontToCharFormat(const LOGFONTW& font, HDC dc, CHARFORMAT2W& format);

// An ARGB colour as the COLORREF of a character format. Pure black is
// raised to 1: it looks the same but is never taken for transparent on a
// layered window.
COLORREF ToTextColor(DWORD argb);

// A character format with every field zeroed and the mask of size, face,
// colour, effects, offset and character set.
CHARFORMAT2W MakeEmptyCharFormat();

// Left aligned, one tab stop at 720 twips.
PARAFORMAT2 MakeDefaultParaFormat();

// A size in pixels as HIMETRIC (0.01 mm) at the DPI of `dc`.
SIZEL PixelsToHimetric(SIZE pixels, HDC dc);

// The host's default character format changed: the services take it as
// their default and apply it to the text at once.
void PushDefaultCharFormat(ITextServices* services, const CHARFORMAT2W& format);

// The host's client rectangle changed size: the services read it again and
// lay the text out for it.
void PushClientRectChange(ITextServices* services);

// The host's maximum length changed.
void PushMaxLength(ITextServices* services, DWORD maxLength);

}  // namespace Wui
