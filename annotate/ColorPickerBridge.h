#pragma once
// What a bar keeps of the colour picker it opened: at most one open picker
// window, brought forward when asked again and closed when the bar hides
// or goes away. Picked colours go to the bar through its Owner part.
#include <windows.h>

#include <cstdint>

#include "editor/color/ColorPickerWnd.h"

namespace Wui {
class CControlUI;
}

class CColorPickerBridge : public ColorPickerWnd::Host {
public:
    class Owner {
    public:
        virtual void OnCustomColorPicked(uint32_t argb) = 0;

    protected:
        ~Owner() = default;
    };

    explicit CColorPickerBridge(Owner* owner) : owner_(owner) {}
    // Closes an open picker.
    ~CColorPickerBridge() override;
    CColorPickerBridge(const CColorPickerBridge&) = delete;
    CColorPickerBridge& operator=(const CColorPickerBridge&) = delete;

    // Opens a picker owned by `parent` beside the anchor (screen
    // coordinates) showing the colour, or brings the open one forward.
    void OpenPicker(HWND parent, const RECT& anchor, uint32_t initialColor);
    // The same beside a control, owned by the control's window.
    void OpenPickerBeside(Wui::CControlUI& anchor, uint32_t initialColor);
    // Forgets the open picker, detaches from it and closes it.
    void ClosePicker();
    bool IsPickerWindow(HWND window) const;
    ColorPickerWnd* GetPicker() const { return picker_; }

    void OnColorPicked(uint32_t argb) override;
    void OnPickerClosed() override;

private:
    Owner* owner_;
    ColorPickerWnd* picker_ = nullptr;
};
