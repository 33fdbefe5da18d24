#pragma once
// The bar that edits the watermark: its text, opacity, position and colour
// (seven fixed colours and a custom one from the colour picker). User
// changes go to the owner through the Delegate; the owner loads stored
// values with the setters.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "annotate/ColorPickerBridge.h"
#include "annotate/BarUI.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIListeners.h"

class CCustomColorUI;

namespace Wui {
class CComboUI;
class CEditUI;
class CLabelUI;
class COptionUI;
class CSliderUI;
}  // namespace Wui

class CWatermarkBarUI : public CBarUI,
                        public Wui::INotifyUI,
                        public Wui::IDialogBuilderCallback,
                        public CColorPickerBridge::Owner {
public:
    class Delegate {
    public:
        virtual void OnWatermarkTextChanged(std::wstring) {}
        virtual void OnWatermarkOpacityChanged(int) {}
        // 0 red, 1 yellow, 2 green, 3 blue, 4 black, 5 gray, 6 white, 7 custom.
        virtual void OnWatermarkColorChanged(int) {}
        virtual void OnWatermarkCustomColorChanged(uint32_t) {}
        virtual void OnWatermarkPositionChanged(int) {}
        virtual ~Delegate() = default;
    };

    CWatermarkBarUI() = default;
    ~CWatermarkBarUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    // Hiding closes an open colour picker; showing sizes the drop-down again.
    void SetVisible(bool visible = true) override;
    void OnBuildLayout() override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    void Notify(Wui::UINotifyRecord& record) override;
    Wui::CControlUI* CreateControl(const wchar_t* tag) override;

    // The text of the watermark edit.
    void SetText(const wchar_t* text) override;
    Wui::CUIString GetText() const override;

    void SetDelegate(Delegate* delegate) { delegate_ = delegate; }
    // 0..100; shown as "35 %".
    void SetOpacity(int opacity);
    // 1..6 select that colour and report a change, 7 the custom colour
    // silently, anything else red (reported).
    void SelectColor(int index);
    // Positions above 7 or below 0 are 0; a change is reported.
    void SelectPosition(int position);
    // Opaque when it has no alpha byte; also the process-wide custom
    // watermark colour. Not reported.
    void SetCustomColor(uint32_t argb);
    bool IsColorPickerWindow(HWND window) const;
    // All of a watermark at once, with the process-wide custom colour; the
    // colour and the position report as their setters do.
    void ShowWatermark(const std::wstring& text, int opacity, int colorIndex, int position);

    int GetColorIndex() const { return colorIndex_; }
    int GetPosition() const { return position_; }
    uint32_t GetCustomColor() const { return customColor_; }
    CColorPickerBridge* GetPickerBridge() const { return bridge_.get(); }

private:
    void OnCustomColorPicked(uint32_t argb) override;
    void ShowCustomColor(uint32_t argb);
    void SelectCustomColor(bool notify);
    void OpenCustomColorPicker();
    void SizeDropDown();

    Wui::CEditUI* edit_ = nullptr;
    Wui::CComboUI* positionCombo_ = nullptr;
    Wui::CSliderUI* opacitySlider_ = nullptr;
    Wui::CLabelUI* opacityLabel_ = nullptr;
    Wui::COptionUI* colorOptions_[7] = {};  // by colour index
    CCustomColorUI* customOption_ = nullptr;
    int colorIndex_ = 0;
    int position_ = 0;
    uint32_t customColor_ = 0;
    std::unique_ptr<CColorPickerBridge> bridge_;
    Delegate* delegate_ = nullptr;
};
