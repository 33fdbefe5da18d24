#pragma once
// The bar that replaces the tool box while a GIF recording is prepared
// and runs: a frame-rate choice of 5 to 25 frames a second, one action
// button that follows the recording state (start, cancel the countdown,
// stop) and a close button. Presses go to the owner through the Delegate.
#include <windows.h>

#include "annotate/BarUI.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIListeners.h"

namespace Wui {
class CButtonUI;
class CLabelUI;
}  // namespace Wui

// The entry of 5, 10, 15, 20, 25 nearest to the rate (the lower one on a tie).
int SnapGifFrameRate(int fps);

class CGifBarUI : public CBarUI, public Wui::INotifyUI {
public:
    enum State { kIdle = 0, kCountdown = 1, kRecording = 2 };

    class Delegate {
    public:
        virtual void OnGifActionClicked() {}
        virtual void OnGifCloseClicked() {}
        virtual void OnGifFrameRateChanged(int) {}
        virtual ~Delegate() = default;
    };

    CGifBarUI() = default;
    ~CGifBarUI() override;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    UINT GetInputFlags() const override;
    void OnBuildLayout() override;
    void HandleEvent(Wui::UIEventRecord& event) override;
    void Notify(Wui::UINotifyRecord& record) override;

    void SetDelegate(Delegate* delegate) { delegate_ = delegate; }
    // Snapped to the table; not reported.
    void SetFrameRate(int fps);
    int GetFrameRate() const { return frameRate_; }
    void SetState(int state);
    int GetState() const { return state_; }
    // The action button offers to cancel, with the seconds left in its tip.
    void ShowCountdown(int secondsLeft);

private:
    void StepFrameRate(int step);

    Wui::CButtonUI* minus_ = nullptr;
    Wui::CButtonUI* plus_ = nullptr;
    Wui::CLabelUI* label_ = nullptr;
    Wui::CButtonUI* action_ = nullptr;
    Wui::CButtonUI* close_ = nullptr;
    int frameRate_ = 15;
    int state_ = kIdle;
    Delegate* delegate_ = nullptr;
};
