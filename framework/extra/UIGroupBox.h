#pragma once
// A vertical layout inside a frame drawn 5 px within its edges, with its
// text as a caption over the top frame line.
#include <windows.h>

#include "framework/core/UIStackLayout.h"

namespace Wui {

class CGroupBoxUI : public CVerticalLayoutUI {
public:
    CGroupBoxUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintText(HDC dc) override;
    void PaintBorder(HDC dc) override;

    DWORD GetTextColor() const { return textColor_; }
    DWORD GetDisabledTextColor() const { return disabledTextColor_; }
    int GetFont() const { return font_; }
    // Where the caption is drawn: right of the frame's corner, on the top edge.
    RECT GetCaptionRect(HDC dc) const;

private:
    DWORD textColor_ = 0;
    DWORD disabledTextColor_ = 0;
    int font_ = -1;
    UINT textStyle_ = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
};

}  // namespace Wui
