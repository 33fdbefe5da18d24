// GIF recording: the GIF bar replaces the tool box, a start counts down
// 3 seconds, then the overlay becomes a red frame around the selection that
// lets the mouse through while the recorder grabs the selection on its own
// thread, for at most 5 minutes; the finished file is handed on.
#include <string>
#include <vector>

#include "annotate/CanvasContainerUI.h"
#include "annotate/CanvasUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/PreviewerUI.h"
#include "annotate/ShapeGeometry.h"
#include "annotate/ToastUI.h"
#include "app/capture/LiveCaptureRules.h"
#include "app/overlay/CanvasViewWnd.h"
#include "editor/GifEditWnd.h"
#include "editor/color/CountdownUI.h"
#include "framework/controls/UILabel.h"
#include "framework/core/UIGdiHolders.h"

namespace {

constexpr int kCountdownSeconds = 3;
constexpr UINT kSecondMs = 1000;
constexpr DWORD kRecordingFrameColor = 0xFFE81123;
constexpr UINT kKeepOnTopMs = 250;

bool IsEmptyArea(const RECT& rect) { return rect.right - rect.left < 1 || rect.bottom - rect.top < 1; }

}  // namespace

void CanvasViewWnd::OnGifClicked() { ShowGifBar(); }

void CanvasViewWnd::OnGifCloseClicked() { CloseGifBar(); }

void CanvasViewWnd::ShowGifBar() {
    if (recording_ || IsLongCaptureActive()) return;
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
    if (recording_) {
        StopRecording(true);
    } else if (countdownLeft_ < 1) {
        StartCountdown();
    } else {
        CancelCountdown();
    }
}

void CanvasViewWnd::StartCountdown() {
    if (countdownLeft_ > 0 || recording_) return;
    countdownLeft_ = kCountdownSeconds;
    gifBar_->SetState(CGifBarUI::kCountdown);
    gifBar_->ShowCountdown(countdownLeft_);
    UpdateCountdownLabel();
    ::SetTimer(GetHWND(), kTimerCountdown, kSecondMs, nullptr);
}

void CanvasViewWnd::OnCountdownTimer() {
    if (countdownLeft_ <= 0) {
        KillTimer(GetHWND(), kTimerCountdown);
        return;
    }
    if (--countdownLeft_ > 0) {
        gifBar_->ShowCountdown(countdownLeft_);
        UpdateCountdownLabel();
        return;
    }
    KillTimer(GetHWND(), kTimerCountdown);
    if (countdown_ != nullptr) countdown_->SetVisible(false);
    StartRecording();
}

void CanvasViewWnd::UpdateCountdownLabel() {
    if (countdown_ == nullptr) return;
    if (countdownLeft_ <= 0) {
        countdown_->SetVisible(false);
        return;
    }
    countdown_->SetText(std::to_wstring(countdownLeft_).c_str());
    countdown_->SetVisible(true);
    countdown_->SetPos(GetCountdownRect(), true);
}

void CanvasViewWnd::CancelCountdown() {
    if (countdownLeft_ <= 0) return;
    KillTimer(GetHWND(), kTimerCountdown);
    countdownLeft_ = 0;
    if (countdown_ != nullptr) countdown_->SetVisible(false);
    gifBar_->SetState(CGifBarUI::kIdle);
    manager_.RequestLayout();
}

void CanvasViewWnd::StartRecording() {
    RECT screenRect;
    GetSelectionScreenRect(&screenRect);
    if (!hasSelection_ || IsEmptyArea(screenRect)) {
        ShowToast(L"请先框选要录制的区域");
        gifBar_->SetState(CGifBarUI::kIdle);
        return;
    }
    if (previewer_ != nullptr) {
        previewer_->ShowBitmap(nullptr);
        previewer_->SetPos(RECT{}, true);
    }
    desktopImage_->SetBackgroundImage(L"");
    dimLayer_->SetVisible(false);
    hoverFrame_->SetVisible(false);
    magnifier_->SetVisible(false);
    palette_->SetVisible(false);
    manager_.SetLayered(true);
    region_->SetBorderColor(kRecordingFrameColor);
    region_->SetRecordingFrame(true);
    manager_.RequestLayout();
    UpdateWindow(GetHWND());
    recording_ = true;
    recordingSeconds_ = 0;
    toolBox_->SetRecording(true);
    gifBar_->SetState(CGifBarUI::kRecording);
    UpdateRecordingClock();
    ::SetTimer(GetHWND(), kTimerRecordingClock, kSecondMs, nullptr);
    KeepAboveOtherWindows();
    ShowToast(L"正在录制 GIF，点录制条上的停止按钮结束");
    // The recorder's first frame is grabbed once the screen shows the live
    // area inside the frame rather than the frozen picture.
    ::SetTimer(GetHWND(), kTimerRecordingStart, kLiveAreaShownMs, nullptr);
}

void CanvasViewWnd::StartRecorder() {
    KillTimer(GetHWND(), kTimerRecordingStart);
    if (!recording_) return;
    RECT screenRect;
    GetSelectionScreenRect(&screenRect);
    if (recorder_.Start(screenRect, frameRate_, kRecordingLimitSeconds)) return;
    KillTimer(GetHWND(), kTimerRecordingClock);
    recording_ = false;
    toolBox_->SetRecording(false);
    RestoreAfterRecording();
    UpdateSelectionLayout();
    ShowToast(L"录制启动失败，请重试");
    gifBar_->SetState(CGifBarUI::kIdle);
}

void CanvasViewWnd::OnRecordingClockTimer() {
    if (!recording_) {
        KillTimer(GetHWND(), kTimerRecordingClock);
        return;
    }
    ++recordingSeconds_;
    UpdateRecordingClock();
    if (recordingSeconds_ < kRecordingLimitSeconds) return;
    ShowToast(L"已到录制时长上限，自动结束");
    StopRecording(true);
}

void CanvasViewWnd::UpdateRecordingClock() {
    const std::wstring text = FormatRecordingClock(recordingSeconds_, kRecordingLimitSeconds);
    sizeLabel_->SetText(text.c_str());
    sizeTextWidth_ = MeasureSizeText(text.c_str());
    sizeLabel_->SetVisible(true);
    sizeLabelRect_ = GetSizeLabelRect();
    sizeLabel_->SetPos(sizeLabelRect_, true);
    ShapeForRecording();
}

// While recording the window is only what it shows: the bars, the clock,
// the toast and the frame. Everywhere else the pointer, and with it the
// keyboard, is the windows' below: a layered window's transparent pixels
// would still take the pointer, and a transparent hit test passes it only
// to windows of this thread.
void CanvasViewWnd::ShapeForRecording() {
    if (!recording_) return;
    RECT selection;
    GetSelectionRect(&selection);
    std::vector<RECT> shown = SubtractRect(region_->GetPos(), selection);
    for (Wui::CControlUI* control : {static_cast<Wui::CControlUI*>(gifBar_), static_cast<Wui::CControlUI*>(toolBox_),
                                     static_cast<Wui::CControlUI*>(sizeLabel_), static_cast<Wui::CControlUI*>(toast_)}) {
        if (control != nullptr && control->IsVisible()) shown.push_back(control->GetPos());
    }
    Wui::UIRegionHandle shape(CreateRectRgn(0, 0, 0, 0));
    for (const RECT& part : shown) {
        Wui::UIRegionHandle piece(CreateRectRgnIndirect(&part));
        CombineRgn(shape.Get(), shape.Get(), piece.Get(), RGN_OR);
    }
    // The window owns the region once it took it.
    if (SetWindowRgn(GetHWND(), shape.Get(), TRUE) != 0) shape.Release();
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
    if (!recording_ && !IsLongCaptureActive()) {
        KillTimer(GetHWND(), kTimerKeepOnTop);
        return;
    }
    if (!IsWindowEnabled(GetHWND())) return;
    constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SetWindowPos(GetHWND(), HWND_NOTOPMOST, 0, 0, 0, 0, kOrderOnly);
    SetWindowPos(GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
    if (IsLongCaptureActive() && GetForegroundWindow() != GetHWND()) Wui::BringWindowToFront(GetHWND());
}

// The frozen screen, the dim layer and the selection's own frame come back.
void CanvasViewWnd::RestoreAfterRecording() {
    KillTimer(GetHWND(), kTimerKeepOnTop);
    SetWindowRgn(GetHWND(), nullptr, TRUE);
    manager_.SetLayered(false);
    desktopImage_->SetBackgroundImage(L"desktopimage");
    dimLayer_->SetVisible(true);
    region_->SetRecordingFrame(false);
    ReadFrameColors();
    manager_.RequestLayout();
}

bool CanvasViewWnd::StopRecording(bool openEditor) {
    if (!recording_) return false;
    KillTimer(GetHWND(), kTimerRecordingClock);
    KillTimer(GetHWND(), kTimerRecordingStart);
    recording_ = false;
    toolBox_->SetRecording(false);
    const std::wstring path = recorder_.Stop();
    RestoreAfterRecording();
    if (openEditor && !path.empty()) {
        if (OpenGifEditor(path)) {
            ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
            return true;
        }
        DeleteFileW(path.c_str());
    } else if (!path.empty()) {
        DeleteFileW(path.c_str());
    }
    UpdateSelectionLayout();
    manager_.RequestLayout();
    gifBar_->SetState(CGifBarUI::kIdle);
    if (path.empty()) ShowToast(L"这次录制没有采到画面");
    return false;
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

// While recording only the GIF bar and the tool box take the mouse; clicks
// and the wheel anywhere else reach the windows below.
LRESULT CanvasViewWnd::HitTestWhileRecording(LPARAM lParam) {
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return IsOnOverlayControl(point) ? HTCLIENT : HTTRANSPARENT;
}
