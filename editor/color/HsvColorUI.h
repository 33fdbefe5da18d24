#pragma once
// The picking surface of the colour picker: a saturation/value square, a
// hue bar and an opacity bar under it, and an optional eyedropper button
// in a column left of the bars. It keeps the colour as hue, saturation,
// value and alpha, sends "colorchanged" when a drag changes the composed
// colour and "click" when its eyedropper button is clicked.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>

#include "framework/core/UIControl.h"
#include "framework/core/UIRect.h"

class CHsvColorUI : public Wui::CControlUI {
public:
    CHsvColorUI() = default;
    ~CHsvColorUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    // "squareheight", "barheight" (96-DPI pixels, at least 1) and
    // "barpadding" (the eyedropper column's width, 0 = no button).
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;

    // Sends nothing. Grey and black keep the hue they had; a colour
    // without alpha byte is opaque.
    void SetColor(uint32_t argb);
    // 0..255; reports a change as "colorchanged".
    void SetAlpha(int alpha);
    uint32_t GetColor() const;
    float GetHue() const { return hue_; }
    float GetSaturation() const { return saturation_; }
    float GetValue() const { return value_; }
    float GetAlpha() const { return alpha_; }
    void SetEyedropperActive(bool active);
    bool IsEyedropperActive() const { return eyedropperActive_; }
    // Whether the eyedropper button was clicked since the last call.
    bool TakeEyedropperRequest();

    // The parts as the last layout step placed them.
    const Wui::CUIRect& GetSquareRect() const { return square_; }
    const Wui::CUIRect& GetHueBarRect() const { return hueBar_; }
    const Wui::CUIRect& GetOpacityBarRect() const { return opacityBar_; }
    const Wui::CUIRect& GetEyedropperRect() const { return eyedropper_; }

private:
    enum class Part { kNone, kSquare, kHueBar, kOpacityBar };

    // A bitmap kept until the values it was built for change.
    struct CachedBitmap {
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
        int width = 0;
        int height = 0;
        long long key = -1;
        bool Matches(int w, int h, long long k) const { return bitmap && width == w && height == h && key == k; }
    };

    float ScaleFactor() const;
    int ScaledLength(int length) const;
    void UpdateLayout();
    void ApplyPoint(Part part, POINT point);
    void FireColorChanged();
    uint32_t OpaqueRgb() const;
    Gdiplus::Bitmap* GetSquareBitmap(int width, int height);
    Gdiplus::Bitmap* GetHueBitmap(int width, int height);
    Gdiplus::Bitmap* GetOpacityBitmap(int width, int height, int cell);
    void PaintEyedropperButton(HDC dc, Gdiplus::Graphics& graphics, float scale);
    void PaintBars(Gdiplus::Graphics& graphics, float scale);
    void PaintKnobs(Gdiplus::Graphics& graphics, float scale);

    float hue_ = 0;
    float saturation_ = 1;
    float value_ = 1;
    float alpha_ = 1;
    int squareHeight_ = 160;
    int barHeight_ = 12;
    int gap_ = 8;
    int buttonColumnWidth_ = 32;
    Wui::CUIRect square_;
    Wui::CUIRect hueBar_;
    Wui::CUIRect opacityBar_;
    Wui::CUIRect eyedropper_;
    CachedBitmap squareBitmap_;
    CachedBitmap hueBitmap_;
    CachedBitmap opacityBitmap_;
    bool buttonPressed_ = false;
    bool eyedropperRequested_ = false;
    bool eyedropperActive_ = false;
    Part dragPart_ = Part::kNone;
    bool hovered_ = false;
    uint32_t lastColor_ = 0;
};
