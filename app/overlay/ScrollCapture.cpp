#include "app/overlay/ScrollCapture.h"

#include <algorithm>
#include <cstring>

#include "app/capture/LiveCaptureRules.h"
#include "app/shell/BitmapUtils.h"
#include "framework/core/UIRenderer.h"

namespace {

constexpr UINT kAutoScrollMs = 1000;
// The preview is the image scaled down by a whole factor to at most this
// many columns.
constexpr int kPreviewColumns = 400;

// Process-wide, as the replies' callback has no object of its own: the
// capture running, and the count that tells its notches' replies from
// those of an earlier one.
ScrollCapture* running = nullptr;
ULONG_PTR lastRelayRound = 0;

void CALLBACK NotchHandled(HWND, UINT, ULONG_PTR round, LRESULT) {
    if (running != nullptr) running->OnNotchHandled(round);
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

ScrollCapture::ScrollCapture(Host* host) : host_(host), relayRound_(++lastRelayRound) {}

ScrollCapture::~ScrollCapture() {
    HWND overlay = host_->GetOverlayWindow();
    KillTimer(overlay, kStepTimer);
    KillTimer(overlay, kAutoScrollTimer);
    hook_.reset();
    if (running == this) running = nullptr;
    ShowOwnPartsAfterGrabs();
    if (stitched_ != nullptr) DeleteObject(stitched_);
}

bool ScrollCapture::Start() {
    hook_ = std::make_unique<MouseHookThread>(host_->GetOverlayWindow(), kWheelMessage, kPressMessage);
    if (!hook_->IsHooked()) return false;
    TellHookTheArea();
    running = this;
    host_->ShowToast(kStartHint);
    HideOwnPartsFromGrabs();
    // The first frame is grabbed once the screen shows the live page
    // through the selection rather than the frozen picture and its frame.
    ScheduleStep(0, kLiveAreaShownMs);
    return true;
}

bool ScrollCapture::OnTimer(UINT id) {
    if (id == kAutoScrollTimer) RelayWheel(-1);
    if (id == kStepTimer) return RunDueStep();
    return true;
}

// The preview, which grows beside or over the selection, is the only one
// of the overlay's parts that moves while a capture runs: the hook is told
// where things lie at the start and after each move of the preview.
void ScrollCapture::TellHookTheArea() {
    HookArea area;
    host_->GetSelectionScreenRect(&area.selection);
    area.controls = host_->GetOverlayControlRects();
    hook_->SetArea(std::move(area));
}

HookPoint ScrollCapture::WhereIs(POINT screenPoint) const {
    return HookPoint{host_->IsPointInSelection(screenPoint), host_->IsOnOverlayControl(screenPoint)};
}

bool ScrollCapture::StartStitcher() {
    RECT screenRect;
    host_->GetSelectionScreenRect(&screenRect);
    // The window the notches will go to: the one under the cursor, or under
    // the selection's middle while the cursor is elsewhere.
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!PtInRect(&screenRect, cursor)) {
        cursor = POINT{(screenRect.left + screenRect.right) / 2, (screenRect.top + screenRect.bottom) / 2};
    }
    scrolledWindow_ = WindowBeneath(host_->GetOverlayWindow(), cursor);
    scrolledWindowChanged_ = false;
    notchesDown_ = notchesUp_ = 0;
    if (!stitcher_.Start(screenRect, TakeScrollEvidence())) return false;
    previewFactor_ = std::max(1, (stitcher_.ImageWidth() + kPreviewColumns - 1) / kPreviewColumns);
    preview_ = StitchPreview(previewFactor_);
    UpdatePreview();
    ShowOwnPartsAfterGrabs();
    return true;
}

void ScrollCapture::Step(int direction) {
    if (direction != 0) lastDirection_ = direction;
    const StitchResult result = stitcher_.Step(lastDirection_, TakeScrollEvidence());
    const StitchReaction reaction = ReactToStitch(result, &noticeShown_);
    if (result.type == StitchResult::kMissed) missTold_ = reaction.notice;
    if (reaction.showImage) UpdatePreview();
    if (reaction.retryMs > 0) {
        ScheduleStep(0, reaction.retryMs);
    } else {
        ShowOwnPartsAfterGrabs();
    }
    if (reaction.notice != nullptr) host_->ShowToast(reaction.notice);
}

// Nothing the overlay shows may be in a grab of the selection: not the
// toast, the bars, the size label, the preview or the loupe, which lie over
// it when there is no room beside it, nor anything else the window paints
// there. While the stitcher grabs, the selection shows only the windows
// below it: from the start until the first frame is grabbed, and from each
// wheel turn handed on (so that the page repaints under it as it scrolls)
// until the stitch step after it has run (not a step that waits to grab
// again). Between grabs the overlay shows everything where it lies.
void ScrollCapture::HideOwnPartsFromGrabs() {
    host_->SetSeeThrough(true);
    ownPartsHidden_ = true;
}

void ScrollCapture::ShowOwnPartsAfterGrabs() {
    host_->SetSeeThrough(false);
    ownPartsHidden_ = false;
}

void ScrollCapture::ScheduleStep(int direction, UINT delayMs) {
    if (direction != 0) lastDirection_ = direction;
    pendingStepMs_ = delayMs;
    ::SetTimer(host_->GetOverlayWindow(), kStepTimer, delayMs, nullptr);
}

bool ScrollCapture::RunDueStep() {
    KillTimer(host_->GetOverlayWindow(), kStepTimer);
    pendingStepMs_ = 0;
    if (!stitcher_.IsActive()) return StartStitcher();
    // Notches relayed may still wait in the window's queue when the timer
    // fires: a step grabbed then would miss the rows they bring. The step
    // waits while the window has not handled them all, and while its
    // position still moves.
    constexpr int kMostSettleWaits = 10;
    if (settleWaits_ < kMostSettleWaits && (notchesUnhandled_ > 0 || ScrolledWindowStillMoving())) {
        ++settleWaits_;
        ScheduleStep(0, kRelayWaitMs);
        return true;
    }
    settleWaits_ = 0;
    Step(0);
    return true;
}

// The scroll position of the window the notches went to, where it has a
// standard scroll bar; none once a notch went to another window.
ScrollEvidence ScrollCapture::ScrolledWindowScroll() const {
    ScrollEvidence evidence;
    if (!scrolledWindowChanged_) ReadScrollPosition(scrolledWindow_, &evidence);
    return evidence;
}

int ScrollCapture::ScrolledWindowPosition() const {
    const ScrollEvidence scroll = ScrolledWindowScroll();
    return scroll.hasPosition ? scroll.position : -1;
}

bool ScrollCapture::ScrolledWindowStillMoving() {
    const int position = ScrolledWindowPosition();
    const bool moving = position != positionSeen_;
    positionSeen_ = position;
    return moving;
}

// The position the window took for its notches is where a page that
// scrolls at once stays: the step grabs once the position holds there
// (looked at from the last reply on, not from the notch, which would count
// the notch's own move as the page still moving and hold the step back
// while a steady spin goes on). A notch the window handled only after the
// step that waited for it gave up brings rows no step grabbed: another step
// follows.
void ScrollCapture::OnNotchHandled(ULONG_PTR round) {
    if (round != relayRound_ || notchesUnhandled_ == 0) return;
    if (--notchesUnhandled_ == 0) positionSeen_ = ScrolledWindowPosition();
    if (!stitcher_.IsActive() || pendingStepMs_ > 0) return;
    HideOwnPartsFromGrabs();
    ScheduleStep(0, kRelayWaitMs);
}

// A finish that comes while a step still waits to grab (a quick spin, or a
// retry) would take the image without the rows just scrolled to: the step
// runs to its end first, waiting as it would have, but no longer than a
// few retries. Before the first picture there is nothing to finish. Where
// the step ends in a miss, the finish waits (false): copied at once, the
// image would lack the rows without the user seeing the miss told; the
// user scrolls back over them, or finishes again with the image as it is.
bool ScrollCapture::FinishPendingStep() {
    constexpr int kMostStepsRun = 16;
    missTold_ = nullptr;
    for (int run = 0; pendingStepMs_ > 0 && stitcher_.IsActive() && run < kMostStepsRun; ++run) {
        WaitTakingReplies(pendingStepMs_);
        RunDueStep();
    }
    return missTold_ == nullptr && FinishStitcher();
}

// The stitcher grabs once more and writes the rows the last step left
// pending, with the overlay's own parts out of the selection: where they
// were shown, the grab waits until the screen no longer shows them.
bool ScrollCapture::FinishStitcher() {
    if (!stitcher_.IsActive()) return true;
    if (!ownPartsHidden_) {
        HideOwnPartsFromGrabs();
        WaitTakingReplies(kLiveAreaShownMs);
    }
    const StitchResult result = stitcher_.Finish();
    ShowOwnPartsAfterGrabs();
    if (result.type == StitchResult::kMissed) {
        missTold_ = ReactToStitch(result, &noticeShown_).notice;
        return missTold_ == nullptr;
    }
    UpdatePreview();
    return true;
}

bool ScrollCapture::HoldsFinishForMiss() {
    if (FinishPendingStep()) return false;
    host_->ShowToast(missTold_);
    return true;
}

HBITMAP ScrollCapture::CopyResult() {
    if (!FinishPendingStep()) return nullptr;
    HBITMAP image = GetStitchedImage();
    return image != nullptr ? CopyBitmapHandle(image) : nullptr;
}

HBITMAP ScrollCapture::GetStitchedImage() {
    if (stitchedStale_) KeepStitchedImage(stitcher_.GetResultBitmap());
    return stitched_;
}

// A very long image may leave no memory for its bitmap: the last good one
// stays (and is what the finishing actions use).
void ScrollCapture::KeepStitchedImage(HBITMAP bitmap) {
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        return;
    }
    if (stitched_ != nullptr) DeleteObject(stitched_);
    stitched_ = bitmap;
    stitchedStale_ = false;
}

// The preview follows the rows a step changed (a few preview rows around
// them, which share image rows with them), so that a step costs what it
// wrote, not what the image holds; the whole image is made only when it is
// taken. Rows inserted at the top move every row: the copy is redone.
void ScrollCapture::UpdatePreview() {
    const ImageChanges changes = stitcher_.TakeChanges();
    const int imageRows = stitcher_.ImageHeight();
    stitchedStale_ = stitchedStale_ || !changes.IsEmpty() || imageRows != previewImageRows_;
    preview_.Update(stitcher_.ImagePixels(), stitcher_.ImageWidth(), imageRows, changes);
    const int width = preview_.Width(), height = preview_.Height();
    if (width <= 0 || height <= 0) return;
    int first = changes.first, end = changes.end;
    if (imageRows > previewImageRows_) {
        first = end > first ? std::min(first, previewImageRows_) : previewImageRows_;
        end = imageRows;
    }
    previewImageRows_ = imageRows;
    int firstRow = std::max(0, first / previewFactor_ - 1);
    int endRow = std::min(height, (end + previewFactor_ - 1) / previewFactor_ + 1);
    if (changes.insertedAbove > 0 || changes.rebuilt) firstRow = 0, endRow = height;
    if (!previewBitmap_ || width != previewRoom_.cx || height > previewRoom_.cy) {
        const SIZE room{width, std::max(2 * height, 256)};
        BYTE* bits = nullptr;
        Wui::UIBitmapHandle bitmap(Wui::CUIRenderer::CreateDib32(nullptr, room.cx, -room.cy, &bits));
        if (!bitmap || bits == nullptr) return;  // the last preview stays
        previewBitmap_ = std::move(bitmap);
        previewBits_ = bits;
        previewRoom_ = room;
        firstRow = 0, endRow = height;
    }
    CopyPreviewRows(firstRow, endRow);
    host_->ShowPreview(previewBitmap_.Get(), SIZE{width, height});
    TellHookTheArea();
}

void ScrollCapture::CopyPreviewRows(int first, int end) {
    if (end <= first) return;
    GdiFlush();
    const size_t rowBytes = static_cast<size_t>(preview_.Width()) * 4;
    std::memcpy(previewBits_ + first * rowBytes, preview_.Pixels().data() + first * rowBytes,
                static_cast<size_t>(end - first) * rowBytes);
}

void ScrollCapture::SetAutoScroll(bool on) {
    autoScrolling_ = on;
    if (on) {
        ::SetTimer(host_->GetOverlayWindow(), kAutoScrollTimer, kAutoScrollMs, nullptr);
    } else {
        KillTimer(host_->GetOverlayWindow(), kAutoScrollTimer);
    }
}

bool ScrollCapture::OnHookLeftClick(POINT screenPoint) {
    const HookDecision decision = DecideHookMessage(WM_LBUTTONDOWN, WhereIs(screenPoint));
    if (decision.action != HookAction::kToggleAutoScroll) return decision.swallow;
    if (!autoScrolling_) host_->HideToastShowing(kStartHint);
    SetAutoScroll(!autoScrolling_);
    return decision.swallow;
}

// One notch for the window under the cursor, sent without waiting so a hung
// window never holds up the overlay; its reply tells when the window has
// handled it. The grab follows with a timer once the page had time to move.
// The hint goes once the user starts scrolling. A notice told since (a
// miss, the page's end) stays its time, so that the user can read it
// however fast the wheel turns on; the steps' see-through keeps it out of
// the grabs.
void ScrollCapture::RelayWheel(int turn) {
    host_->HideToastShowing(kStartHint);
    HideOwnPartsFromGrabs();
    POINT cursor{};
    GetCursorPos(&cursor);
    if (HWND target = WindowBeneath(host_->GetOverlayWindow(), cursor)) {
        ++notchesUnhandled_;
        if (!::SendMessageCallbackW(target, WM_MOUSEWHEEL, WheelWParam(turn), WheelLParam(cursor), NotchHandled,
                                    relayRound_)) {
            --notchesUnhandled_;
        }
        scrolledWindowChanged_ = scrolledWindowChanged_ || target != scrolledWindow_;
        (turn > 0 ? notchesUp_ : notchesDown_) += 1;
    }
    ScheduleStep(StitchDirectionOfTurn(turn), kRelayWaitMs);
}

// The notches relayed since the last step (taken: the next step counts
// afresh), the lines the user set a notch to scroll, and the scroll
// position of the window they went to.
ScrollEvidence ScrollCapture::TakeScrollEvidence() {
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
