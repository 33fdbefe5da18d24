#pragma once
// The check box that list-ex header items and rows draw at the left edge of
// a column: its look (seven state images and a size, set by the nine
// "checkbox..." attributes) and what the mouse does to the state bits of one
// box. The checked state is the box's selected bit.
#include <windows.h>

#include "framework/controls/UIStateImages.h"
#include "framework/core/UIEvents.h"
#include "framework/core/UIString.h"

namespace Wui {

class CControlUI;

// What a mouse event did to a check box.
enum class UICheckBoxChange { kNone, kChanged, kToggled };

// The box reacts to presses, moves, enters, leaves and releases at the
// point of `event`: a press inside captures it, a release inside while
// captured toggles its selected bit.
UICheckBoxChange ReactAsCheckBox(UINT& state, const UIEventRecord& event, const RECT& box);

class UIListCheckBoxLook {
public:
    // False when the name is none of the check-box attributes.
    bool SetAttribute(const wchar_t* name, const wchar_t* value);

    // The size scaled for the control's window.
    SIZE GetSize(const CControlUI& control) const;
    // The box inside a cell of the control: 6 pixels (scaled) from the
    // cell's left edge, centred from top to bottom.
    RECT Place(const CControlUI& control, const RECT& cell) const;
    // Draws the box of `state` at `box`; the pushed look never shows, the
    // focused and disabled bits follow the control.
    void Paint(CControlUI& control, HDC dc, UINT& state, const RECT& box) const;

private:
    bool Draw(CControlUI& control, HDC dc, const CUIString& image, const RECT& box) const;

    CUIString normal_;
    CUIString hot_;
    CUIString pushed_;
    CUIString focused_;
    CUIString disabled_;
    CUIString selected_;
    CUIString fore_;
    SIZE size_{};
};

}  // namespace Wui
