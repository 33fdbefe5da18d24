/*
 * Runs the controls of the GIF recording bar and turns clicks on them into delegate calls. The
 * layout is built first and the controls are looked up by name; each may be missing, so their uses
 * check for null. The bar does not change its own state on a click: it reports the action, and the
 * owner answers with SetState or ShowCountdown. Only the frame rate is changed here, and then
 * reported.
 */
#include "annotate/GifBarUI.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "annotate/BarLayout.h"
#include "app/shell/ControlLookup.h"
#include "framework/controls/UIButton.h"
#include "framework/controls/UILabel.h"
#include "framework/core/UIPaintManager.h"

namespace {

constexpr int kFrameRates[] = {5, 10, 15, 20, 25};
constexpr int kRateCount = 5;

struct ActionLook {
    const wchar_t* text;
    DWORD background;
    DWORD hotBackground;
    DWORD textColor;
    const wchar_t* toolTip;  // null: left as it is
};

// The order is idle, countdown, recording, which SetState relies on when it picks an entry.
const ActionLook kActionLooks[] = {
    {L"● 开始录制", 0xFF3370FF, 0xFF1456F0, 0xFFFFFFFF, L"点击后 3 秒开始录制"},
    {L"取消", 0xFFFFC60A, 0xFFD99904, 0xFF1F2329, nullptr},
    {L"■ 停止录制", 0xFFF54A45, 0xFFD83931, 0xFFFFFFFF, L"停止录制并进入编辑"},
};

// Falls back to the first entry for a rate outside the table; frameRate_ itself is kept to table
// values by SetFrameRate.
int RateIndex(int fps) {
    for (int i = 0; i < kRateCount; ++i) {
        if (kFrameRates[i] == fps) return i;
    }
    return 0;
}

std::wstring RateText(int fps) { return std::to_wstring(fps) + L" fps"; }

}  // namespace

// For example, 12 gives 10 and 13 gives 15; rates beyond the ends give 5 or 25.
int SnapGifFrameRate(int fps) {
    int best = kFrameRates[0];
    for (int rate : kFrameRates) {
        if (std::abs(rate - fps) < std::abs(best - fps)) best = rate;
    }
    return best;
}

CGifBarUI::~CGifBarUI() {
    // Without this the manager would keep a notifier that no longer exists.
    if (GetManager() != nullptr) GetManager()->RemoveNotifier(this);
}

const wchar_t* CGifBarUI::GetClassName() const { return L"GifBar"; }

void* CGifBarUI::GetInterfaceByName(const wchar_t* name) {
    // The pointer travels as void*, so a caller must cast it back to CGifBarUI* and not to one of
    // the bases, whose addresses may differ.
    if (name != nullptr && std::wcscmp(name, L"GifBar") == 0) return this;
    return CContainerUI::GetInterfaceByName(name);
}

UINT CGifBarUI::GetInputFlags() const { return 0; }

void CGifBarUI::HandleEvent(Wui::UIEventRecord& event) {
    if (event.type == Wui::UIEventType::SetCursor && IsEnabled()) {
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return;
    }
    CContainerUI::HandleEvent(event);
}

void CGifBarUI::OnBuildLayout() {
    BuildBarLayout(*this, L"gif_bar.xml", nullptr, this);
    minus_ = FindNamedControlAs<Wui::CButtonUI>(*this, L"gif_fps_minus", L"Button");
    plus_ = FindNamedControlAs<Wui::CButtonUI>(*this, L"gif_fps_plus", L"Button");
    label_ = FindNamedControlAs<Wui::CLabelUI>(*this, L"gif_fps_label", L"Label");
    action_ = FindNamedControlAs<Wui::CButtonUI>(*this, L"gif_action_button", L"Button");
    close_ = FindNamedControlAs<Wui::CButtonUI>(*this, L"gif_close_button", L"Button");
    if (minus_ != nullptr) minus_->SetToolTip(L"降低帧率");
    if (plus_ != nullptr) plus_->SetToolTip(L"提高帧率");
    if (close_ != nullptr) close_->SetToolTip(L"退出录制 GIF");
    // Shows a rate that was set before the controls existed.
    SetFrameRate(frameRate_);
    SetState(kIdle);
    if (close_ != nullptr) close_->SetVisible(true);
}

void CGifBarUI::SetFrameRate(int fps) {
    frameRate_ = SnapGifFrameRate(fps);
    if (label_ != nullptr) label_->SetText(RateText(frameRate_).c_str());
}

void CGifBarUI::SetState(int state) {
    state_ = state;
    for (Wui::CControlUI* control : {static_cast<Wui::CControlUI*>(minus_), static_cast<Wui::CControlUI*>(plus_),
                                     static_cast<Wui::CControlUI*>(label_)}) {
        // The rate can be changed only while idle, so it stays fixed from the countdown on.
        if (control != nullptr) control->SetEnabled(state == kIdle);
    }
    if (close_ != nullptr) close_->SetVisible(state == kIdle || state == kCountdown);
    if (action_ == nullptr) return;
    // A state other than idle or countdown gets the recording look.
    const ActionLook& look = kActionLooks[state == kIdle ? 0 : state == kCountdown ? 1 : 2];
    action_->SetText(look.text);
    action_->SetBackgroundColor(look.background);
    action_->SetHotBkColor(look.hotBackground);
    action_->SetTextColor(look.textColor);
    action_->SetHotTextColor(look.textColor);
    // The countdown entry has no tip, so one set by ShowCountdown stays.
    if (look.toolTip != nullptr) action_->SetToolTip(look.toolTip);
    action_->Invalidate();
}

void CGifBarUI::ShowCountdown(int secondsLeft) {
    if (action_ == nullptr) return;
    action_->SetText(L"取消");
    // The joined string is a temporary that lives until the whole statement ends, so its c_str()
    // holds during the call.
    action_->SetToolTip(secondsLeft > 0 ? (std::to_wstring(secondsLeft) + L" 秒后开始录制，点击取消").c_str()
                                        : L"取消倒计时");
}

void CGifBarUI::StepFrameRate(int step) {
    // From 15 a step of -1 goes from index 2 to 1, giving 10. From 25 a step of 1 is clamped back
    // to index 4, so nothing changes and nothing is reported.
    int index = RateIndex(frameRate_) + step;
    index = index < 0 ? 0 : index >= kRateCount ? kRateCount - 1 : index;
    if (kFrameRates[index] == frameRate_) return;
    SetFrameRate(kFrameRates[index]);
    if (delegate_ != nullptr) delegate_->OnGifFrameRateChanged(frameRate_);
}

void CGifBarUI::Notify(Wui::UINotifyRecord& record) {
    if (!record.type.Equals(L"click") || record.sender == nullptr) return;
    if (record.sender == minus_) {
        StepFrameRate(-1);
    } else if (record.sender == plus_) {
        StepFrameRate(1);
    } else if (record.sender == action_) {
        if (delegate_ != nullptr) delegate_->OnGifActionClicked();
    } else if (record.sender == close_) {
        if (delegate_ != nullptr) delegate_->OnGifCloseClicked();
    }
}
