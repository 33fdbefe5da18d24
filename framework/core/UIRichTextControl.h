#pragma once
// What the paint manager asks of a rich edit (a control of the standard
// controls, which stand above the core): it answers the interface name
// "RichTextControl" with this.

namespace Wui {

class IRichTextControl {
public:
    // Hands the control's font to the text services again, which keep a
    // copy of the font the window had when it was given.
    virtual void RefreshFont() = 0;
    // Whether the control types Tab instead of moving the focus on.
    virtual bool WantsTab() const = 0;

protected:
    ~IRichTextControl() = default;
};

}  // namespace Wui
