#include "framework/extra/UIAnimationTabLayout.h"

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIPaintManager.h"

namespace Wui {

CAnimationTabLayoutUI::CAnimationTabLayoutUI() { SetOwnerControl(this); }

CControlUI* CAnimationTabLayoutUI::CreateInstance() { return new CAnimationTabLayoutUI(); }

const wchar_t* CAnimationTabLayoutUI::GetClassName() const { return L"AnimationTabLayoutUI"; }

void* CAnimationTabLayoutUI::GetInterfaceByName(const wchar_t* name) {
    if (name != nullptr && IsAttributeName(name, L"AnimationTabLayout")) return this;
    return CTabLayoutUI::GetInterfaceByName(name);
}

void CAnimationTabLayoutUI::HandleEvent(UIEventRecord& event) {
    if (event.type == UIEventType::Timer) OnAnimationTimer(static_cast<int>(event.wParam));
    CContainerUI::HandleEvent(event);
}

void CAnimationTabLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name != nullptr && value != nullptr && IsAttributeName(name, L"animation_direction") &&
        IsAttributeName(value, L"vertical")) {
        vertical_ = true;
    }
    CTabLayoutUI::SetAttribute(name, value);
}

bool CAnimationTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    const int old = GetCurrentIndex();
    if (index == old) return true;
    direction_ = index > old ? -1 : 1;
    SetCurrentIndex(index);
    incoming_ = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = GetItemAt(i);
        if (i != index) {
            page->SetVisible(false);
            continue;
        }
        page->SetVisible(true);
        page->SetFocus();
        incoming_ = page;
        pageShown_ = false;
    }
    RequestParentLayout();
    // The page shows again with the first frame.
    if (incoming_ != nullptr) incoming_->SetVisible(false);
    StartSlide();
    if (CPaintManagerUI* manager = GetManager()) {
        manager->MoveFocusToNextTabStop(true);
        manager->SendNotify(this, L"tabselect", static_cast<WPARAM>(index), static_cast<LPARAM>(old));
    }
    return true;
}

// A selection during a slide goes on to the same resting place. The slide
// starts a little short of one whole width (or height) away and covers the
// distance in equal steps, the last frame landing on the resting place.
void CAnimationTabLayoutUI::StartSlide() {
    if (!IsAnimating(kSlideId)) restingRect_ = GetPos();
    EndAnimation(kSlideId);
    const int width = restingRect_.GetWidth();
    const int height = restingRect_.GetHeight();
    slideRect_ = restingRect_;
    if (vertical_) {
        slideRect_.top -= height * direction_;
        slideRect_.bottom -= height * direction_;
    } else {
        const int offset = -width * direction_ + kHorizontalShortfall * direction_;
        slideRect_.left += offset;
        slideRect_.right += offset;
    }
    step_ = SIZE{(restingRect_.left - slideRect_.left) / kSlideFrames,
                 (restingRect_.top - slideRect_.top) / kSlideFrames};
    // A layout not placed yet has nowhere to slide; without a paint manager
    // there is no timer: the page shows at once.
    if (width <= 0 || height <= 0 || !BeginAnimation(kSlideInterval, kSlideFrames, kSlideId, false)) {
        ShowIncomingPage();
        SetPos(restingRect_, true);
    }
}

// The page may have left the layout since it was selected.
void CAnimationTabLayoutUI::ShowIncomingPage() {
    pageShown_ = true;
    if (incoming_ != nullptr && GetItemIndex(incoming_) >= 0) incoming_->SetVisible(true);
}

void CAnimationTabLayoutUI::OnAnimationFrame(int frameCount, int frame, int id) {
    if (id != kSlideId) return;
    if (!pageShown_) ShowIncomingPage();
    if (frame != frameCount) {
        slideRect_.Offset(step_.cx, step_.cy);
    } else {
        slideRect_ = restingRect_;
    }
    SetPos(slideRect_, true);
}

void CAnimationTabLayoutUI::OnAnimationEnd(int id) {
    if (id != kSlideId) return;
    SetPos(restingRect_, true);
    RequestParentLayout();
}

}  // namespace Wui
