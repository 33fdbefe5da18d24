// GIF recording: the GIF bar replaces the tool box; its start begins a
// recording (GifRecording.h), which the overlay holds until it ends.
#include <string>
#include <vector>

#include "annotate/ToastUI.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/overlay/GifRecording.h"
#include "editor/GifEditWnd.h"
#include "framework/controls/UILabel.h"

namespace {

constexpr UINT kKeepOnTopMs = 250;

bool IsEmptyArea(const RECT& rect) { return rect.right - rect.left < 1 || rect.bottom - rect.top < 1; }

}  // namespace

void CanvasViewWnd::OnGifClicked() { ShowGifBar(); }

void CanvasViewWnd::OnGifCloseClicked() { CloseGifBar(); }

void CanvasViewWnd::ShowGifBar() {
    if (IsRecording() || IsLongCaptureActive()) return;
    RECT screenRect;
    GetSelectionScreenRect(&screenRect);
    if (!hasSelection_ || IsEmptyArea(screenRect)) {
        ShowToast(L"请先框选要录制的区域");
        return;
    }
    // The watermark bar first: closing it may bring the palette back.
    if (watermarkBar_->IsVisible()) SetWatermarkBarOpen(false);
    palette_->SetVisible(false);
    toolBox_->SetVisible(false);
    CancelCountdown();
    gifBar_->SetFrameRate(frameRate_);
    gifBar_->SetState(CGifBarUI::kIdle);
    gifBar_->SetVisible(true);
    gifBar_->SetPos(GetGifBarRect(), true);
    manager_.RequestLayout();
}

void CanvasViewWnd::CloseGifBar() {
    CancelCountdown();
    gifBar_->SetVisible(false);
    toolBox_->SetRecording(false);
    toolBox_->SetVisible(true);
    toolBarRect_ = GetToolBarRect();
    toolBox_->SetPos(toolBarRect_, true);
    manager_.RequestLayout();
}

void CanvasViewWnd::OnGifActionClicked() {
    if (IsRecording()) {
        StopRecording(true);
    } else if (gifRecording_ == nullptr) {
        StartCountdown();
    } else {
        CancelCountdown();
    }
}

bool CanvasViewWnd::IsRecording() const { return gifRecording_ != nullptr && gifRecording_->IsRecording(); }

int CanvasViewWnd::GetCountdownLeft() const {
    return gifRecording_ != nullptr ? gifRecording_->GetCountdownLeft() : 0;
}

int CanvasViewWnd::GetRecordingSeconds() const { return gifRecording_ != nullptr ? gifRecording_->GetSeconds() : 0; }

void CanvasViewWnd::StartCountdown() {
    if (gifRecording_ != nullptr) return;
    gifRecording_ = std::make_unique<GifRecording>(*this, frameRate_);
    gifRecording_->StartCountdown();
}

void CanvasViewWnd::CancelCountdown() {
    if (gifRecording_ == nullptr || gifRecording_->IsRecording()) return;
    gifRecording_->CancelCountdown();
    gifRecording_.reset();
}

bool CanvasViewWnd::StopRecording(bool openEditor) {
    if (!IsRecording()) return false;
    const std::unique_ptr<GifRecording> ending = std::move(gifRecording_);
    return ending->Stop(openEditor);
}

void CanvasViewWnd::OnRecordingTimer(UINT id) {
    if (gifRecording_ == nullptr) {
        KillTimer(GetHWND(), id);
        return;
    }
    bool goesOn = true;
    if (id == kTimerCountdown) goesOn = gifRecording_->OnCountdownTimer();
    if (id == kTimerRecordingStart) goesOn = gifRecording_->OnStartTimer();
    if (id == kTimerRecordingClock && gifRecording_->OnClockTimer()) {
        StopRecording(true);
        return;
    }
    if (!goesOn) gifRecording_.reset();
}

// The recorder's requests around its grabs; one that comes after its
// recording ended finds the parts shown already.
void CanvasViewWnd::OnRecordingMessage(UINT message, LPARAM lParam) {
    if (gifRecording_ == nullptr) return;
    if (message == kOverlayHideForGrabMessage) {
        gifRecording_->HideOwnPartsForGrab(lParam);
    } else {
        gifRecording_->ShowOwnPartsAfterGrab();
    }
}

std::vector<RECT> CanvasViewWnd::ShownPartsWhileRecording() {
    std::vector<RECT> parts;
    for (Wui::CControlUI* control : {static_cast<Wui::CControlUI*>(gifBar_), static_cast<Wui::CControlUI*>(toolBox_),
                                     static_cast<Wui::CControlUI*>(sizeLabel_), static_cast<Wui::CControlUI*>(toast_)}) {
        if (control != nullptr && control->IsVisible()) parts.push_back(control->GetPos());
    }
    return parts;
}

void CanvasViewWnd::ShapeForRecording() {
    if (gifRecording_ != nullptr) gifRecording_->ShapeWindow();
}

// The editor owns the recording from here on and deletes it when it closes.
bool CanvasViewWnd::OpenGifEditor(const std::wstring& path) {
    RECT recordedRegion{};
    GetSelectionScreenRect(&recordedRegion);
    GifEditWnd::OpenFailure failure = GifEditWnd::OpenFailure::kNone;
    if (GifEditWnd::OpenRecording(path, recordedRegion, &failure)) return true;
    ShowToast(failure == GifEditWnd::OpenFailure::kUnreadable ? L"录制结果打不开，请重试" : L"打开编辑窗口失败");
    return false;
}

// While a live mode runs, the overlay stays above every window another
// program brings up or drags across it, or the stop button, the finishing
// bar and the dim layer could be lost under it. Being topmost is not enough
// under Wine without a window manager: a window dragged by its title bar,
// or one that opens, is raised on the X server while Wine's own order still
// has the overlay first, so that re-asserting the topmost place changes
// nothing and is never passed on to the X server. Leaving the topmost band
// and taking it again is a change Wine stacks on top there. While
// recording, neither step activates the overlay: the program under the
// selection keeps the keyboard. During scrolling capture the keyboard is
// the overlay's (Return and Escape end the capture): a window that took it
// gives it back. A dialog of the overlay's own (it is disabled meanwhile)
// stays above it with the keyboard.
void CanvasViewWnd::KeepAboveOtherWindows() { ::SetTimer(GetHWND(), kTimerKeepOnTop, kKeepOnTopMs, nullptr); }

void CanvasViewWnd::StackAboveOtherWindows() {
    if (!IsRecording() && !IsLongCaptureActive()) {
        KillTimer(GetHWND(), kTimerKeepOnTop);
        return;
    }
    if (!IsWindowEnabled(GetHWND())) return;
    constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SetWindowPos(GetHWND(), HWND_NOTOPMOST, 0, 0, 0, 0, kOrderOnly);
    SetWindowPos(GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
    if (IsLongCaptureActive() && GetForegroundWindow() != GetHWND()) Wui::BringWindowToFront(GetHWND());
}
