#pragma once
// The system's windowless rich-edit text services, shared by every text host
// of the program (the rich edit control and the annotation text tools):
// creating them for a host, the interface identifiers, and the formats and
// sizes a host hands to them.
//
// The text services of some systems (Wine's) take the default character
// format and the maximum length only when they are created and do not lay
// the text out again when the client rectangle changes; the Push functions
// below give them those changes through messages that every text services
// implementation understands.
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

// A character format with every field zeroed and the mask of size, face,
// colour, effects, offset and character set.
CHARFORMAT2W MakeEmptyCharFormat();

// Left aligned, one tab stop at 720 twips.
PARAFORMAT2 MakeDefaultParaFormat();

// A size in pixels as HIMETRIC (0.01 mm) at the DPI of `dc`.
SIZEL PixelsToHimetric(SIZE pixels, HDC dc);

// The host's default character format changed, or the text must be laid out
// again for a new client rectangle: the services get the format as their
// default, which they apply and lay out at once.
void PushDefaultCharFormat(ITextServices* services, const CHARFORMAT2W& format);

// The host's maximum length changed.
void PushMaxLength(ITextServices* services, DWORD maxLength);

}  // namespace Wui
