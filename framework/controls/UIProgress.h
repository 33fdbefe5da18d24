#pragma once
// A label that shows a value between a minimum and a maximum as a filled
// part of its rectangle (the fore colour and "foreimage"), horizontally or
// vertically, optionally with the percentage as its text.
#include <windows.h>

#include "framework/controls/UILabel.h"
#include "framework/controls/UISliderGeometry.h"

namespace Wui {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintForegroundColor(HDC dc) override;
    void PaintForegroundImage(HDC dc) override;

    // The filled part, relative to the control's top-left corner.
    virtual RECT GetForeRect();
    // With "showtext", the text becomes the percentage of the value.
    virtual void UpdateText();

    int GetValue() const { return value_; }
    // Ignored when unchanged or outside the range.
    void SetValue(int value);
    int GetMinValue() const { return minimum_; }
    void SetMinValue(int value);
    int GetMaxValue() const { return maximum_; }
    void SetMaxValue(int value);
    bool IsHorizontal() const { return horizontal_; }
    void SetHorizontal(bool on);
    bool IsStretchForeImage() const { return stretchForeImage_; }
    void SetStretchForeImage(bool on);
    bool IsShowText() const { return showText_; }
    void SetShowText(bool on);

protected:
    UIRangeValue GetRange() const { return UIRangeValue{minimum_, maximum_, value_}; }
    // Stores the value without the checks of SetValue.
    void StoreValue(int value) { value_ = value; }
    // The maximum above the minimum and the value inside the range, stored.
    void RestoreRangeInvariant();

private:
    bool showText_ = false;
    bool horizontal_ = true;
    bool stretchForeImage_ = true;
    int maximum_ = 100;
    int minimum_ = 0;
    int value_ = 0;
    CUIString drawModifier_;
};

}  // namespace Wui
