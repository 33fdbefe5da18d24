#pragma once
// A small popup for choosing a colour: the HSV surface, a text field in
// one of three formats (Hex, RGB, HSV), an opacity field in percent and a
// screen eyedropper. It hands a confirmed colour to its host and tells the
// host when it goes away. Like a drop-down it closes when the user clicks
// outside it or activates another window; a low-level mouse hook, kept for
// the window's whole life, sees those clicks and serves the eyedropper.
// The window object deletes itself when its window is destroyed.
#include <windows.h>

#include <cstdint>

#include "framework/core/UIWindowImplBase.h"

class CHsvColorUI;

namespace Wui {
class CComboUI;
class CControlUI;
class CEditUI;
class CLabelUI;
}  // namespace Wui

class ColorPickerWnd : public Wui::WindowImplBase {
public:
    class Host {
    public:
        // The user confirmed this colour (alpha as chosen).
        virtual void OnColorPicked(uint32_t) {}
        // The window is being destroyed: forget it.
        virtual void OnPickerClosed() {}
        virtual ~Host() = default;
    };

    // Messages the hook posts to the picker.
    enum : UINT {
        kPickedMessage = WM_APP + 0x3C,     // wParam 0xFFRRGGBB, or 0 for an unreadable pixel
        kCancelMessage = WM_APP + 0x3D,     // right click during the eyedropper
        kOutsideMessage = WM_APP + 0x3E,    // a click outside the picker
        kHoverMessage = WM_APP + 0x3F,      // wParam the colour under the cursor
        kSetCursorMessage = WM_APP + 0x40,  // the eyedropper cursor again
    };
    enum Format { kHex = 0, kRgb = 1, kHsv = 2 };

    ColorPickerWnd() = default;
    ~ColorPickerWnd() override;

    const wchar_t* GetWindowClassName() const override;
    void OnWindowDestroyed(HWND window) override;
    void InitWindow() override;
    Wui::CUIString GetSkinFile() override;
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void Notify(Wui::UINotifyRecord& record) override;
    Wui::CControlUI* CreateControl(const wchar_t* tag) override;

    // Null detaches.
    void SetHost(Host* host) { host_ = host; }
    // Opaque; becomes the initial and the confirmed colour.
    void SetInitialColor(uint32_t argb);
    // Beside the anchor (screen coordinates), inside the nearest work area.
    void PlaceNearRect(const RECT& anchor);
    uint32_t GetCurrentColor() const;
    uint32_t GetConfirmedColor() const { return confirmedColor_; }
    int GetFormat() const { return format_; }
    bool IsEyedropperActive() const { return eyedropperActive_; }
    bool HasMouseHook() const { return hook_ != nullptr; }

private:
    void InitFormatCombo();
    void SetFormat(int format);
    void UpdateFields(bool fromControl);
    void ShowAlphaPercent(uint32_t argb);
    void ShowTriplet(uint32_t argb);
    void ApplyFieldText();
    void ApplyAlphaText();
    void SetFieldText(Wui::CEditUI* edit, const wchar_t* text);
    bool InstallHook();
    void RemoveHook();
    void BeginEyedropper();
    void EndEyedropper();
    void OnInactive(HWND gaining);
    void OnHookMessage(UINT message, WPARAM wParam);

    Host* host_ = nullptr;
    CHsvColorUI* pallet_ = nullptr;
    Wui::CLabelUI* title_ = nullptr;
    Wui::CComboUI* formatCombo_ = nullptr;
    Wui::CEditUI* hexEdit_ = nullptr;
    Wui::CEditUI* triplet_[6] = {};  // rgb_r, rgb_g, rgb_b, hsv_h, hsv_s, hsv_v
    Wui::CControlUI* rgbRow_ = nullptr;
    Wui::CControlUI* hsvRow_ = nullptr;
    Wui::CEditUI* alphaEdit_ = nullptr;
    int format_ = kHex;
    bool eyedropperActive_ = false;
    HHOOK hook_ = nullptr;
    uint32_t lastHoverColor_ = 0;
    uint32_t initialColor_ = 0xFFD84A2F;
    uint32_t confirmedColor_ = 0;
    bool updating_ = false;
    bool initialized_ = false;
};

// The cursor of the eyedropper, made once for the process.
HCURSOR GetEyedropperCursor();
