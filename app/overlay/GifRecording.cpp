#include "app/overlay/GifRecording.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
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
#include "app/overlay/PartUncovering.h"
#include "app/shell/ScreenSurface.h"
#include "editor/color/CountdownUI.h"
#include "framework/controls/UILabel.h"
#include "framework/core/UIGdiHolders.h"

namespace {

constexpr int kCountdownSeconds = 3;
constexpr UINT kSecondMs = 1000;
constexpr DWORD kRecordingFrameColor = 0xFFE81123;
// How often the screen is looked at where a part was hidden, and for how
// long at most before the frame takes that rectangle from the frame before
// it; the first frame, which has none, waits longer.
constexpr DWORD kUncoverPollMs = 4;
constexpr uint64_t kMostUncoverWaitMs = 150;
constexpr uint64_t kMostFirstUncoverWaitMs = 1000;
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

bool IsInside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Copies `area` (in the pictures' own coordinates) between two top-down
// 32-bit pictures `width` pixels wide.
void CopyArea(const uint8_t* from, uint8_t* to, int width, const RECT& area) {
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t rowBytes = static_cast<size_t>(area.right - area.left) * 4;
    for (LONG y = area.top; y < area.bottom; ++y) {
        const size_t offset = y * stride + static_cast<size_t>(area.left) * 4;
        std::memcpy(to + offset, from + offset, rowBytes);
    }
}

// The pixels of `area` of a top-down 32-bit picture `width` pixels wide,
// rows top-down.
std::vector<uint32_t> PixelsOf(const uint8_t* picture, int width, const RECT& area) {
    const int areaWidth = area.right - area.left;
    std::vector<uint32_t> pixels(static_cast<size_t>(areaWidth) * (area.bottom - area.top));
    for (LONG y = area.top; y < area.bottom; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y - area.top) * areaWidth],
                    picture + (static_cast<size_t>(y) * width + area.left) * 4, static_cast<size_t>(areaWidth) * 4);
    }
    return pixels;
}

}  // namespace

// One of the overlay's parts over the selection, see-through for a grab:
// where it lay on the screen (the recorder turns that into the frame's
// coordinates) and what the overlay showed there.
struct GifRecording::HiddenPart {
    RECT screenRect;
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, rows top-down
};

// The recorder of one recording: for each grab it asks the overlay's window
// (by a posted message, answered on the window's thread) to hide its parts
// over the selection, grabs the selection, and takes each part's rectangle
// again once the screen shows the windows below there (PartUncovering.h);
// the parts come back as soon as it has.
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
        previous_.clear();
        return Start(rectangle, rate, limitSeconds);
    }
    // Stop, without waiting for an answer the window's thread cannot give
    // while it waits here.
    std::wstring Finish() {
        if (closing_) SetEvent(closing_.get());
        return Stop();
    }
    // On the window's thread: the parts that now let the windows below show
    // through (none lay over the selection: empty), for request `ask`.
    void AnswerHidden(LPARAM ask, std::vector<HiddenPart> hidden) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            answeredAsk_ = ask;
            hidden_ = std::move(hidden);
        }
        SetEvent(answered_.get());
    }

protected:
    void GrabScreen(ScreenSurface& surface, const RECT& rectangle) override {
        const int width = rectangle.right - rectangle.left;
        const bool firstFrame = previous_.empty();
        if (firstFrame) previous_.assign(surface.ByteSize(), 0);
        std::vector<HiddenPart> hidden;
        if (!AskToHide(&hidden)) {
            std::memcpy(surface.Bits(), previous_.data(), previous_.size());
            return;
        }
        // The overlay takes them inside the selection; a frame is never
        // written outside its own pixels.
        hidden.erase(std::remove_if(hidden.begin(), hidden.end(),
                                    [&](const HiddenPart& part) { return !IsInside(part.screenRect, rectangle); }),
                     hidden.end());
        for (HiddenPart& part : hidden) OffsetRect(&part.screenRect, -rectangle.left, -rectangle.top);
        GifRecorder::GrabScreen(surface, rectangle);
        const std::vector<bool> taken = TakeUncoveredParts(surface, rectangle, hidden, firstFrame);
        PostMessageW(overlay_, kOverlayShowAfterGrabMessage, 0, 0);
        for (size_t i = 0; i < hidden.size(); ++i) {
            if (!taken[i]) CopyArea(previous_.data(), surface.Bits(), width, hidden[i].screenRect);
        }
        std::memcpy(previous_.data(), surface.Bits(), previous_.size());
    }

private:
    bool AskToHide(std::vector<HiddenPart>* hidden) {
        const LPARAM ask = ++asked_;
        if (PostMessageW(overlay_, kOverlayHideForGrabMessage, 0, ask)) {
            const HANDLE events[] = {answered_.get(), closing_.get()};
            const uint64_t until = GetTickCount64Compat() + kMostHideWaitMs;
            for (uint64_t now = GetTickCount64Compat(); now < until; now = GetTickCount64Compat()) {
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    if (answeredAsk_ == ask) {
                        *hidden = std::move(hidden_);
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

    // Polls the screen where each part lay (`hidden`'s rectangles are in
    // the frame's coordinates now) and copies it into the frame once it is
    // uncovered; which ones were, when all were or the wait ran out.
    std::vector<bool> TakeUncoveredParts(ScreenSurface& surface, const RECT& rectangle,
                                         std::vector<HiddenPart>& hidden, bool firstFrame) {
        const int width = rectangle.right - rectangle.left;
        std::vector<PartUncovering> parts;
        std::vector<std::unique_ptr<ScreenSurface>> screens;
        for (HiddenPart& part : hidden) {
            const RECT& at = part.screenRect;
            std::vector<uint32_t> below;
            if (!firstFrame) below = PixelsOf(previous_.data(), width, at);
            parts.emplace_back(std::move(part.pixels), std::move(below));
            screens.push_back(std::make_unique<ScreenSurface>(at.right - at.left, at.bottom - at.top));
        }
        std::vector<bool> taken(hidden.size(), false);
        const uint64_t until = GetTickCount64Compat() + (firstFrame ? kMostFirstUncoverWaitMs : kMostUncoverWaitMs);
        for (size_t left = hidden.size(); left > 0 && !IsClosing(); Sleep(kUncoverPollMs)) {
            for (size_t i = 0; i < hidden.size(); ++i) {
                const RECT& at = hidden[i].screenRect;
                if (taken[i] || !screens[i]->Grab(rectangle.left + at.left, rectangle.top + at.top)) continue;
                if (!parts[i].Poll(reinterpret_cast<const uint32_t*>(screens[i]->Bits()))) continue;
                BitBlt(surface.Dc(), at.left, at.top, at.right - at.left, at.bottom - at.top, screens[i]->Dc(), 0, 0,
                       SRCCOPY);
                taken[i] = true;
                --left;
            }
            if (left == 0 || GetTickCount64Compat() >= until) break;
        }
        GdiFlush();
        return taken;
    }

    bool IsClosing() const { return WaitForSingleObject(closing_.get(), 0) == WAIT_OBJECT_0; }

    HWND overlay_;
    EventHandle answered_;
    EventHandle closing_;
    // The worker's own: the request count, and the frame before this one as
    // grabbed (without the pointer), all black before the first grab.
    LPARAM asked_ = 0;
    std::vector<uint8_t> previous_;
    std::mutex lock_;
    LPARAM answeredAsk_ = 0;
    std::vector<HiddenPart> hidden_;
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
// the pointer meanwhile, so the bar works as ever. The recorder gets each
// one's own pixels, to tell them from the windows' below.
void GifRecording::HideOwnPartsForGrab(LPARAM ask) {
    std::vector<HiddenPart> hidden;
    // One rectangle around them all: inside the selection the window shows
    // nothing but its parts.
    RECT seeThrough{};
    const HWND window = overlay_.GetHWND();
    if (recording_) {
        // The picture read is the one on the screen.
        UpdateWindow(window);
        RECT selection;
        overlay_.GetSelectionRect(&selection);
        for (const RECT& part : overlay_.ShownPartsWhileRecording()) {
            RECT common{};
            if (!IntersectRect(&common, &part, &selection)) continue;
            UnionRect(&seeThrough, &seeThrough, &common);
            HiddenPart shown{common, PaintedPixels(common)};
            MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&shown.screenRect), 2);
            hidden.push_back(std::move(shown));
        }
    }
    if (!IsRectEmpty(&seeThrough)) {
        overlay_.manager_.SetSeeThroughRect(seeThrough);
        UpdateWindow(window);
    }
    recorder_->AnswerHidden(ask, std::move(hidden));
}

// The window's last painted picture at `rect` (inside the client area), rows
// top-down; all transparent where there is none yet.
std::vector<uint32_t> GifRecording::PaintedPixels(const RECT& rect) const {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    const BYTE* picture = overlay_.manager_.GetOffscreenBits();
    if (picture == nullptr) return pixels;
    RECT client{};
    GetClientRect(overlay_.GetHWND(), &client);
    // The picture's rows run bottom to top.
    for (int y = 0; y < height; ++y) {
        const size_t row = static_cast<size_t>(client.bottom - 1 - (rect.top + y)) * client.right + rect.left;
        std::memcpy(&pixels[static_cast<size_t>(y) * width], picture + row * 4, static_cast<size_t>(width) * 4);
    }
    return pixels;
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
