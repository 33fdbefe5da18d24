#pragma once
// A one-line message in a rounded translucent capsule over the selection.
// Its owner places it by GetMeasuredSize and decides how long it stays.
#include <windows.h>

#include "annotate/BarUI.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIListeners.h"

namespace Wui {
class CLabelUI;
}

struct ToastMetrics {
    int padX = 16;
    int padY = 9;
    int minWidth = 96;
    int maxWidth = 460;
    int minHeight = 36;
};

// The capsule's size for a text of the measured size (a height of 0 counts
// as 14), every length of the metrics already scaled.
SIZE ToastSizeForText(SIZE text, const ToastMetrics& metrics);
// The corner radius: the smaller of half the smaller side and the corner.
int ToastCornerRadius(int width, int height, int corner);

class CToastUI : public CBarUI, public Wui::INotifyUI {
public:
    CToastUI();
    ~CToastUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    // Sets the label's text and measures the capsule for it.
    void SetText(const wchar_t* text) override;
    Wui::CUIString GetText() const override;
    void OnBuildLayout() override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    // "corner", "padx" and "pady": 96-DPI pixels.
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintBackgroundColor(HDC dc) override;
    void Notify(Wui::UINotifyRecord& record) override;

    SIZE GetMeasuredSize() const { return measured_; }

private:
    Wui::CLabelUI* label_ = nullptr;
    SIZE measured_{};
    int corner_ = 10;
    int padX_ = 16;
    int padY_ = 9;
};
