#pragma once
// The resource records a paint manager keeps: fonts, images, default
// attribute texts, styles and parsed image strings, per window and once for
// the whole process.
#include <windows.h>

#include <memory>

#include "framework/core/UIGdiHolders.h"
#include "framework/core/UIString.h"
#include "framework/core/UIStringMap.h"

namespace Gdiplus {
class Image;
}

namespace Wui {

struct UIFontRecord {
    UIFontHandle font;
    CUIString faceName;   // the face actually used
    int size = 0;         // unscaled pixel height from the layout
    bool bold = false;
    bool underline = false;
    bool italic = false;
    TEXTMETRICW metrics{};  // tmHeight 0: not read yet
};

struct UIGdiplusImageDeleter {
    void operator()(Gdiplus::Image* image) const;
};

struct UIImageRecord {
    std::unique_ptr<Gdiplus::Image, UIGdiplusImageDeleter> gdiplusImage;
    // 32-bit DIB section, premultiplied BGRA; a decoded file's picture is
    // shared with the process's image cache and other windows.
    UISharedBitmap bitmap;
    // The DIB section's own bits when the loader made the bitmap: a view
    // that lives and dies with `bitmap`, never freed on its own, and written
    // only where the record has the bitmap to itself. Null for bitmaps
    // registered by callers.
    BYTE* pixels = nullptr;
    std::unique_ptr<BYTE[]> hslSource;  // untinted copy of the pixels, for re-tinting
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    bool keepHsl = false;
    CUIString resourceType;
    DWORD mask = 0;
};

struct UIResourceInfo {
    DWORD disabledColor = 0;
    DWORD fontColor = 0;
    DWORD linkFontColor = 0;
    DWORD linkHoverFontColor = 0;
    DWORD selectedBkColor = 0;
    UIFontRecord defaultFont;
    CUIStringMap fonts{83};        // decimal id text -> UIFontRecord*, owned
    CUIStringMap images{83};       // name -> UIImageRecord*, owned
    CUIStringMap tagDefaults{83};  // layout tag -> CUIString*, owned
    CUIStringMap styles{83};       // style name -> CUIString*, owned
    CUIStringMap drawInfos{83};    // "%s%s" of draw and modify text -> UIDrawInfo*, owned

    UIResourceInfo() = default;
    ~UIResourceInfo();
    UIResourceInfo(const UIResourceInfo&) = delete;
    UIResourceInfo& operator=(const UIResourceInfo&) = delete;

    void DeleteFonts();
    void DeleteImages();
    void DeleteTagDefaults();
    void DeleteStyles();
    void DeleteDrawInfos();
};

}  // namespace Wui
