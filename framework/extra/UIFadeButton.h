#pragma once
// A push button whose normal and hot images cross-fade when the mouse
// enters or leaves it, over 31 frames of 10 ms.
#include <windows.h>

#include "framework/controls/UIButton.h"
#include "framework/core/UIString.h"
#include "framework/extra/UIAnimation.h"

namespace Wui {

class CFadeButtonUI : public CButtonUI, public CUIAnimation {
public:
    static constexpr int kFadeInId = 8;
    static constexpr int kFadeOutId = 9;
    static constexpr int kFadeInterval = 10;
    static constexpr int kFadeFrames = 30;

    CFadeButtonUI();
    ~CFadeButtonUI() override;

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;
    void PaintStateImage(HDC dc) override;
    void SetNormalImage(const wchar_t* image) override;

    void OnAnimationFrame(int frameCount, int frame, int id) override;

    // Opacity 0..255 of the image fading in.
    BYTE GetFadeAlpha() const { return fadeAlpha_; }

private:
    void StartFade(int id, int stoppedId, bool& startFlag);
    void DrawFaded(HDC dc, const CUIString& image, int alpha);

    CUIString oldImage_;
    CUIString newImage_;
    CUIString lastImage_;
    BYTE fadeAlpha_ = 0;
    bool entered_ = false;
    bool left_ = false;
};

}  // namespace Wui
