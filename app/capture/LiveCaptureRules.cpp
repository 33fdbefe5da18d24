/*
 * Turns mouse messages, stitch results and elapsed seconds into plain values that the caller acts
 * on; no window is touched here. The wheel helpers reduce a hook's delta to a turn of +1 or -1 and
 * build message parameters from it. Only the caller's `noticeShown` flag carries state between
 * calls.
 */
#include "app/capture/LiveCaptureRules.h"

#include <cwchar>

HookDecision DecideHookMessage(UINT message, const HookPoint& where) {
    const bool onPage = where.inSelection && !where.onOverlayControl;
    switch (message) {
        case WM_MOUSEWHEEL:
            return HookDecision{true, onPage ? HookAction::kRelayWheel : HookAction::kNone};
        case WM_LBUTTONDOWN:
            return onPage ? HookDecision{true, HookAction::kToggleAutoScroll} : HookDecision{};
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return HookDecision{onPage, HookAction::kNone};
        default:
            return HookDecision{};
    }
}

// The cast to short restores the sign: a high word of 0xFF88 reads as -120, so -1. Size is
// dropped: 240 is still one turn.
int WheelTurn(DWORD mouseData) { return static_cast<short>(HIWORD(mouseData)) > 0 ? 1 : -1; }

WPARAM WheelWParam(int turn) {
    return MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(turn > 0 ? WHEEL_DELTA : -WHEEL_DELTA)));
}

LPARAM WheelLParam(POINT screenPoint) {
    // Coordinates left of or above the primary screen are negative; x = -5 travels as 0xFFFB,
    // which the receiver sign-extends.
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(screenPoint.x)),
                      static_cast<WORD>(static_cast<short>(screenPoint.y)));
}

StitchReaction ReactToStitch(const StitchResult& result, bool* noticeShown) {
    StitchReaction reaction;
    const wchar_t* notice = nullptr;
    switch (result.type) {
        case StitchResult::kRowsAdded:
            reaction.showImage = true;
            break;
        case StitchResult::kMissed:
            // Three steps in a row proved no move: nothing was added, and the
            // user hears of it so as to scroll back over what was missed.
            // Rows alike that leave the distance open are no matter of speed.
            reaction.showImage = true;
            // Set directly, not through `notice`, so it can repeat and leaves the flag free for an
            // end notice.
            reaction.notice = result.cause == StitchResult::kAlikeRows ? L"页面内容重复，看不出滚动了多少，这段没有拼接"
                                                                       : L"长图拼接不上，请放慢滚动速度";
            break;
        case StitchResult::kRetry:
            // A `retryMs` of 0 would mean no further step, so a missing delay takes the default.
            reaction.retryMs = result.delay > 0 ? static_cast<UINT>(result.delay) : ScrollStitcher::kRetryDelay;
            break;
        case StitchResult::kBottomReached: notice = L"已滚动到页面底部，长图拼接完成"; break;
        case StitchResult::kTopReached: notice = L"已滚动到页面顶部，长图拼接完成"; break;
        case StitchResult::kTooLarge: notice = L"长图长度已达上限"; break;
        default: break;
    }
    // One flag serves all three end notices: once the bottom was told, reaching the top yields an
    // empty reaction.
    if (notice != nullptr && !*noticeShown) {
        *noticeShown = true;
        reaction.notice = notice;
    }
    return reaction;
}

bool DropsButtonInLiveMode(UINT message, bool onOverlayControl) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            return !onOverlayControl;
        default:
            return false;
    }
}

std::wstring FormatRecordingClock(int elapsedSeconds, int limitSeconds) {
    wchar_t text[64];
    // Minutes don't roll into hours: 3700 seconds shows as 61:40.
    std::swprintf(text, 64, L"● 录制中 %02d:%02d / %02d:%02d", elapsedSeconds / 60, elapsedSeconds % 60,
                  limitSeconds / 60, limitSeconds % 60);
    return text;
}
