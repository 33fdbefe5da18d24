// Scrolling capture: the frozen picture goes, the live screen shows through
// the selection, and a global low-level mouse hook turns each wheel turn
// inside the selection into one notch for the window under the cursor and
// one stitch step; a click inside the selection starts or stops automatic
// scrolling. The growing image is previewed beside the selection and ends
// in the finishing actions (copy, save, pin, edit). The hook's rules are
// LiveCaptureRules.h.
#include <cwchar>

#include "annotate/CanvasContainerUI.h"
#include "annotate/CanvasUI.h"
#include "annotate/PreviewerUI.h"
#include "annotate/ToastUI.h"
#include "annotate/WatermarkOverlayUI.h"
#include "app/capture/LiveCaptureRules.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/overlay/GifRecording.h"
#include "app/shell/BitmapUtils.h"
#include "editor/EditImageWnd.h"
#include "framework/core/UIGdiHolders.h"

namespace {

constexpr UINT kAutoScrollMs = 1000;

// Process-wide, as the hook is.
HHOOK mouseHook = nullptr;
bool autoScrolling = false;
const wchar_t kStartHint[] = L"滚动鼠标或者单击，开始截长图";
ULONG_PTR lastRelayRound = 0;

LRESULT CALLBACK ScrollCaptureMouseHook(int code, WPARAM wParam, LPARAM lParam) {
    CanvasViewWnd* overlay = CanvasViewWnd::GetOpen();
    if (code < 0 || overlay == nullptr || !overlay->IsLongCaptureActive()) {
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    const UINT message = static_cast<UINT>(wParam);
    bool swallow = false;
    if (message == WM_LBUTTONDOWN) {
        swallow = overlay->OnHookLeftClick(info->pt);
    } else if (message == WM_MOUSEWHEEL) {
        overlay->OnHookMouseWheel(info->pt, info->mouseData);
        swallow = true;
    } else {
        const HookPoint where{overlay->IsPointInSelection(info->pt), overlay->IsOnOverlayControl(info->pt)};
        swallow = DecideHookMessage(message, where).swallow;
    }
    return swallow ? 1 : CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK NotchHandled(HWND, UINT, ULONG_PTR round, LRESULT) {
    if (CanvasViewWnd* overlay = CanvasViewWnd::GetOpen()) overlay->OnNotchHandled(round);
}

// The deepest visible window under a screen point among the top-level
// windows below `above` in the z-order: the overlay covering the screen
// never answers for itself, however its transparent pixels are hit-tested.
HWND WindowBeneath(HWND above, POINT point) {
    for (HWND window = GetWindow(above, GW_HWNDNEXT); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
        RECT frame{};
        if (!IsWindowVisible(window) || (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0 ||
            !GetWindowRect(window, &frame) || !PtInRect(&frame, point)) {
            continue;
        }
        for (;;) {
            POINT inWindow = point;
            ScreenToClient(window, &inWindow);
            HWND child = ChildWindowFromPointEx(window, inWindow, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
            if (child == nullptr || child == window) return window;
            window = child;
        }
    }
    return nullptr;
}

// The window's vertical scroll position where it has a standard scroll bar.
void ReadScrollPosition(HWND window, ScrollEvidence* evidence) {
    if (window == nullptr || !IsWindow(window) || (GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) == 0) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS | SIF_PAGE | SIF_RANGE;
    RECT client{};
    if (!GetScrollInfo(window, SB_VERT, &info) || info.nPage == 0 || !GetClientRect(window, &client)) return;
    evidence->hasPosition = true;
    evidence->position = info.nPos;
    evidence->pageUnits = static_cast<int>(info.nPage);
    evidence->viewPixels = client.bottom - client.top;
}

// Waits, taking in the replies of windows to the notches sent them (their
// callbacks run while sent messages are taken) but dispatching nothing else.
void WaitTakingReplies(DWORD milliseconds) {
    constexpr DWORD kSliceMs = 10;
    for (DWORD waited = 0; waited < milliseconds; waited += kSliceMs) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        Sleep(kSliceMs);
    }
}

}  // namespace

bool CanvasViewWnd::IsAutoScrolling() { return autoScrolling; }

void CanvasViewWnd::OnLongCaptureClicked() {
    if (longCapture_ || IsRecording()) return;
    if (tools_.GetShapeCount() > 0) {
        ShowToast(L"画布上还有标注，请先清空后再截长图");
        return;
    }
    if (gifBar_->IsVisible()) CloseGifBar();
    if (watermarkBar_->IsVisible()) SetWatermarkBarOpen(false);
    paletteBeforeLongCapture_ = palette_->IsVisible();
    if (paletteBeforeLongCapture_) UpdateToolState(true);
    mouseHook = SetWindowsHookExW(WH_MOUSE_LL, ScrollCaptureMouseHook, GetModuleHandleW(nullptr), 0);
    if (mouseHook == nullptr) {
        ShowToast(L"截长图启动失败，请重试");
        return;
    }
    desktopImage_->SetBackgroundImage(L"");
    UseDimmedScreen(false);
    manager_.SetLayered(true);
    region_->SetScrollCaptureFrame(true);
    manager_.RequestLayout();
    longCapture_ = true;
    relayRound_ = ++lastRelayRound;
    notchesUnhandled_ = 0;
    noticeShown_ = false;
    SetAutoScroll(false);
    KeepAboveOtherWindows();
    toolBox_->SetLongCaptureMode(true);
    toolBarRect_ = GetToolBarRect();
    toolBox_->SetPos(toolBarRect_, true);
    manager_.RequestLayout();
    ShowToast(kStartHint);
    InvalidateRect(GetHWND(), nullptr, FALSE);
    HideOwnPartsFromGrabs();
    // The first frame is grabbed once the screen shows the live page
    // through the selection rather than the frozen picture and its frame.
    ScheduleStitch(0, kLiveAreaShownMs);
}

void CanvasViewWnd::StartStitcher() {
    RECT screenRect;
    GetSelectionScreenRect(&screenRect);
    // The window the notches will go to: the one under the cursor, or under
    // the selection's middle while the cursor is elsewhere.
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!PtInRect(&screenRect, cursor)) {
        cursor = POINT{(screenRect.left + screenRect.right) / 2, (screenRect.top + screenRect.bottom) / 2};
    }
    scrolledWindow_ = WindowBeneath(GetHWND(), cursor);
    scrolledWindowChanged_ = false;
    notchesDown_ = notchesUp_ = 0;
    if (stitcher_.Start(screenRect, TakeScrollEvidence())) {
        ShowStitchedImage(stitcher_.GetResultBitmap());
        ShowOwnPartsAfterGrabs();
        return;
    }
    StopLongCapture();
    ShowToast(L"截长图启动失败，请重试");
}

void CanvasViewWnd::StitchStep(int direction) {
    if (!longCapture_) return;
    if (direction != 0) lastDirection_ = direction;
    const StitchResult result = stitcher_.Step(lastDirection_, TakeScrollEvidence());
    const StitchReaction reaction = ReactToStitch(result, &noticeShown_);
    if (result.type == StitchResult::kMissed) missTold_ = reaction.notice;
    if (reaction.showImage) ShowStitchedImage(stitcher_.GetResultBitmap());
    if (reaction.retryMs > 0) {
        ScheduleStitch(0, reaction.retryMs);
    } else {
        ShowOwnPartsAfterGrabs();
    }
    if (reaction.notice != nullptr) ShowToast(reaction.notice);
}

// Nothing the overlay shows may be in a grab of the selection: not the
// toast, the bars, the size label, the preview or the loupe, which lie over
// it when there is no room beside it, nor anything else the window paints
// there. While the stitcher grabs, the selection shows only the windows
// below it: from the start until the first frame is grabbed, and from each
// wheel turn handed on (so that the page repaints under it as it scrolls)
// until the stitch step after it has run (not a step that waits to grab
// again). Between grabs the overlay shows everything where it lies.
// The hint goes once the user starts scrolling. A notice told since (a
// miss, the page's end) stays its time, so that the user can read it
// however fast the wheel turns on; the steps' see-through keeps it out of
// the grabs.
void CanvasViewWnd::HideStartHint() {
    if (toast_ != nullptr && toast_->IsVisible() && std::wcscmp(toast_->GetText().GetData(), kStartHint) == 0) {
        toast_->SetVisible(false);
    }
}

void CanvasViewWnd::HideOwnPartsFromGrabs() {
    RECT selection;
    GetSelectionRect(&selection);
    manager_.SetSeeThroughRect(selection);
    UpdateWindow(GetHWND());
}

void CanvasViewWnd::ShowOwnPartsAfterGrabs() { manager_.SetSeeThroughRect(RECT{}); }

void CanvasViewWnd::ScheduleStitch(int direction, UINT delayMs) {
    if (direction != 0) lastDirection_ = direction;
    pendingStitchMs_ = delayMs;
    ::SetTimer(GetHWND(), kTimerStitchRetry, delayMs, nullptr);
}

void CanvasViewWnd::RunDueStitch() {
    KillTimer(GetHWND(), kTimerStitchRetry);
    pendingStitchMs_ = 0;
    if (!longCapture_) return;
    if (stitcher_.IsActive()) {
        // Notches relayed may still wait in the window's queue when the timer
        // fires: a step grabbed then would miss the rows they bring. The step
        // waits while the window has not handled them all, and while its
        // position still moves.
        constexpr int kMostSettleWaits = 10;
        if (settleWaits_ < kMostSettleWaits && (notchesUnhandled_ > 0 || ScrolledWindowStillMoving())) {
            ++settleWaits_;
            ScheduleStitch(0, kRelayWaitMs);
            return;
        }
        settleWaits_ = 0;
        StitchStep(0);
    } else {
        StartStitcher();
    }
}

// The scroll position of the window the notches went to, where it has a
// standard scroll bar; none once a notch went to another window.
ScrollEvidence CanvasViewWnd::ScrolledWindowScroll() const {
    ScrollEvidence evidence;
    if (!scrolledWindowChanged_) ReadScrollPosition(scrolledWindow_, &evidence);
    return evidence;
}

int CanvasViewWnd::ScrolledWindowPosition() const {
    const ScrollEvidence scroll = ScrolledWindowScroll();
    return scroll.hasPosition ? scroll.position : -1;
}

bool CanvasViewWnd::ScrolledWindowStillMoving() {
    const int position = ScrolledWindowPosition();
    const bool moving = position != positionSeen_;
    positionSeen_ = position;
    return moving;
}

// A notch the window handled only after the step that waited for it gave
// up brings rows no step grabbed: another step follows.
void CanvasViewWnd::OnNotchHandled(ULONG_PTR round) {
    if (round != relayRound_ || notchesUnhandled_ == 0) return;
    --notchesUnhandled_;
    if (!longCapture_ || !stitcher_.IsActive() || pendingStitchMs_ > 0) return;
    HideOwnPartsFromGrabs();
    ScheduleStitch(0, kRelayWaitMs);
}

// A finish that comes while a step still waits to grab (a quick spin, or a
// retry) would take the image without the rows just scrolled to: the step
// runs to its end first, waiting as it would have, but no longer than a
// few retries. Before the first picture there is nothing to finish. Where
// the step ends in a miss, the finish waits (false): copied at once, the
// image would lack the rows without the user seeing the miss told; the
// user scrolls back over them, or finishes again with the image as it is.
bool CanvasViewWnd::FinishPendingStitch() {
    constexpr int kMostStepsRun = 16;
    missTold_ = nullptr;
    for (int run = 0; pendingStitchMs_ > 0 && stitcher_.IsActive() && run < kMostStepsRun; ++run) {
        WaitTakingReplies(pendingStitchMs_);
        RunDueStitch();
    }
    return missTold_ == nullptr;
}

// A finishing action that meets a miss in the step still pending is held
// (true): the overlay stays and tells the miss before the image goes
// anywhere or a dialog asks where to put it.
bool CanvasViewWnd::HoldsFinishForMiss() {
    if (!longCapture_ || FinishPendingStitch()) return false;
    ShowToast(missTold_);
    return true;
}

// A very long image may leave no memory for its bitmap: the last good one
// stays on show (and is what the finishing actions use).
void CanvasViewWnd::ShowStitchedImage(HBITMAP bitmap) {
    if (bitmap == nullptr) return;
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) == 0) {
        DeleteObject(bitmap);
        return;
    }
    HBITMAP previous = stitched_;
    stitched_ = bitmap;
    previewImage_ = SIZE{info.bmWidth, info.bmHeight};
    if (previewer_ != nullptr) {
        previewer_->ShowBitmap(stitched_);
        previewer_->SetPos(GetPreviewRect(), true);
    }
    if (previous != nullptr) DeleteObject(previous);
}

void CanvasViewWnd::StopLongCapture() {
    if (!longCapture_) return;
    KillTimer(GetHWND(), kTimerStitchRetry);
    pendingStitchMs_ = 0;
    positionSeen_ = -1;
    settleWaits_ = 0;
    notchesUnhandled_ = 0;
    KillTimer(GetHWND(), kTimerKeepOnTop);
    SetAutoScroll(false);
    noticeShown_ = false;
    stitcher_.Reset();
    if (mouseHook != nullptr) UnhookWindowsHookEx(mouseHook);
    mouseHook = nullptr;

    manager_.SetLayered(false);
    region_->SetScrollCaptureFrame(false);
    desktopImage_->SetBackgroundImage(L"desktopimage");
    UseDimmedScreen(true);
    if (previewer_ != nullptr) {
        previewer_->ShowBitmap(nullptr);
        previewer_->SetPos(RECT{}, true);
    }
    ShowOwnPartsAfterGrabs();
    if (stitched_ != nullptr) DeleteObject(stitched_);
    stitched_ = nullptr;
    previewImage_ = SIZE{};
    longCapture_ = false;
    lastDirection_ = 0;
    scrolledWindow_ = nullptr;
    notchesDown_ = notchesUp_ = 0;
    toolBox_->SetLongCaptureMode(false);
    toolBarRect_ = GetToolBarRect();
    toolBox_->SetPos(toolBarRect_, true);
    manager_.RequestLayout();
    if (paletteBeforeLongCapture_) {
        paletteBeforeLongCapture_ = false;
        if (!palette_->IsVisible()) UpdateToolState(false);
    }
}

void CanvasViewWnd::SetAutoScroll(bool on) {
    autoScrolling = on;
    if (on) {
        ::SetTimer(GetHWND(), kTimerAutoScroll, kAutoScrollMs, nullptr);
    } else {
        KillTimer(GetHWND(), kTimerAutoScroll);
    }
}

bool CanvasViewWnd::IsOnOverlayControl(POINT screenPoint) {
    ScreenToClient(GetHWND(), &screenPoint);
    for (Wui::CControlUI* control : {static_cast<Wui::CControlUI*>(toolBox_), static_cast<Wui::CControlUI*>(gifBar_),
                                     static_cast<Wui::CControlUI*>(previewer_)}) {
        if (control != nullptr && control->IsVisible() && PtInRect(&control->GetPos(), screenPoint)) return true;
    }
    return false;
}

bool CanvasViewWnd::OnHookMouseWheel(POINT screenPoint, DWORD mouseData) {
    const HookPoint where{IsPointInSelection(screenPoint), IsOnOverlayControl(screenPoint)};
    if (DecideHookMessage(WM_MOUSEWHEEL, where).action != HookAction::kRelayWheel) {
        OutputDebugStringW(L" Not in area \n");
        return false;
    }
    HideStartHint();
    ::PostMessageW(GetHWND(), kOverlayWheelMessage, static_cast<WPARAM>(WheelTurn(mouseData)), 0);
    return false;
}

bool CanvasViewWnd::OnHookLeftClick(POINT screenPoint) {
    const HookPoint where{IsPointInSelection(screenPoint), IsOnOverlayControl(screenPoint)};
    const HookDecision decision = DecideHookMessage(WM_LBUTTONDOWN, where);
    if (decision.action != HookAction::kToggleAutoScroll) return decision.swallow;
    if (!autoScrolling) HideStartHint();
    SetAutoScroll(!autoScrolling);
    return decision.swallow;
}

// One notch for the window under the cursor, sent without waiting so a hung
// window never holds up the overlay (nor, through the hook, the mouse of the
// whole desktop); its reply tells when the window has handled it. The grab
// follows with a timer once the page had time to move.
void CanvasViewWnd::RelayWheel(int turn) {
    if (!longCapture_) return;
    HideOwnPartsFromGrabs();
    POINT cursor{};
    GetCursorPos(&cursor);
    if (HWND target = WindowBeneath(GetHWND(), cursor)) {
        ++notchesUnhandled_;
        if (!::SendMessageCallbackW(target, WM_MOUSEWHEEL, WheelWParam(turn), WheelLParam(cursor), NotchHandled,
                                    relayRound_)) {
            --notchesUnhandled_;
        }
        scrolledWindowChanged_ = scrolledWindowChanged_ || target != scrolledWindow_;
        (turn > 0 ? notchesUp_ : notchesDown_) += 1;
    }
    positionSeen_ = ScrolledWindowPosition();
    ScheduleStitch(StitchDirectionOfTurn(turn), kRelayWaitMs);
}

// The notches relayed since the last step (taken: the next step counts
// afresh), the lines the user set a notch to scroll, and the scroll
// position of the window they went to.
ScrollEvidence CanvasViewWnd::TakeScrollEvidence() {
    ScrollEvidence evidence = ScrolledWindowScroll();
    evidence.notchesKnown = true;
    UINT lines = 0;
    if (SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) && lines != WHEEL_PAGESCROLL) {
        evidence.linesPerNotch = static_cast<int>(lines);
    }
    evidence.notchesDown = notchesDown_;
    evidence.notchesUp = notchesUp_;
    notchesDown_ = notchesUp_ = 0;
    return evidence;
}

HBITMAP CanvasViewWnd::CopyStitchedResult() {
    if (!FinishPendingStitch() || stitched_ == nullptr) return nullptr;
    return CopyBitmapHandle(stitched_);
}

HBITMAP CanvasViewWnd::RenderResult() {
    if (!longCapture_) return RenderSelection();
    Wui::UIBitmapHandle result(CopyStitchedResult());
    if (!result || watermarkOverlay_ == nullptr) return result.Release();
    BITMAP info{};
    GetObjectW(result.Get(), sizeof info, &info);
    Wui::UIMemoryDc dc(manager_.GetPaintContext());
    Wui::UISelection select(dc.Get(), result.Get());
    watermarkOverlay_->DrawOnto(dc.Get(), RECT{0, 0, info.bmWidth, info.bmHeight});
    return result.Release();
}

void CanvasViewWnd::PinLongCapture() {
    HBITMAP copy = CopyStitchedResult();
    BITMAP info{};
    if (copy == nullptr || GetObjectW(copy, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) {
        if (copy != nullptr) DeleteObject(copy);
        ShowToast(DescribeMissingResult());
        return;
    }
    RECT screenRect;
    GetSelectionScreenRect(&screenRect);
    const RECT image{0, 0, info.bmWidth, info.bmHeight};
    if (!PinBitmap(copy, screenRect, image)) return;
    toolBox_->SetVisible(false);
    StopLongCapture();
    ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
}

void CanvasViewWnd::OnEditClicked() {
    if (!longCapture_) return;
    HBITMAP copy = CopyStitchedResult();
    if (copy == nullptr) {
        ShowToast(DescribeMissingResult());
        return;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t name[64];
    std::swprintf(name, 64, L"%04d-%02d-%02d_%02d-%02d-%02d.png", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    if (!OpenBitmapInEditor(copy, name)) {
        DeleteObject(copy);
        ShowToast(L"打开编辑窗口失败，请重试");
        return;
    }
    toolBox_->SetVisible(false);
    StopLongCapture();
    ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
}

// Both live modes.

bool CanvasViewWnd::IsLiveMode() const { return longCapture_ || gifRecording_ != nullptr; }

bool CanvasViewWnd::KeepsSelectionFromInput(UINT message, LPARAM lParam) {
    if (!IsLiveMode()) return false;
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(GetHWND(), &point);
    return DropsButtonInLiveMode(message, IsOnOverlayControl(point));
}

void CanvasViewWnd::OnLiveModeTimer(UINT id) {
    switch (id) {
        case kTimerAutoScroll:
            RelayWheel(-1);
            break;
        case kTimerStitchRetry:
            RunDueStitch();
            break;
        case kTimerRecordingClock:
        case kTimerCountdown:
        case kTimerRecordingStart:
            OnRecordingTimer(id);
            break;
        case kTimerKeepOnTop:
            StackAboveOtherWindows();
            break;
        default:
            break;
    }
}

// A closing overlay takes down the hook, and a recording it never finished
// goes with its file.
void CanvasViewWnd::EndLiveModes() {
    if (mouseHook != nullptr) UnhookWindowsHookEx(mouseHook);
    mouseHook = nullptr;
    autoScrolling = false;
    if (stitched_ != nullptr) DeleteObject(stitched_);
    stitched_ = nullptr;
    gifRecording_.reset();
}
