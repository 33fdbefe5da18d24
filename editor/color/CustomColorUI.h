#pragma once
// A clickable colour swatch with a selected look (a white rounded square in
// a rainbow ring). It sends "click" when the left button goes down and up
// inside it; its owner sets the colour and the selection.
#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>

#include "framework/core/UIControl.h"

class CCustomColorUI : public Wui::CControlUI {
public:
    CCustomColorUI() = default;
    ~CCustomColorUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void SetPos(const RECT& rect, bool invalidate = true) override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;

    // A colour without alpha byte becomes opaque.
    void SetColor(uint32_t argb);
    uint32_t GetColor() const { return color_; }
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }

    // The rainbow ring for a square of `side` pixels, kept until the side
    // changes; null for a side of 0 or less.
    Gdiplus::Bitmap* GetRingBitmap(int side);

private:
    uint32_t color_ = 0xFFD84A2F;
    std::unique_ptr<Gdiplus::Bitmap> ring_;
    int ringSide_ = 0;
    bool selected_ = false;
    bool pressed_ = false;
};
