/*
 * Lets the user pick a colour from a field of hue against lightness and a saturation bar along the
 * bottom edge. Both are computed into one off-screen bitmap and stretched onto the control at
 * paint time. Hue runs from 0 to 360, saturation and lightness from 0 to 200. The field's colours
 * depend on the saturation and the bar's on hue and lightness, so a pick in one part makes the
 * other be computed again. OnInitialize() has to create the bitmap first; until then the updates
 * and the painting do nothing.
 */
#include "framework/controls/UIColorPalette.h"

#include <algorithm>
#include <cwchar>

#include "framework/core/UIPaintManager.h"
#include "framework/core/UIRenderer.h"

namespace Wui {

namespace {

constexpr float kOneThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
// One column for each degree of hue and one row for each of the 200 lightness steps.
constexpr int kFieldColumns = 360;
constexpr int kFieldRows = 200;
// The field fills rows 1 to 200, so the bar's rows lie clear of it in the same bitmap.
constexpr int kBarTop = 210;
constexpr int kBarColumns = 200;
constexpr int kThumbHalf = 4;

// Gives one channel from its place t on the colour circle, between the low level p and the high
// level q. The callers shift t by a third at most, so a single wrap brings it back into 0 to 1.
float HueToRgb(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (6 * t < 1) return p + (q - p) * 6 * t;
    if (2 * t < 1) return q;
    if (3 * t < 2) return p + (q - p) * (kTwoThirds - t) * 6;
    return p;
}

// Cuts off instead of rounding: 0.5 gives 127.
DWORD Channel(float value) { return static_cast<DWORD>(static_cast<int>(value * 255)) & 0xFF; }

}  // namespace

// Takes fractions from 0 to 1 and returns 0xRRGGBB without alpha. For hue 0, saturation 1 and
// lightness 0.5, q is 1 and p is 0; red at a third gets q, green and blue get 0, which makes
// 0xFF0000.
DWORD PaletteHslToRgb(float hue, float saturation, float lightness) {
    if (saturation == 0) {
        const DWORD grey = Channel(lightness);
        return grey << 16 | grey << 8 | grey;
    }
    const float q = lightness < 0.5f ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const float p = 2 * lightness - q;
    return Channel(HueToRgb(p, q, hue + kOneThird)) << 16 | Channel(HueToRgb(p, q, hue)) << 8 |
           Channel(HueToRgb(p, q, hue - kOneThird));
}

CControlUI* CColorPaletteUI::CreateInstance() { return new CColorPaletteUI(); }

const wchar_t* CColorPaletteUI::GetClassName() const { return L"ColorPaletteUI"; }

void* CColorPaletteUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"ColorPalette") == 0) return this;
    return CControlUI::GetInterfaceByName(name);
}

DWORD CColorPaletteUI::GetSelectColor() const {
    return 0xFF000000 | PaletteHslToRgb(hue_ / 360.0f, saturation_ / 200.0f, lightness_ / 200.0f);
}

void CColorPaletteUI::SetThumbImage(const wchar_t* image) {
    if (thumbImage_.Equals(image)) return;
    thumbImage_.Assign(image);
    RequestLayout();
}

void CColorPaletteUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (std::wcscmp(name, L"palletheight") == 0) {
        paletteHeight_ = static_cast<int>(std::wcstol(value, nullptr, 10));
    } else if (std::wcscmp(name, L"barheight") == 0) {
        // The bar's rows must stay inside the picture.
        barHeight_ = std::clamp(static_cast<int>(std::wcstol(value, nullptr, 10)), 0, kMaxBarHeight);
    } else if (std::wcscmp(name, L"thumbimage") == 0) {
        SetThumbImage(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CColorPaletteUI::OnInitialize() {
    CPaintManagerUI* manager = GetManager();
    if (manager == nullptr) return;
    // The memory DC goes first, because GDI does not delete a bitmap that is still selected into a
    // DC.
    memoryDc_.reset();
    bitmap_.Reset();
    pixels_ = nullptr;
    HDC windowDc = manager->GetPaintContext();
    // A negative height is the GDI convention for rows stored from the top down, the order
    // PutPixel() counts in.
    bitmap_.Reset(CUIRenderer::CreateDib32(windowDc, kPictureWidth, -kPictureHeight, &pixels_));
    if (!bitmap_) {
        // With pixels_ and memoryDc_ both null, the update methods and PaintPalette() return at
        // once.
        pixels_ = nullptr;
        return;
    }
    memoryDc_ = std::make_unique<UIMemoryDc>(windowDc);
    memoryDc_->SelectBitmap(bitmap_.Get());
    UpdatePalette();
    UpdateBar();
}

void CColorPaletteUI::PutPixel(int x, int y, DWORD rgb) {
    // Pure black is kept apart from "no colour".
    if (rgb == 0) rgb = 0x010000;
    // Four bytes a pixel, stored blue, green, red; the fourth byte is not written. There is no
    // range check, so x and y must lie inside the picture.
    BYTE* pixel = pixels_ + (static_cast<size_t>(y) * kPictureWidth + x) * 4;
    pixel[0] = static_cast<BYTE>(rgb);
    pixel[1] = static_cast<BYTE>(rgb >> 8);
    pixel[2] = static_cast<BYTE>(rgb >> 16);
}

void CColorPaletteUI::UpdatePalette() {
    if (pixels_ == nullptr) return;
    const float saturation = saturation_ / 200.0f;
    for (int row = kFieldRows; row >= 1; --row) {
        // Row 200 at the bottom is black, and row 1 reaches 199/200, just short of white. Row 0 is
        // left unused.
        const float lightness = static_cast<float>(kFieldRows - row) / kFieldRows;
        for (int column = 0; column < kFieldColumns; ++column) {
            PutPixel(column, row, PaletteHslToRgb(static_cast<float>(column) / kFieldColumns, saturation, lightness));
        }
    }
    GdiFlush();
}

void CColorPaletteUI::UpdateBar() {
    if (pixels_ == nullptr) return;
    const float hue = hue_ / 360.0f;
    const float lightness = lightness_ / 200.0f;
    for (int row = kBarTop; row < kBarTop + barHeight_; ++row) {
        for (int column = 0; column < kBarColumns; ++column) {
            PutPixel(column, row, PaletteHslToRgb(hue, static_cast<float>(column) / kBarColumns, lightness));
        }
    }
    GdiFlush();
}

void CColorPaletteUI::SetPos(const RECT& rect, bool invalidate) {
    CControlUI::SetPos(rect, invalidate);
    const CUIRect& pos = GetPos();
    // Works the thumb out from the stored values, so it keeps its colour when the control is
    // resized. With lightness 150 and a palette height of 100 it lies 50 * 100 / 200 = 25 pixels
    // below the top.
    fieldThumb_.x = pos.left + pos.GetWidth() * hue_ / 360;
    fieldThumb_.y = pos.top + (200 - lightness_) * paletteHeight_ / 200;
    UpdatePalette();
    UpdateBar();
}

void CColorPaletteUI::PickInField(POINT point) {
    const CUIRect& pos = GetPos();
    // Guards the divisions below against an empty control.
    if (pos.GetWidth() <= 0 || paletteHeight_ <= 0) return;
    // At a width of 180, a point 45 pixels from the left gives 45 * 360 / 180 = 90. Lightness is
    // turned round because it grows upwards while y grows downwards.
    hue_ = std::clamp(static_cast<int>(point.x - pos.left) * 360 / pos.GetWidth(), 0, 360);
    lightness_ = 200 - std::clamp(static_cast<int>(point.y - pos.top) * 200 / paletteHeight_, 0, 200);
    fieldThumb_.x = std::clamp<LONG>(point.x, pos.left, pos.right);
    fieldThumb_.y = std::clamp<LONG>(point.y, pos.top, pos.top + paletteHeight_);
}

void CColorPaletteUI::PickSaturation(int x) {
    const CUIRect& pos = GetPos();
    if (pos.GetWidth() <= 0) return;
    // At a width of 400, a point 100 pixels in gives 50, a quarter of the range. The clamp lets a
    // drag run past either end.
    saturation_ = std::clamp(static_cast<int>(x - pos.left) * 200 / pos.GetWidth(), 0, 200);
}

void CColorPaletteUI::HandleEvent(UIEventRecord& event) {
    CControlUI::HandleEvent(event);
    const CUIRect& pos = GetPos();
    const POINT point = event.mouse;
    const bool acrossField = point.x >= pos.left && point.x < pos.right;
    switch (event.type) {
        case UIEventType::ButtonDown:
            if (acrossField && point.y >= pos.top && point.y < pos.top + paletteHeight_) {
                PickInField(point);
                buttonDown_ = fieldDrag_ = true;
                barDrag_ = false;
                // The new hue and lightness change only the bar; the field already shows them at
                // the picked point.
                UpdateBar();
            }
            if (acrossField && point.y >= pos.bottom - barHeight_ && point.y < pos.bottom) {
                PickSaturation(point.x);
                buttonDown_ = barDrag_ = true;
                fieldDrag_ = false;
                UpdatePalette();
            }
            Invalidate();
            break;
        case UIEventType::ButtonUp:
            if (IsEnabled() && GetManager() != nullptr) {
                // Listeners are told on release and not during the drag, with the opaque colour as
                // the first parameter.
                GetManager()->SendNotify(this, L"colorchanged", GetSelectColor(), 0);
            }
            buttonDown_ = barDrag_ = fieldDrag_ = false;
            Invalidate();
            break;
        case UIEventType::MouseMove:
            if (!buttonDown_) barDrag_ = fieldDrag_ = false;
            // A field drag pauses while the mouse is outside the field, whereas a bar drag goes on
            // wherever the mouse is and clamps.
            if (fieldDrag_ && point.x >= pos.left && point.x <= pos.right && point.y >= pos.top &&
                point.y <= pos.top + paletteHeight_) {
                PickInField(point);
                UpdateBar();
            } else if (barDrag_) {
                PickSaturation(point.x);
                UpdatePalette();
            }
            Invalidate();
            break;
        default:
            break;
    }
}

void CColorPaletteUI::PaintBackgroundColor(HDC dc) { PaintPalette(dc); }

void CColorPaletteUI::PaintPalette(HDC dc) {
    if (memoryDc_ == nullptr) return;
    const CUIRect& pos = GetPos();
    const int saved = SaveDC(dc);
    SetStretchBltMode(dc, HALFTONE);
    // After HALFTONE is set, GDI asks for the brush origin to be set again, or brushes may be
    // misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    // The source starts at row 1, the first row UpdatePalette() fills.
    StretchBlt(dc, pos.left, pos.top, pos.GetWidth(), paletteHeight_, memoryDc_->Get(), 0, 1, kFieldColumns, kFieldRows,
               SRCCOPY);
    StretchBlt(dc, pos.left, pos.bottom - barHeight_, pos.GetWidth(), barHeight_, memoryDc_->Get(), 0, kBarTop,
               kBarColumns, barHeight_, SRCCOPY);
    if (!thumbImage_.IsEmpty()) {
        // The bar's thumb is derived from saturation_ at each paint, while the field's was stored
        // by SetPos() or the last pick.
        const POINT barThumb{pos.left + pos.GetWidth() * saturation_ / 200, pos.bottom - barHeight_ / 2};
        for (const POINT& thumb : {fieldThumb_, barThumb}) {
            const RECT area{thumb.x - kThumbHalf, thumb.y - kThumbHalf, thumb.x + kThumbHalf, thumb.y + kThumbHalf};
            CUIRenderer::DrawImageSpec(dc, GetManager(), area, GetPaintRect(), thumbImage_.GetData());
        }
    }
    RestoreDC(dc, saved);
}

}  // namespace Wui
