#pragma once
// The live watermark preview over the selection or the editor's stage. It
// paints nothing in the tree's own pass; its window puts it on the paint
// manager's after-paint list, so the watermark lies over the annotations.
#include <windows.h>

#include <string>

#include "framework/core/UIControl.h"

class CWatermarkOverlayUI : public Wui::CControlUI {
public:
    CWatermarkOverlayUI() = default;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    bool PaintContent(HDC dc, const RECT& paintRect, Wui::CControlUI* stop) override;
    void PaintOverlay(HDC dc, const RECT& dirty) override;

    // Stores the values; the owner places the control and repaints.
    void SetWatermark(bool enabled, std::wstring text, int opacity, int colorIndex, int position);
    // Draws the watermark over `area` of another picture (a rendered result),
    // as the live preview shows it over the selection.
    void DrawOnto(HDC dc, const RECT& area);

private:
    void Draw(HDC dc, const RECT& area, const RECT& clip);

    bool enabled_ = false;
    std::wstring text_;
    int opacity_ = 50;
    int colorIndex_ = 0;
    int position_ = 0;
};
