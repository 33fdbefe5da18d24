#pragma once
// A colour chooser drawn by the control itself: a field of every hue (left
// to right) and lightness (bottom to top) at the current saturation, and
// below it a bar of every saturation at the current hue and lightness, each
// with a thumb. Pressing or dragging in either changes the colour;
// releasing the mouse sends "colorchanged" with the opaque ARGB colour.
#include <windows.h>

#include <memory>

#include "framework/core/UIControl.h"
#include "framework/core/UIGdiHolders.h"

namespace Wui {

// The colour of hue, saturation and lightness (each 0..1, computed in single
// precision and truncated) as 0x00RRGGBB.
DWORD PaletteHslToRgb(float hue, float saturation, float lightness);

class CColorPaletteUI : public CControlUI {
public:
    // The pictures: field rows 1..200 (360 hue columns), bar rows 210 and
    // below (200 saturation columns).
    static constexpr int kPictureWidth = 400;
    static constexpr int kPictureHeight = 360;
    static constexpr int kMaxBarHeight = 150;

    CColorPaletteUI() = default;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    // Makes the pictures for the window; an earlier window's go first.
    void OnInitialize() override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    // The palette takes the place of the background colour.
    void PaintBackgroundColor(HDC dc) override;
    virtual void PaintPalette(HDC dc);

    // 0xFF000000 | the colour of the current hue, saturation and lightness.
    DWORD GetSelectColor() const;
    void SetThumbImage(const wchar_t* image);

private:
    // Rebuild the field (at the current saturation) and the bar (at the
    // current hue and lightness).
    void UpdatePalette();
    void UpdateBar();
    void PickInField(POINT point);
    void PickSaturation(int x);
    void PutPixel(int x, int y, DWORD rgb);

    UIBitmapHandle bitmap_;
    std::unique_ptr<UIMemoryDc> memoryDc_;  // holds the bitmap; goes first
    BYTE* pixels_ = nullptr;                 // top-down rows of the bitmap
    bool buttonDown_ = false;
    bool barDrag_ = false;
    bool fieldDrag_ = false;
    int hue_ = 180;         // 0..360
    int saturation_ = 200;  // 0..200
    int lightness_ = 100;   // 0..200
    int paletteHeight_ = 200;
    int barHeight_ = 10;
    POINT fieldThumb_{};
    CUIString thumbImage_;
};

}  // namespace Wui
