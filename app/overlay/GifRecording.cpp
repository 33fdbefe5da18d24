#include "app/overlay/GifRecording.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "annotate/CanvasContainerUI.h"
#include "annotate/CanvasUI.h"
#include "annotate/MagnifierUI.h"
#include "annotate/PreviewerUI.h"
#include "annotate/ShapeGeometry.h"
#include "annotate/ToastUI.h"
#include "app/capture/GifRecorder.h"
#include "app/capture/LiveCaptureRules.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/shell/ScreenSurface.h"
#include "editor/color/CountdownUI.h"
#include "framework/controls/UILabel.h"
#include "framework/core/UIGdiHolders.h"

namespace {

constexpr int kCountdownSeconds = 3;
constexpr UINT kSecondMs = 1000;
constexpr DWORD kRecordingFrameColor = 0xFFE81123;
// How long the windows below get to repaint where the overlay's parts let
// them show through, counted from when they do.
constexpr uint64_t kUncoveredRepaintMs = 80;
// A grab whose parts were not hidden by then (the overlay is busy or
// closing) keeps the frame before it.
constexpr uint64_t kMostHideWaitMs = 500;

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != nullptr) CloseHandle(handle);
    }
};
using EventHandle = std::unique_ptr<void, HandleCloser>;

bool IsEmptyArea(const RECT& rect) { return rect.right - rect.left < 1 || rect.bottom - rect.top < 1; }

}  // namespace

// The recorder of one recording: before each grab it asks the overlay's
// window (by a posted message, answered on the window's thread) to hide its
// parts over the selection, and grabs again where they were.
class GifRecording::Recorder : public GifRecorder {
public:
    explicit Recorder(HWND overlay)
        : overlay_(overlay),
          answered_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          closing_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Recorder() override { Finish(); }

    bool Begin(const RECT& rectangle, int rate, int limitSeconds) {
        if (!answered_ || !closing_) return false;
        ResetEvent(closing_.get());
        return Start(rectangle, rate, limitSeconds);
    }
    // Stop, without waiting for an answer the window's thread cannot give
    // while it waits here.
    std::wstring Finish() {
        if (closing_) SetEvent(closing_.get());
        return Stop();
    }
    // On the window's thread: the screen rectangle that now shows the
    // windows below in place of the overlay's parts (empty: none lay over
    // the selection), for request `ask`.
    void AnswerHidden(LPARAM ask, const RECT& hidden) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            answeredAsk_ = ask;
            hidden_ = hidden;
        }
        SetEvent(answered_.get());
    }

protected:
    void GrabScreen(ScreenSurface& surface, const RECT& rectangle) override {
        RECT hidden{};
        if (!AskToHide(&hidden)) return;
        const uint64_t hiddenAt = GetTickCount64Compat();
        GifRecorder::GrabScreen(surface, rectangle);
        RECT part{};
        if (!IntersectRect(&part, &hidden, &rectangle)) return;
        const uint64_t waited = GetTickCount64Compat() - hiddenAt;
        if (waited < kUncoveredRepaintMs) Sleep(static_cast<DWORD>(kUncoveredRepaintMs - waited));
        Wui::UIWindowDc screen(nullptr);
        BitBlt(surface.Dc(), part.left - rectangle.left, part.top - rectangle.top, part.right - part.left,
               part.bottom - part.top, screen.Get(), part.left, part.top, SRCCOPY);
        GdiFlush();
        PostMessageW(overlay_, kOverlayShowAfterGrabMessage, 0, 0);
    }

private:
    bool AskToHide(RECT* hidden) {
        const LPARAM ask = ++asked_;
        if (PostMessageW(overlay_, kOverlayHideForGrabMessage, 0, ask)) {
            const HANDLE events[] = {answered_.get(), closing_.get()};
            const uint64_t until = GetTickCount64Compat() + kMostHideWaitMs;
            for (uint64_t now = GetTickCount64Compat(); now < until; now = GetTickCount64Compat()) {
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    if (answeredAsk_ == ask) {
                        *hidden = hidden_;
                        return true;
                    }
                }
                if (WaitForMultipleObjects(2, events, FALSE, static_cast<DWORD>(until - now)) != WAIT_OBJECT_0) break;
            }
        }
        // An answer that comes late is undone after it.
        PostMessageW(overlay_, kOverlayShowAfterGrabMessage, 0, 0);
        return false;
    }

    HWND overlay_;
    EventHandle answered_;
    EventHandle closing_;
    LPARAM asked_ = 0;  // the worker's own
    std::mutex lock_;
    LPARAM answeredAsk_ = 0;
    RECT hidden_{};
};

GifRecording::GifRecording(CanvasViewWnd& overlay, int frameRate)
    : overlay_(overlay), recorder_(std::make_unique<Recorder>(overlay.GetHWND())), frameRate_(frameRate) {}

GifRecording::~GifRecording() {
    const std::wstring path = recorder_->Finish();
    if (!path.empty()) DeleteFileW(path.c_str());
}

void GifRecording::StartCountdown() {
    if (countdownLeft_ > 0 || recording_) return;
    countdownLeft_ = kCountdownSeconds;
    overlay_.gifBar_->SetState(CGifBarUI::kCountdown);
    overlay_.gifBar_->ShowCountdown(countdownLeft_);
    UpdateCountdownLabel();
    ::SetTimer(overlay_.GetHWND(), kTimerCountdown, kSecondMs, nullptr);
}

bool GifRecording::OnCountdownTimer() {
    if (countdownLeft_ <= 0) {
        KillTimer(overlay_.GetHWND(), kTimerCountdown);
        return recording_;
    }
    if (--countdownLeft_ > 0) {
        overlay_.gifBar_->ShowCountdown(countdownLeft_);
        UpdateCountdownLabel();
        return true;
    }
    KillTimer(overlay_.GetHWND(), kTimerCountdown);
    if (overlay_.countdown_ != nullptr) overlay_.countdown_->SetVisible(false);
    return StartRecording();
}

void GifRecording::UpdateCountdownLabel() {
    CCountdownUI* label = overlay_.countdown_;
    if (label == nullptr) return;
    if (countdownLeft_ <= 0) {
        label->SetVisible(false);
        return;
    }
    label->SetText(std::to_wstring(countdownLeft_).c_str());
    label->SetVisible(true);
    label->SetPos(overlay_.GetCountdownRect(), true);
}

void GifRecording::CancelCountdown() {
    if (countdownLeft_ <= 0) return;
    KillTimer(overlay_.GetHWND(), kTimerCountdown);
    countdownLeft_ = 0;
    if (overlay_.countdown_ != nullptr) overlay_.countdown_->SetVisible(false);
    overlay_.gifBar_->SetState(CGifBarUI::kIdle);
    overlay_.manager_.RequestLayout();
}

bool GifRecording::StartRecording() {
    CanvasViewWnd& o = overlay_;
    RECT screenRect;
    o.GetSelectionScreenRect(&screenRect);
    if (!o.hasSelection_ || IsEmptyArea(screenRect)) {
        o.ShowToast(L"请先框选要录制的区域");
        o.gifBar_->SetState(CGifBarUI::kIdle);
        return false;
    }
    if (o.previewer_ != nullptr) {
        o.previewer_->ShowBitmap(nullptr);
        o.previewer_->SetPos(RECT{}, true);
    }
    o.desktopImage_->SetBackgroundImage(L"");
    o.dimLayer_->SetVisible(false);
    o.hoverFrame_->SetVisible(false);
    o.magnifier_->SetVisible(false);
    o.palette_->SetVisible(false);
    o.manager_.SetLayered(true);
    o.region_->SetBorderColor(kRecordingFrameColor);
    o.region_->SetRecordingFrame(true);
    o.manager_.RequestLayout();
    UpdateWindow(o.GetHWND());
    recording_ = true;
    seconds_ = 0;
    o.toolBox_->SetRecording(true);
    o.gifBar_->SetState(CGifBarUI::kRecording);
    UpdateClock();
    ::SetTimer(o.GetHWND(), kTimerRecordingClock, kSecondMs, nullptr);
    o.KeepAboveOtherWindows();
    o.ShowToast(L"正在录制 GIF，点录制条上的停止按钮结束");
    // The recorder's first frame is grabbed once the screen shows the live
    // area inside the frame rather than the frozen picture.
    ::SetTimer(o.GetHWND(), kTimerRecordingStart, kLiveAreaShownMs, nullptr);
    return true;
}

bool GifRecording::OnStartTimer() {
    KillTimer(overlay_.GetHWND(), kTimerRecordingStart);
    if (!recording_) return false;
    RECT screenRect;
    overlay_.GetSelectionScreenRect(&screenRect);
    if (recorder_->Begin(screenRect, frameRate_, kLimitSeconds)) return true;
    KillTimer(overlay_.GetHWND(), kTimerRecordingClock);
    recording_ = false;
    RestoreOverlay();
    overlay_.UpdateSelectionLayout();
    overlay_.ShowToast(L"录制启动失败，请重试");
    overlay_.gifBar_->SetState(CGifBarUI::kIdle);
    return false;
}

bool GifRecording::OnClockTimer() {
    if (!recording_) {
        KillTimer(overlay_.GetHWND(), kTimerRecordingClock);
        return false;
    }
    ++seconds_;
    UpdateClock();
    if (seconds_ < kLimitSeconds) return false;
    overlay_.ShowToast(L"已到录制时长上限，自动结束");
    return true;
}

void GifRecording::UpdateClock() {
    CanvasViewWnd& o = overlay_;
    const std::wstring text = FormatRecordingClock(seconds_, kLimitSeconds);
    o.sizeLabel_->SetText(text.c_str());
    o.sizeTextWidth_ = o.MeasureSizeText(text.c_str());
    o.sizeLabel_->SetVisible(true);
    o.sizeLabelRect_ = o.GetSizeLabelRect();
    o.sizeLabel_->SetPos(o.sizeLabelRect_, true);
    ShapeWindow();
}

// While recording the window is only what it shows: the bars, the clock,
// the toast and the frame. Everywhere else the pointer, and with it the
// keyboard, is the windows' below: a layered window's transparent pixels
// would still take the pointer, and a transparent hit test passes it only
// to windows of this thread.
void GifRecording::ShapeWindow() {
    if (!recording_) return;
    RECT selection;
    overlay_.GetSelectionRect(&selection);
    std::vector<RECT> shown = SubtractRect(overlay_.region_->GetPos(), selection);
    for (const RECT& part : overlay_.ShownPartsWhileRecording()) shown.push_back(part);
    Wui::UIRegionHandle shape(CreateRectRgn(0, 0, 0, 0));
    for (const RECT& part : shown) {
        Wui::UIRegionHandle piece(CreateRectRgnIndirect(&part));
        CombineRgn(shape.Get(), shape.Get(), piece.Get(), RGN_OR);
    }
    // The window owns the region once it took it.
    if (SetWindowRgn(overlay_.GetHWND(), shape.Get(), TRUE) != 0) shape.Release();
}

// The parts over the selection (the frame lies around it) let the windows
// below show through until the grab after this request has run; they keep
// the pointer meanwhile, so the bar works as ever.
void GifRecording::HideOwnPartsForGrab(LPARAM ask) {
    RECT hidden{};
    if (recording_) {
        RECT selection;
        overlay_.GetSelectionRect(&selection);
        for (const RECT& part : overlay_.ShownPartsWhileRecording()) {
            RECT common{};
            if (IntersectRect(&common, &part, &selection)) UnionRect(&hidden, &hidden, &common);
        }
    }
    if (!IsRectEmpty(&hidden)) {
        overlay_.manager_.SetSeeThroughRect(hidden);
        UpdateWindow(overlay_.GetHWND());
        MapWindowPoints(overlay_.GetHWND(), nullptr, reinterpret_cast<POINT*>(&hidden), 2);
    }
    recorder_->AnswerHidden(ask, hidden);
}

void GifRecording::ShowOwnPartsAfterGrab() {
    overlay_.manager_.SetSeeThroughRect(RECT{});
    UpdateWindow(overlay_.GetHWND());
}

// While recording only the GIF bar and the tool box take the mouse; clicks
// and the wheel anywhere else reach the windows below.
LRESULT GifRecording::HitTest(LPARAM lParam) {
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return overlay_.IsOnOverlayControl(point) ? HTCLIENT : HTTRANSPARENT;
}

// The frozen screen, the dim layer and the selection's own frame come back.
void GifRecording::RestoreOverlay() {
    CanvasViewWnd& o = overlay_;
    o.toolBox_->SetRecording(false);
    KillTimer(o.GetHWND(), kTimerKeepOnTop);
    SetWindowRgn(o.GetHWND(), nullptr, TRUE);
    o.manager_.SetSeeThroughRect(RECT{});
    o.manager_.SetLayered(false);
    o.desktopImage_->SetBackgroundImage(L"desktopimage");
    o.dimLayer_->SetVisible(true);
    o.region_->SetRecordingFrame(false);
    o.ReadFrameColors();
    o.manager_.RequestLayout();
}

bool GifRecording::Stop(bool openEditor) {
    if (!recording_) return false;
    CanvasViewWnd& o = overlay_;
    KillTimer(o.GetHWND(), kTimerRecordingClock);
    KillTimer(o.GetHWND(), kTimerRecordingStart);
    recording_ = false;
    const std::wstring path = recorder_->Finish();
    RestoreOverlay();
    if (openEditor && !path.empty()) {
        if (o.OpenGifEditor(path)) {
            ::PostMessageW(o.GetHWND(), WM_CLOSE, 0, 0);
            return true;
        }
        DeleteFileW(path.c_str());
    } else if (!path.empty()) {
        DeleteFileW(path.c_str());
    }
    o.UpdateSelectionLayout();
    o.manager_.RequestLayout();
    o.gifBar_->SetState(CGifBarUI::kIdle);
    if (path.empty()) o.ShowToast(L"这次录制没有采到画面");
    return false;
}
