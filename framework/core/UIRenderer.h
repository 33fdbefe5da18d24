#pragma once
// The framework's drawing and image-loading routines. Stateless: every call
// gets the device context (and, where fonts, images or DPI are involved,
// the paint manager of the window) it works with.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Gdiplus {
class Image;
}

namespace Wui {

class CControlUI;
class CPaintManagerUI;
class CUIString;
struct UIDrawInfo;
struct UIImageRecord;

// One clip of a device context, from BeginRectClip/BeginRoundRectClip to
// EndClip. Owns both regions.
struct UIClipRecord {
    RECT rect{};
    HRGN savedRegion = nullptr;  // the clip in force before (or the clip box)
    HRGN ownRegion = nullptr;    // what was intersected into it
    HDC dc = nullptr;

    UIClipRecord() = default;
    ~UIClipRecord();
    UIClipRecord(const UIClipRecord&) = delete;
    UIClipRecord& operator=(const UIClipRecord&) = delete;
};

class CUIRenderer {
public:
    CUIRenderer() = delete;

    // Surfaces, fills, borders and clipping.
    static HBITMAP CreateDib32(HDC dc, int width, int height, BYTE** bits);
    // Writes to the pages of fresh memory (a new surface's pixels) in turn
    // for as long as `worthIt` says so (asked every few dozen pages), so that
    // what draws into it later does not wait for the system to map each page
    // on first use: a screen-sized surface has thousands. Another thread
    // may write into the memory meanwhile (its start aligned to 4 bytes).
    static void TouchPages(void* memory, size_t size, const std::function<bool()>& worthIt);
    // The rectangles a region is made of; none for an empty or bad region.
    static std::vector<RECT> GetRegionRects(HRGN region);
    static void FillRect(HDC dc, const RECT& rect, DWORD color);
    static void GradientFill(HDC dc, const RECT& rect, DWORD color1, DWORD color2, bool vertical, int steps);
    static void DrawLine(HDC dc, const RECT& rect, int width, DWORD color, int penStyle = PS_SOLID);
    static void DrawRect(HDC dc, const RECT& rect, int width, DWORD color, int dashStyle = 0);
    static void DrawRoundRect(HDC dc, const RECT& rect, int width, int roundWidth, int roundHeight, DWORD color,
                              int dashStyle = 0);
    // Source-over of one colour onto the part of a rectangle with corners of
    // `radius` that lies within `within`, their edges smoothed; false when
    // it could not be drawn.
    static bool FillRoundRect(HDC dc, const RECT& rect, float radius, DWORD color, const RECT& within);
    static void DrawRoundRectGdiPlus(HDC dc, float x, float y, float width, float height, float radius,
                                     float penWidth, DWORD color, bool fill, DWORD fillColor, int dashStyle = 0);
    static void BeginRectClip(HDC dc, const RECT& rect, UIClipRecord& clip);
    static void BeginRoundRectClip(HDC dc, const RECT& clipRect, const RECT& shapeRect, int roundWidth,
                                   int roundHeight, UIClipRecord& clip);
    static void UseSavedClip(HDC dc, const UIClipRecord& clip);
    static void UseOwnClip(HDC dc, const UIClipRecord& clip);
    static void EndClip(UIClipRecord& clip);
    // The control (normally the root) painted into a new 32-bit bitmap of
    // the rect's size, then covered or tinted with the background colour
    // when its alpha is not 0. The caller owns the bitmap.
    static HBITMAP RenderRootToBitmap(CPaintManagerUI* manager, CControlUI* control, const RECT& rect,
                                      DWORD backgroundColor = 0);
    // The same for the manager's root, painting stopped at `stop`.
    static HBITMAP RenderControlToBitmap(CPaintManagerUI* manager, const RECT& rect, CControlUI* stop,
                                         DWORD backgroundColor = 0);
    static BOOL AlphaBlendFallback(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                                   int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend);

    // Colours (ARGB) and the hue/saturation/lightness tint.
    static DWORD AdjustColorHsl(DWORD color, short hue, short saturation, short lightness);
    static void AdjustImageHsl(bool enabled, UIImageRecord* image, short hue, short saturation, short lightness);
    static void RgbToHsl(DWORD color, float* hue, float* saturation, float* lightness);
    static void HslToRgb(DWORD* color, float hue, float saturation, float lightness);
    static void AvoidZeroColor(DWORD& color);

    // Images.
    static bool DrawImageSpec(HDC dc, CPaintManagerUI* manager, const RECT& controlRect, const RECT& paintRect,
                              const wchar_t* image, const wchar_t* modify = nullptr, HINSTANCE instance = nullptr);
    static bool DrawImageInfo(HDC dc, CPaintManagerUI* manager, const RECT& controlRect, const RECT& paintRect,
                              const UIDrawInfo* info, HINSTANCE instance = nullptr);
    static bool DrawImageByName(HDC dc, CPaintManagerUI* manager, const RECT& controlRect, const RECT& paintRect,
                                const wchar_t* name, const wchar_t* resourceType, const RECT& dest,
                                const RECT& source, const RECT& corner, DWORD mask, BYTE fade, int rotate,
                                bool gdiplus, bool hole, bool xTiled, bool yTiled, HINSTANCE instance = nullptr);
    static bool AlignSizeInRect(const RECT& container, SIZE size, const wchar_t* align, const RECT& padding,
                                RECT& out);
    static void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
                           const RECT& corner, bool alpha, BYTE fade = 255, bool hole = false, bool xTiled = false,
                           bool yTiled = false);
    static void DrawImageGdiPlus(HDC dc, Gdiplus::Image* image, const RECT& dest, const RECT& paint,
                                 const RECT& source, bool alpha, BYTE fade, int rotate);
    static UIImageRecord* LoadImageById(UINT id, const wchar_t* resourceType, DWORD mask, HINSTANCE instance);
    static UIImageRecord* LoadImageScaled(const wchar_t* name, const wchar_t* resourceType, DWORD mask,
                                          HINSTANCE instance, int scalePercent);
    // The picture of an image file or resource, decoded once a thread while
    // the process's image cache keeps it (UIImageCache.h).
    static UIImageRecord* LoadDecodedImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask,
                                           HINSTANCE instance, int scalePercent);
    // `name` may be a numbered resource (MAKEINTRESOURCEW). The caller frees
    // the bytes with delete[].
    static bool LoadRawBytes(const wchar_t* name, const wchar_t* resourceType, HINSTANCE instance, BYTE** bytes,
                             DWORD* length);
    static UIImageRecord* LoadImage(const wchar_t* name, const wchar_t* resourceType, DWORD mask,
                                    HINSTANCE instance);
    static void FreeImage(UIImageRecord* image, bool deleteRecord = true);

    // Text.
    static void DrawPlainText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, DWORD color,
                              int font, UINT format);
    static void FillAndDrawText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text,
                                DWORD textColor, int font, UINT format, DWORD backColor);
    static void DrawTextGdiPlus(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text, DWORD color,
                                int font, UINT format);
    static SIZE MeasureText(HDC dc, CPaintManagerUI* manager, const wchar_t* text, int font);
    static void DrawMarkupText(HDC dc, CPaintManagerUI* manager, RECT& rect, const wchar_t* text,
                               DWORD defaultColor, RECT* linkRects, CUIString* linkTexts, int& linkCount,
                               int font, UINT format);
};

}  // namespace Wui
