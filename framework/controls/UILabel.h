#pragma once
// A control that draws one text inside its rectangle, with a font, colours,
// a DrawText format and a text padding, and that can measure its own width
// (single-line) or height (multi-line) from the text.
#include <windows.h>

#include "framework/core/UIControl.h"
#include "framework/core/UIRect.h"

namespace Wui {

class CLabelUI : public CControlUI {
public:
    CLabelUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void SetText(const wchar_t* text) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE GetDesiredSize(SIZE available) override;
    void PaintText(HDC dc) override;

    virtual bool IsAutoCalcWidth() const;
    virtual void SetAutoCalcWidth(bool on);
    virtual bool IsAutoCalcHeight() const;
    virtual void SetAutoCalcHeight(bool on);

    DWORD GetTextColor() const { return textColor_; }
    void SetTextColor(DWORD color);
    DWORD GetDisabledTextColor() const { return disabledTextColor_; }
    void SetDisabledTextColor(DWORD color);
    int GetFont() const { return font_; }
    void SetFont(int id);
    // Scaled by the window's DPI.
    CUIRect GetTextPadding() const;
    void SetTextPadding(const RECT& padding);
    UINT GetTextStyle() const { return textStyle_; }
    bool IsShowHtml() const { return showHtml_; }
    void SetShowHtml(bool on);

protected:
    void SetTextStyle(UINT style) { textStyle_ = style; }
    // Zero colours become the window's defaults, once and for good.
    void TakeDefaultColors();
    // The control's rectangle less the scaled text padding.
    RECT GetTextRect() const;
    // Markup or plain text, as "showhtml" says, in the label's text style.
    void DrawLabelText(HDC dc, RECT rect, const wchar_t* text, DWORD color, int font);
    int GetFontHeight(int font) const;

private:
    SIZE Measure(SIZE available);
    RECT MeasureText(const CUIString& text, RECT rect);

    DWORD textColor_ = 0;
    DWORD disabledTextColor_ = 0;
    int font_ = -1;
    UINT textStyle_ = DT_VCENTER | DT_SINGLELINE;
    CUIRect textPadding_;
    bool showHtml_ = false;
    bool autoCalcWidth_ = false;
    bool autoCalcHeight_ = false;
    // What the last measurement depended on, and its result.
    SIZE measuredFor_{};
    SIZE measuredFixed_{};
    SIZE measured_{};
    bool measurementStale_ = false;
};

}  // namespace Wui
