#pragma once
// A progress bar with a draggable thumb: pressing, dragging, releasing or
// turning the wheel sets the value. It sends "valuechanged" when the user
// changed the value and, with "sendmove", "movevaluechanged" while the
// thumb is dragged.
#include <windows.h>

#include "framework/controls/UIProgress.h"

namespace Wui {

class CSliderUI : public CProgressUI {
public:
    CSliderUI() = default;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintForegroundImage(HDC dc) override;
    RECT GetForeRect() override;

    // In window coordinates, DPI-scaled.
    RECT GetThumbRect() const;
    SIZE GetThumbSize() const;
    void SetThumbSize(SIZE size) { thumbSize_ = size; }
    int GetChangeStep() const { return step_; }
    void SetChangeStep(int step) { step_ = step; }
    bool IsSendMove() const { return sendMove_; }
    void SetSendMove(bool on) { sendMove_ = on; }
    // Leaves the value alone while the thumb is being dragged.
    void SetValueUnlessDragging(int value);
    void SetThumbImage(const wchar_t* image);
    void SetThumbHotImage(const wchar_t* image);
    void SetThumbPushedImage(const wchar_t* image);

private:
    int ValueAt(POINT point, bool singlePrecision) const;

    SIZE thumbSize_{10, 10};
    UINT state_ = 0;
    int step_ = 1;
    CUIString thumbImage_;
    CUIString thumbHotImage_;
    CUIString thumbPushedImage_;
    CUIString thumbModifier_;
    bool sendMove_ = false;
};

}  // namespace Wui
