#pragma once
// The rules of the overlay's two live modes, apart from its windows: what
// the scrolling capture's mouse hook does with each mouse message, how a
// wheel turn is relayed to the window under the cursor, what the overlay
// shows for each stitch step, and the recording clock.
#include <windows.h>

#include <string>

#include "app/capture/ScrollStitcher.h"

// How long the overlay gives the screen to show the live area inside its
// frame, once it stopped showing the frozen picture there, before the first
// frame of a scrolling capture or a recording is grabbed.
constexpr UINT kLiveAreaShownMs = 250;
// How long a relayed wheel notch has to scroll the page before the grab (a
// page that scrolls smoothly, or whose new picture reaches the screen late,
// shows the old rows for a while).
constexpr UINT kRelayWaitMs = 100;

// What the hook does with a message besides passing or swallowing it.
enum class HookAction {
    kNone,
    kToggleAutoScroll,  // a left press: automatic scrolling starts or stops
    kRelayWheel,        // a wheel turn: relayed to the window under the cursor
};

struct HookDecision {
    bool swallow = false;
    HookAction action = HookAction::kNone;
};

// Where a message of the hook lands.
struct HookPoint {
    bool inSelection = false;
    // On a visible control of the overlay (the tool box, the preview), which
    // may lie inside a selection that leaves no room around it.
    bool onOverlayControl = false;
};

// Every wheel message is swallowed: the page under the selection scrolls
// only by the relayed turns, one stitch step each. Inside the selection
// (and off the overlay's controls) a left press toggles automatic
// scrolling, and the other buttons and double clicks are swallowed so the
// page never sees them; everything else passes.
HookDecision DecideHookMessage(UINT message, const HookPoint& where);

// +1 for a wheel turned away from the user (a positive delta in the high
// word of the hook's mouseData), else -1.
int WheelTurn(DWORD mouseData);
// A turn towards the user scrolls the page down, so the new rows are
// expected at the bottom: stitch direction +1; away from the user -1.
inline int StitchDirectionOfTurn(int turn) { return turn > 0 ? -1 : 1; }
// WM_MOUSEWHEEL parameters of one notch of `turn`, without key flags, at a
// screen point.
WPARAM WheelWParam(int turn);
LPARAM WheelLParam(POINT screenPoint);

// What the overlay does after a stitch step.
struct StitchReaction {
    bool showImage = false;
    UINT retryMs = 0;                 // another step after this many ms (0: none)
    const wchar_t* notice = nullptr;  // a toast to show, or none
};

// The end notices (bottom, top, too large) are shown once per capture:
// `noticeShown` remembers that one was. Steps that keep matching nothing are
// told each time the stitcher gives up on them.
StitchReaction ReactToStitch(const StitchResult& result, bool* noticeShown);

// While a countdown, a recording or a scrolling capture runs the selection
// stays where it is: mouse buttons pressed anywhere but on the overlay's
// bars (the GIF bar, the tool box, the preview) are dropped, so no press
// moves, resizes or drops the selection.
bool DropsButtonInLiveMode(UINT message, bool onOverlayControl);

// "● 录制中 01:07 / 05:00".
std::wstring FormatRecordingClock(int elapsedSeconds, int limitSeconds);
