#pragma once
// The style bar of an annotation tool: pen sizes, a fine pen-width row
// (edit, slider, line style), eight colours (seven fixed, one custom from
// the colour picker), font size and text style for text and tags, and the
// mosaic's algorithm, pen type and blur level. It keeps the chosen values
// and reports the user's changes through its Delegate; the owner steers it
// with setters, which do not call the delegate unless said.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "annotate/ColorPickerBridge.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UILayoutBuilder.h"
#include "framework/core/UIListeners.h"

class CCustomColorUI;
class CLineStyleComboUI;

namespace Wui {
class CComboUI;
class CEditUI;
class COptionUI;
class CSliderUI;
}  // namespace Wui

class CPaletteBarUI : public Wui::CContainerUI,
                      public Wui::INotifyUI,
                      public Wui::IDialogBuilderCallback,
                      public CColorPickerBridge::Owner {
public:
    class Delegate {
    public:
        virtual void OnSizeLevelChanged(int) {}
        // 0..6 the fixed colours, 7 the custom colour.
        virtual void OnColorChanged(int) {}
        virtual void OnFontSizeChanged(int) {}
        virtual void OnMosaicLevelChanged(int) {}
        // The values: GetMosaicToolType and GetMosaicAlgorithm.
        virtual void OnMosaicPenTypeChanged() {}
        virtual void OnMosaicAlgorithmChanged() {}
        virtual void OnTextStyleChanged(int) {}
        virtual void OnPenWidthChanged(int) {}
        virtual void OnLineStyleChanged(int) {}
        // The fine pen-width row was opened or closed.
        virtual void OnPaletteLayoutChanged(bool) {}
        virtual ~Delegate() = default;
    };

    CPaletteBarUI() = default;
    ~CPaletteBarUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    // Hiding closes an open colour picker.
    void SetVisible(bool visible = true) override;
    void OnInitialize() override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    void Notify(Wui::UINotifyRecord& record) override;
    Wui::CControlUI* CreateControl(const wchar_t* tag) override;

    void SetDelegate(Delegate* delegate) { delegate_ = delegate; }
    // Shows the panels of the tool type.
    void SetToolType(int toolType);
    void SetPenTuningEnabled(bool enabled);
    void SetPenWidth(int width);
    // Values other than 0..2 are solid (0).
    void SetLineStyle(int style);
    // 0 small, 2 large, 3 none, anything else middle; a change of the
    // selected size is reported.
    void SelectSizeLevel(int level);
    // 5 (brush mosaic) or 10 (rectangular mosaic).
    int GetMosaicToolType() const;
    // 1 pixel mosaic, 2 frosted glass.
    int GetMosaicAlgorithm() const;
    bool IsPenTunePanelVisible() const;
    bool IsColorPickerWindow(HWND window) const;

    int GetPenWidth() const { return penWidth_; }
    int GetMinWidth() const { return minWidth_; }
    int GetMaxWidth() const { return maxWidth_; }
    int GetLineStyle() const { return lineStyle_; }
    int GetColorIndex() const { return colorIndex_; }
    int GetSizeLevel() const { return sizeLevel_; }
    int GetFontSizeIndex() const { return fontSizeIndex_; }
    int GetTextStyle() const { return textStyle_; }
    uint32_t GetCustomColor() const { return customColor_; }
    CColorPickerBridge* GetPickerBridge() const { return bridge_.get(); }

private:
    enum Panel { kTextStylePanel, kFontSizePanel, kMosaicPenTypePanel, kPenSizePanel, kColorPanel, kMosaicLevelPanel,
                 kPenTunePanel, kPenTuneGap, kPenTuneStyleGap, kPanelCount };

    void LookUpControls();
    void FillCombos();
    void SizeDropDowns();
    void OnClick(Wui::CControlUI* sender);
    void OnSelectChanged(Wui::CControlUI* sender);
    void OnWindowInit();
    void OnCustomColorPicked(uint32_t argb) override;
    void OpenCustomColorPicker();
    void SelectCustomColor();
    // Tells the user that a choice of the bar could not be stored.
    void TellNotKept();
    void ApplyPenWidth(int width, bool rewriteEdit);
    void ShowPenWidth();
    void ApplyWidthRange(int minimum, int maximum);
    void SetLineStyleVisible(bool visible);
    void SetPenTuneExpanded(bool expanded);
    void UpdatePenTuneRowVisibility();
    void SelectFontSize(bool takeFocus);
    void Show(Wui::CControlUI* control, bool visible);

    Wui::CControlUI* panels_[kPanelCount] = {};
    Wui::COptionUI* sizeOptions_[3] = {};
    Wui::COptionUI* colorOptions_[7] = {};  // by colour index
    Wui::COptionUI* textStyleOptions_[3] = {};
    Wui::COptionUI* mosaicAlgoOption_ = nullptr;
    Wui::COptionUI* glassAlgoOption_ = nullptr;
    Wui::COptionUI* pencilTypeOption_ = nullptr;
    Wui::COptionUI* rectTypeOption_ = nullptr;
    Wui::COptionUI* penTuneToggle_ = nullptr;
    CCustomColorUI* customColorOption_ = nullptr;
    Wui::CComboUI* fontSizeCombo_ = nullptr;
    Wui::CComboUI* lineStyleCombo_ = nullptr;
    Wui::CSliderUI* mosaicLevelSlider_ = nullptr;
    Wui::CSliderUI* penWidthSlider_ = nullptr;
    Wui::CEditUI* penWidthEdit_ = nullptr;

    bool penTuningEnabled_ = false;
    bool lineStyleShown_ = true;
    bool suppress_ = false;
    bool penTuneExpanded_ = false;
    int minWidth_ = 1;
    int maxWidth_ = 40;
    int penWidth_ = 3;
    int lineStyle_ = 0;
    int colorIndex_ = 0;
    int sizeLevel_ = 1;
    int fontSizeIndex_ = 2;
    int textStyle_ = 0;
    int toolType_ = 0;
    Delegate* delegate_ = nullptr;
    std::unique_ptr<CColorPickerBridge> bridge_;
    uint32_t customColor_ = 0;
};
