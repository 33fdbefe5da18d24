#pragma once
// One scrolling capture, from its first grab to the finish: the overlay
// makes one when the user starts a scrolling capture and drops it when the
// capture stops. It holds the stitcher and the low-level mouse hook (on a
// thread of its own, MouseHookThread); each wheel turn inside the selection
// becomes one notch relayed to the window under the cursor and one stitch
// step once the window has handled it; a click inside the selection starts
// or stops automatic scrolling. What the stitcher is told besides the pixels
// (the notches, the lines a notch scrolls, the scrolled window's position)
// is gathered here, and so are the steps still waiting to grab, the finish
// that waits for them and the see-through of the selection while grabbing.
// The hook's rules are LiveCaptureRules.h.
#include <windows.h>

#include <memory>
#include <vector>

#include "app/capture/LiveCaptureRules.h"
#include "app/capture/ScrollStitcher.h"
#include "app/capture/StitchPreview.h"
#include "app/overlay/MouseHookThread.h"
#include "framework/core/UIGdiHolders.h"

class ScrollCapture {
public:
    // What a capture needs of the overlay around it.
    class Host {
    public:
        virtual ~Host() = default;
        // The overlay's window: the timers below and kWheelMessage go to it.
        virtual HWND GetOverlayWindow() = 0;
        virtual void GetSelectionScreenRect(RECT* rect) = 0;
        virtual bool IsPointInSelection(POINT screenPoint) = 0;
        // On a visible bar or the preview of the overlay.
        virtual bool IsOnOverlayControl(POINT screenPoint) = 0;
        // Where those lie (screen coordinates).
        virtual std::vector<RECT> GetOverlayControlRects() = 0;
        virtual void ShowToast(const wchar_t* text) = 0;
        // Hides the toast when it shows that text.
        virtual void HideToastShowing(const wchar_t* text) = 0;
        // Shows the growing image beside the selection: the top-left `part`
        // of `image` (not owned; null: none).
        virtual void ShowPreview(HBITMAP image, SIZE part) = 0;
        // On: the selection shows only the windows below the overlay.
        virtual void SetSeeThrough(bool on) = 0;
    };

    // The overlay's timers a capture runs, and the messages the hook posts
    // it: a wheel turn (wParam +1 / -1), which it hands to RelayWheel, and a
    // left press (lParam: MouseHookThread::PressPoint), which it hands to
    // OnHookLeftClick.
    static constexpr UINT kAutoScrollTimer = 2224;
    static constexpr UINT kStepTimer = 2228;
    static constexpr UINT kWheelMessage = WM_USER + 1203;
    static constexpr UINT kPressMessage = WM_USER + 1204;
    static constexpr const wchar_t* kStartHint = L"滚动鼠标或者单击，开始截长图";

    explicit ScrollCapture(Host* host);
    virtual ~ScrollCapture();
    ScrollCapture(const ScrollCapture&) = delete;
    ScrollCapture& operator=(const ScrollCapture&) = delete;

    // Installs the mouse hook, tells the user how to go on and grabs the
    // first frame once the live screen shows through the selection; false
    // when the hook cannot be installed.
    bool Start();
    // The capture's timers; false when the first grab failed (the capture
    // cannot go on).
    bool OnTimer(UINT id);
    void RelayWheel(int turn);
    bool OnHookLeftClick(POINT screenPoint);
    // The window a notch was relayed to has handled it (`round`: the
    // capture that relayed it).
    void OnNotchHandled(ULONG_PTR round);
    // Where a point of the hook lies for its rules.
    HookPoint WhereIs(POINT screenPoint) const;
    bool IsAutoScrolling() const { return autoScrolling_; }

    // The whole image as it is now (made when asked, kept by the capture),
    // or null.
    HBITMAP GetStitchedImage();
    // Keeps a new whole image, which the capture then owns; a null one (no
    // memory left for it) keeps the last.
    void KeepStitchedImage(HBITMAP bitmap);
    // A copy of the image with the steps still pending run first; null
    // when there is none yet or a pending step missed. The caller owns it.
    HBITMAP CopyResult();
    // A finish that meets a miss in the step still pending is held (true):
    // the miss is told before the image goes anywhere.
    bool HoldsFinishForMiss();
    // The notice of the last miss a step told, or null.
    const wchar_t* MissTold() const { return missTold_; }

private:
    bool RunDueStep();
    bool StartStitcher();
    void Step(int direction);
    void ScheduleStep(int direction, UINT delayMs);
    bool FinishPendingStep();
    bool FinishStitcher();
    void UpdatePreview();
    void CopyPreviewRows(int first, int end);
    void HideOwnPartsFromGrabs();
    void ShowOwnPartsAfterGrabs();
    void SetAutoScroll(bool on);
    void TellHookTheArea();
    ScrollEvidence TakeScrollEvidence();
    ScrollEvidence ScrolledWindowScroll() const;
    int ScrolledWindowPosition() const;
    bool ScrolledWindowStillMoving();

    Host* host_;
    ScrollStitcher stitcher_;
    std::unique_ptr<MouseHookThread> hook_;
    bool autoScrolling_ = false;
    bool ownPartsHidden_ = false;  // the selection shows only the windows below it
    HBITMAP stitched_ = nullptr;  // the whole image last made
    bool stitchedStale_ = true;   // the image changed since
    // A copy of the image scaled down beside the selection, and the bitmap
    // it shows in, kept larger than the copy so that it grows in place.
    StitchPreview preview_;
    int previewFactor_ = 1;
    int previewImageRows_ = 0;  // the image's rows the copy was last brought up to
    Wui::UIBitmapHandle previewBitmap_;
    uint8_t* previewBits_ = nullptr;
    SIZE previewRoom_{};
    int lastDirection_ = 0;
    UINT pendingStepMs_ = 0;  // a step waits this long to grab (0: none waits)
    const wchar_t* missTold_ = nullptr;
    bool noticeShown_ = false;  // an end notice was shown
    // What the stitcher is told besides the pixels: the notches relayed
    // since its last step and the window they went to, whose scroll
    // position it is told while every notch goes to that one window.
    HWND scrolledWindow_ = nullptr;
    bool scrolledWindowChanged_ = false;
    int notchesDown_ = 0;
    int notchesUp_ = 0;
    int positionSeen_ = -1;     // the scrolled window's position when last looked at (-1: none)
    int settleWaits_ = 0;       // waits for that position to hold still before this step
    int notchesUnhandled_ = 0;  // relayed notches their window has not handled yet
    ULONG_PTR relayRound_ = 0;  // the capture's own, apart from earlier ones' late replies
};
