#pragma once
// A parsed image attribute string ("bkimage", "normalimage", ...): either a
// bare image name or key='value' pairs such as file='btn.png' corner='4,4,4,4'.
#include <windows.h>

#include "framework/core/UIString.h"

namespace Wui {

class CPaintManagerUI;

struct UIDrawInfo {
    CUIString drawText;    // the attribute string as given
    CUIString modifyText;  // a second string of the same grammar, applied after it
    CUIString imageName;   // the whole draw text unless "file" or "res" names the image
    CUIString resourceType;
    RECT dest;
    RECT source;
    RECT corner;           // nine-grid insets of the source
    DWORD mask;            // 0: none
    DWORD fade;            // constant alpha of the blend, 255 = opaque
    int rotate;
    bool hole;
    bool xTiled;
    bool yTiled;
    bool hsl;
    bool gdiplus;
    SIZE size;
    RECT padding;
    CUIString align;

    UIDrawInfo();
    void Clear();
    // Parses the draw text, then the modify text (later keys win). With a
    // manager whose DPI scale is not 100 percent the image name is switched
    // to its "@Nx." variant and the corner scaled to match.
    void Parse(const wchar_t* draw, const wchar_t* modify, CPaintManagerUI* manager);
};

// "a.png" at 150 percent -> "a@1.5x.png"; every "." gets the suffix. The
// name is returned unchanged at 100 percent.
CUIString MakeDpiImageName(const wchar_t* name, int scalePercent);

// "a@2x.png" -> "a.png": the text before the last "@" and the text from the
// last "."; false when the name has no "@" or no ".".
bool StripDpiSuffix(const CUIString& name, CUIString& stripped);

}  // namespace Wui
