/*
 * Turns a watermark's text, colour index, opacity, size and position into GDI+ drawing calls.
 * DrawWatermark drops requests that would show nothing, builds the colour and measures the text.
 * It then either repeats the text under a tilted transform at the origins from
 * TileWatermarkOrigins, or draws it once where PlaceWatermarkText puts it. Those two placement
 * functions are plain arithmetic and touch no graphics object. The custom colour and the resolved
 * font face are shared by the whole process, and GDI+ must be running before the face is first
 * looked up.
 */
#include "annotate/WatermarkDrawing.h"

#include <algorithm>

#include "app/shell/ToolColors.h"
#include "framework/core/UIGdiHolders.h"

namespace {

// By the watermark bar's colour index, which is not the palette bar's.
constexpr PaletteColor kWatermarkColors[] = {PaletteColor::Red,   PaletteColor::Yellow, PaletteColor::Green,
                                             PaletteColor::Blue,  PaletteColor::Black,  PaletteColor::Gray,
                                             PaletteColor::White};
// Equals the length of kWatermarkColors, so the range check in GetWatermarkColor admits just the
// table's indexes 0 to 6.
constexpr int kCustomIndex = 7;
// GDI+ turns clockwise for positive angles, so the minus sign makes the text climb to the right.
constexpr float kTiltDegrees = -30;

// Returned by reference so that the setter and the getter work on the same static value.
uint32_t& CustomColor() {
    static uint32_t color = 0xFF7B61FF;
    return color;
}

bool IsEmptyRect(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// The face GDI's font mapper picks for the name with a Chinese character
// set: an installed face whatever the name says.
std::wstring MappedFace(const wchar_t* face) {
    LOGFONTW font{};
    font.lfHeight = -16;
    font.lfCharSet = GB2312_CHARSET;
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    Wui::UIFontHandle handle(CreateFontIndirectW(&font));
    Wui::UIWindowDc screen;
    if (!handle || screen.Get() == nullptr) return std::wstring();
    // Selecting the font makes GDI choose a real face, which GetTextFaceW then reports. Declared
    // last, the selection is destroyed before the DC and the font it refers to.
    Wui::UISelection selected(screen.Get(), handle.Get());
    wchar_t mapped[LF_FACESIZE] = {};
    return GetTextFaceW(screen.Get(), LF_FACESIZE, mapped) > 0 ? std::wstring(mapped) : std::wstring();
}

bool IsInstalled(const wchar_t* face) {
    Gdiplus::FontFamily family(face);
    return family.IsAvailable() != FALSE;
}

// Looked up once: the installed fonts do not change while the program runs.
const std::wstring& WatermarkFace() {
    static const std::wstring face = FindInstalledFace(L"Microsoft YaHei");
    return face;
}

}  // namespace

// Index 4 gives black, 7 the custom colour, and -1 or 8 falls back to red without reading outside
// the table.
uint32_t GetWatermarkColor(int index) {
    if (index == kCustomIndex) return GetCustomWatermarkColor();
    const bool isFixed = index >= 0 && index < kCustomIndex;
    return GetPaletteColor(isFixed ? kWatermarkColors[index] : PaletteColor::Red);
}

// 0x1000000 is the smallest value with a non-zero alpha byte: 0x7B61FF becomes 0xFF7B61FF, while
// 0x807B61FF is stored as given.
void SetCustomWatermarkColor(uint32_t argb) { CustomColor() = argb < 0x1000000u ? argb | 0xFF000000u : argb; }

uint32_t GetCustomWatermarkColor() { return CustomColor(); }

WatermarkPoint PlaceWatermarkText(int position, const RECT& area, float width, float height, float margin) {
    const auto left = static_cast<float>(area.left), top = static_cast<float>(area.top);
    const auto areaWidth = static_cast<float>(area.right - area.left);
    const auto areaHeight = static_cast<float>(area.bottom - area.top);
    // For an area of 200 x 100 at the origin, a text of 50 x 20 and a margin of 10, this gives x =
    // 140 and y = 70.
    const float rightX = left + areaWidth - margin - width, bottomY = top + areaHeight - margin - height;
    const float centreX = left + (areaWidth - width) / 2;
    WatermarkPoint point;
    switch (position) {
        case kWatermarkBottomRight: point = {rightX, bottomY}; break;
        case kWatermarkBottomLeft: point = {left + margin, bottomY}; break;
        case kWatermarkTopRight: point = {rightX, top + margin}; break;
        case kWatermarkTopLeft: point = {left + margin, top + margin}; break;
        case kWatermarkTopCentre: point = {centreX, top + margin}; break;
        case kWatermarkBottomCentre: point = {centreX, bottomY}; break;
        default: point = {centreX, top + (areaHeight - height) / 2}; break;
    }
    // The far edges first, so a text larger than the area starts at its left and top.
    if (point.x + width > left + areaWidth) point.x = left + areaWidth - width;
    if (point.y + height > top + areaHeight) point.y = top + areaHeight - height;
    // A text 300 wide in an area 200 wide at left 0 comes here with x = -100 and goes back to 0.
    point.x = std::max(point.x, left);
    point.y = std::max(point.y, top);
    return point;
}

std::vector<WatermarkPoint> TileWatermarkOrigins(const RECT& area, float width, float height) {
    std::vector<WatermarkPoint> origins;
    // A zero size would make a loop step zero, and that loop would never end.
    if (width <= 0 || height <= 0) return origins;
    const auto left = static_cast<float>(area.left), top = static_cast<float>(area.top);
    const auto areaWidth = static_cast<float>(area.right - area.left);
    const auto areaHeight = static_cast<float>(area.bottom - area.top);
    // The grid reaches past the area on each side because the rotation swings parts of it away
    // from the corners. With top 0, area height 100 and text height 10, the rows start at -100,
    // -60, -20 and so on up to 180.
    const float firstY = top - areaHeight;
    const float rowStep = 4 * height;
    for (float y = firstY; y < top + 2 * areaHeight; y += rowStep) {
        const auto row = static_cast<long long>((y - firstY) / rowStep);
        // Half of the 1.5-width step, so the texts of an odd row sit midway between those of its
        // neighbours.
        const float shift = (row & 1) != 0 ? 0.75f * width : 0.0f;
        for (float x = left - areaWidth - shift; x < left + 2 * areaWidth; x += 1.5f * width) origins.push_back({x, y});
    }
    return origins;
}

// The mapped name is checked again because GDI can map to a face that GDI+ cannot open, such as a
// bitmap font. The generic face is the last resort and is returned unchecked.
std::wstring FindInstalledFace(const wchar_t* face) {
    if (IsInstalled(face)) return face;
    const std::wstring mapped = MappedFace(face);
    if (!mapped.empty() && IsInstalled(mapped.c_str())) return mapped;
    wchar_t generic[LF_FACESIZE] = {};
    Gdiplus::FontFamily::GenericSansSerif()->GetFamilyName(generic);
    return generic;
}

void DrawWatermark(Gdiplus::Graphics& graphics, const RECT& area, const RECT& clip, const std::wstring& text,
                   int colorIndex, int opacity, int fontSize, int position) {
    // Opacity 50 gives 12750 / 100 = 127, values above 100 are capped at 255, and zero or less
    // leads to the early return below.
    const int alpha = std::min(opacity * 255 / 100, 255);
    if (text.empty() || IsEmptyRect(area) || IsEmptyRect(clip) || alpha <= 0) return;
    RECT visible{};
    if (!IntersectRect(&visible, &clip, &area)) return;
    // The colour's own alpha is masked off so that opacity alone decides: 0xFF7B61FF at opacity 50
    // becomes 0x7F7B61FF.
    const uint32_t color = (GetWatermarkColor(colorIndex) & 0xFFFFFFu) | static_cast<uint32_t>(alpha) << 24;

    // Pairs with Restore at the end, which gives the caller back its clip and transform. A return
    // added between the two would leak both changes.
    const Gdiplus::GraphicsState outside = graphics.Save();
    // Intersecting keeps the caller's own clip in force. It has to come before the rotation, or
    // the clip rectangle would be tilted with the text.
    graphics.SetClip(Gdiplus::Rect(visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top),
                     Gdiplus::CombineModeIntersect);
    const Gdiplus::FontFamily family(WatermarkFace().c_str());
    Gdiplus::Font font(&family, static_cast<Gdiplus::REAL>(fontSize), Gdiplus::FontStyleRegular,
                       Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
    const auto length = static_cast<INT>(text.size());
    Gdiplus::RectF bounds;
    // A layout rectangle of zero size sets no limit, so the text is measured without wrapping.
    graphics.MeasureString(text.c_str(), length, &font, Gdiplus::RectF(0, 0, 0, 0), &bounds);

    if (position <= kWatermarkTiled) {
        const float centreX = static_cast<float>(area.left + area.right) / 2;
        const float centreY = static_cast<float>(area.top + area.bottom) / 2;
        // GDI+ puts each new transform in front of the earlier ones, so a point meets these three
        // calls in reverse: centre to origin, rotate, then back to the centre.
        graphics.TranslateTransform(centreX, centreY);
        graphics.RotateTransform(kTiltDegrees);
        graphics.TranslateTransform(-centreX, -centreY);
        for (const WatermarkPoint& origin : TileWatermarkOrigins(area, bounds.Width, bounds.Height)) {
            graphics.DrawString(text.c_str(), length, &font, Gdiplus::RectF(origin.x, origin.y, 0, 0), nullptr, &brush);
        }
    } else if (bounds.Width > 0 && bounds.Height > 0) {
        const WatermarkPoint corner =
            PlaceWatermarkText(position, area, bounds.Width, bounds.Height, static_cast<float>(fontSize));
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        // The box is exactly as wide as the measured text, so a small rounding difference could
        // otherwise push the last word onto a second line.
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        graphics.DrawString(text.c_str(), length, &font, Gdiplus::RectF(corner.x, corner.y, bounds.Width, bounds.Height),
                            &format, &brush);
    }
    graphics.Restore(outside);
}
