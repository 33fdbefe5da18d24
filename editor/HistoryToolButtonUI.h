#pragma once
// A button of the history window's tool row: an icon (any image
// description of the skin) drawn before its text, the two centred together.
#include "framework/controls/UIButton.h"

class CHistoryToolButtonUI : public Wui::CButtonUI {
public:
    CHistoryToolButtonUI();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    // "icon", "iconsize" and "icongap" (96-DPI pixels), then the button's own.
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintText(HDC dc) override;

    const Wui::CUIString& GetIcon() const { return icon_; }
    int GetIconSize() const { return iconSize_; }
    int GetIconGap() const { return iconGap_; }

private:
    DWORD TextColorForState() const;

    Wui::CUIString icon_;
    int iconSize_ = 14;
    int iconGap_ = 6;
};
