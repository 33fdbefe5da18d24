/*
 * Cross-fades a button between its normal and hot images. Mouse enter and leave start a fade
 * through StartFade, timer events drive the animation base, which reports frames to
 * OnAnimationFrame, and that turns the frame into fadeAlpha_ and asks for a repaint.
 * PaintStateImage then mixes the two images by that alpha, or draws lastImage_ when no fade is
 * running.
 */
#include "framework/extra/UIFadeButton.h"

#include <cwchar>

#include "framework/controls/UIStateImages.h"

namespace Wui {

CFadeButtonUI::CFadeButtonUI() { SetOwnerControl(this); }

CFadeButtonUI::~CFadeButtonUI() { EndAnimation(0); }

CControlUI* CFadeButtonUI::CreateInstance() { return new CFadeButtonUI(); }

const wchar_t* CFadeButtonUI::GetClassName() const { return L"FadeButtonUI"; }

void* CFadeButtonUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && std::wcscmp(name, L"FadeButton") == 0) return this;
    return CButtonUI::GetInterfaceByName(name);
}

void CFadeButtonUI::SetNormalImage(const wchar_t* image) {
    CButtonUI::SetNormalImage(image);
    // lastImage_ is what the button draws at rest, so a new normal image has to replace it as
    // well.
    lastImage_.Assign(image);
}

// Stops the opposite fade so that only one direction runs, and leaves the flag for the next paint,
// which picks the image to rest on.
void CFadeButtonUI::StartFade(int id, int stoppedId, bool& startFlag) {
    fadeAlpha_ = 0;
    startFlag = true;
    EndAnimation(stoppedId);
    BeginAnimation(kFadeInterval, kFadeFrames, id, false);
    Invalidate();
}

// Entering and leaving go on to the button as well, which keeps its hot
// state (and hot colours) in step with the mouse.
void CFadeButtonUI::HandleEvent(UIEventRecord& event) {
    // Timers are served even when the button is disabled, so a fade already under way goes on.
    if (event.type == UIEventType::Timer) {
        OnAnimationTimer(static_cast<int>(event.wParam));
    } else if (IsEnabled()) {
        if (event.type == UIEventType::MouseEnter && !IsAnimating(kFadeInId)) {
            StartFade(kFadeInId, kFadeOutId, entered_);
        } else if (event.type == UIEventType::MouseLeave && !IsAnimating(kFadeOutId)) {
            StartFade(kFadeOutId, kFadeInId, left_);
        }
    }
    CButtonUI::HandleEvent(event);
}

void CFadeButtonUI::OnAnimationFrame(int frameCount, int frame, int) {
    // Frame 15 of 30 gives 0.5 * 255, cut to 127. A result of 0 is raised to 10 on the next line,
    // so a reported frame shows at least a trace of the new image.
    fadeAlpha_ = static_cast<BYTE>(static_cast<int>(static_cast<double>(frame) / frameCount * 255.0));
    if (fadeAlpha_ == 0) fadeAlpha_ = 10;
    Invalidate();
}

void CFadeButtonUI::DrawFaded(HDC dc, const CUIString& image, int alpha) {
    CUIString modifier;
    modifier.Format(L"fade='%d'", alpha);
    DrawImageSpec(dc, image.GetData(), modifier.GetData());
}

void CFadeButtonUI::PaintStateImage(HDC dc) {
    RefreshFocusAndEnabledBits();
    const UINT state = GetButtonState();
    const CUIString disabled(GetDisabledImage());
    const CUIString pushed(GetPushedImage());
    const CUIString focused(GetFocusedImage());
    const CUIString* candidate = ChooseStateImage({{(state & kStateDisabled) != 0, disabled},
                                                   {(state & kStatePushed) != 0, pushed},
                                                   {(state & kStateFocused) != 0, focused}});
    if (candidate != nullptr && DrawImageSpec(dc, candidate->GetData())) return;
    const CUIString normal(GetNormalImage());
    if (normal.IsEmpty()) return;
    // The flags are used up here: each settles once which image stays after the fade, hot after
    // entering and normal after leaving.
    if (entered_) {
        entered_ = false;
        lastImage_.Assign(GetHotImage());
    }
    if (left_) {
        left_ = false;
        lastImage_ = normal;
    }
    const bool fadingOut = IsAnimating(kFadeOutId);
    if (!IsAnimating(kFadeInId) && !fadingOut) {
        if (lastImage_.IsEmpty()) lastImage_ = normal;
        DrawImageSpec(dc, lastImage_.GetData());
        return;
    }
    const CUIString hot(GetHotImage());
    oldImage_ = fadingOut ? hot : normal;
    newImage_ = fadingOut ? normal : hot;
    // The two opacities add up to 255: at alpha 127 the old image is drawn with 128 and the new
    // one over it with 127.
    DrawFaded(dc, oldImage_, 255 - fadeAlpha_);
    DrawFaded(dc, newImage_, fadeAlpha_);
}

}  // namespace Wui
