#pragma once
// The combo with one arrow image instead of its five state images: a strip
// of five equal cells (normal, hot, pushed, focused, disabled) whose cell
// for the state is drawn at the right edge of the box, the selected item
// being drawn left of it.
#include <windows.h>

#include "framework/controls/UICombo.h"
#include "framework/core/UIString.h"

namespace Wui {

// Where an arrow strip's cell goes: the strip's "source" rectangle read
// from an image attribute string, the cell for a state index (0 normal,
// 1 hot, 2 pushed, 3 focused, 4 disabled) and its place at the right edge of
// a box of the given size inside its border. False without a complete
// source rectangle.
struct UIArrowCell {
    RECT source;
    RECT dest;
    int width;
};
bool PlaceArrowCell(const CUIString& image, int state, SIZE box, int border, UIArrowCell& cell);

// The image string with its source rectangle replaced by the cell's source
// and destination, as a modifier of the string.
CUIString ArrowCellModifier(const CUIString& image, const UIArrowCell& cell);

class CComboBoxUI : public CComboUI {
public:
    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStateImage(HDC dc) override;
    void PaintText(HDC dc) override;

    const CUIString& GetArrowImage() const { return arrowImage_; }
    // The width of one arrow cell, as the last paint cut it.
    int GetArrowWidth() const { return arrowWidth_; }
    // The state index of the arrow cell the box shows now.
    int GetArrowState() const;

private:
    CUIString arrowImage_;
    int arrowWidth_ = 0;
};

}  // namespace Wui
