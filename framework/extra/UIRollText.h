#pragma once
// A label whose text moves leftwards by a fixed step on every paint, so
// that repaints driven by a timer make it scroll through the control: it
// enters at the right edge and starts again once it has left at the left.
// Timer 20 of the control repaints it; timer 21 ends a rolling period with
// "textrollend". Whoever wants the text to roll starts them.
#include <windows.h>

#include "framework/controls/UILabel.h"

namespace Wui {

class CRollTextUI : public CLabelUI {
public:
    static constexpr UINT kRepaintTimerId = 20;
    static constexpr UINT kRollEndTimerId = 21;

    ~CRollTextUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void SetText(const wchar_t* text) override;
    void HandleEvent(UIEventRecord& event) override;
    void PaintText(HDC dc) override;

    // Places the control and measures its text again at the next paint.
    virtual void SetPosAndRemeasure(const RECT& rect);

    int GetScrollPosition() const { return scrollPosition_; }
    // The measured width of the text; 0 until a paint has measured it.
    int GetTextExtent() const { return textExtent_; }

private:
    int step_ = 5;
    int scrollPosition_ = 0;
    int textExtent_ = 0;
};

}  // namespace Wui
