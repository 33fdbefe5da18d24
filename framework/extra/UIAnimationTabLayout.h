#pragma once
// A tab layout that slides the newly selected page into place: from the
// right (or bottom) when the new page comes after the current one, from the
// left (or top) when it comes before, over 16 frames of 10 ms.
#include <windows.h>

#include "framework/core/UIRect.h"
#include "framework/core/UITabLayout.h"
#include "framework/extra/UIAnimation.h"

namespace Wui {

class CAnimationTabLayoutUI : public CTabLayoutUI, public CUIAnimation {
public:
    static constexpr int kSlideId = 1;
    static constexpr int kSlideInterval = 10;
    static constexpr int kSlideFrames = 15;
    static constexpr int kHorizontalShortfall = 52;

    CAnimationTabLayoutUI();

    static CControlUI* CreateInstance();

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    void HandleEvent(UIEventRecord& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool SelectItem(int index) override;

    void OnAnimationFrame(int frameCount, int frame, int id) override;
    void OnAnimationEnd(int id) override;

    bool IsVerticalSlide() const { return vertical_; }
    // +1 while the page comes from the left (or top), -1 from the right.
    int GetSlideDirection() const { return direction_; }
    const CUIRect& GetRestingRect() const { return restingRect_; }

private:
    void StartSlide();
    void ShowIncomingPage();

    bool vertical_ = false;
    int direction_ = 1;
    CUIRect slideRect_;
    CUIRect restingRect_;
    SIZE step_{};
    CControlUI* incoming_ = nullptr;
    bool pageShown_ = false;
};

}  // namespace Wui
