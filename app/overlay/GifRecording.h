#pragma once
// One GIF recording of the overlay's selection, from the start of its
// 3-second countdown until the file goes to the GIF editor or is dropped.
// The overlay holds one only while it runs; while it records, the overlay
// is a red frame around the selection that lets the mouse through, with
// the GIF bar, the clock (the size label) and the toast, and the recorder
// grabs the selection on its own thread for at most 5 minutes.
//
// Nothing the overlay shows is in a frame, whatever the selection's size:
// for each grab the recorder asks the overlay to let the windows below show
// through where its parts lie over the selection, grabs the selection, and
// takes each part's rectangle again once the screen shows the windows below
// there rather than the part; the parts come back at once.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CanvasViewWnd;

class GifRecording {
public:
    static constexpr int kLimitSeconds = 300;

    GifRecording(CanvasViewWnd& overlay, int frameRate);
    // A recorder still running stops; its file is deleted.
    ~GifRecording();
    GifRecording(const GifRecording&) = delete;
    GifRecording& operator=(const GifRecording&) = delete;

    void StartCountdown();
    // Before the recording starts.
    void CancelCountdown();
    bool IsRecording() const { return recording_; }
    int GetCountdownLeft() const { return countdownLeft_; }
    int GetSeconds() const { return seconds_; }

    // The overlay's timers and messages while this recording runs. Each
    // answers false once the recording is over (it could not start), and
    // the overlay then drops it; OnClockTimer answers true when the time
    // limit is reached and the overlay is to stop it.
    bool OnCountdownTimer();
    bool OnStartTimer();
    bool OnClockTimer();
    // Request `ask` of the recorder's thread, which waits for the answer.
    void HideOwnPartsForGrab(LPARAM ask);
    void ShowOwnPartsAfterGrab();
    LRESULT HitTest(LPARAM lParam);
    // The window takes the pointer only where it shows something.
    void ShapeWindow();

    // Ends the recording; true when it went on to the GIF editor (the
    // overlay then closes).
    bool Stop(bool openEditor);

private:
    struct HiddenPart;
    class Recorder;

    std::vector<uint32_t> PaintedPixels(const RECT& rect) const;
    void UpdateCountdownLabel();
    bool StartRecording();
    void UpdateClock();
    void RestoreOverlay();

    CanvasViewWnd& overlay_;
    std::unique_ptr<Recorder> recorder_;
    int frameRate_;
    int countdownLeft_ = 0;
    bool recording_ = false;
    int seconds_ = 0;
};
