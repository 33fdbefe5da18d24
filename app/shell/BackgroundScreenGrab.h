#pragma once
// The virtual screen grabbed on a worker thread, so that the thread that
// asked for it can prepare what does not need the picture in the meantime;
// the same thread then dims the picture into a copy the caller hands over
// (one thread, started once: a second one would have to be started or woken
// after the grab, and the first frame waits for it). Take() waits for the
// grab and TakeDimmed() for its dimmed copy; the destructor waits too, and
// deletes a picture nobody took, so the thread never outlives its owner.
#include <windows.h>

#include <future>

#include "app/shell/BackgroundWork.h"
#include "app/shell/BitmapUtils.h"

class BackgroundScreenGrab {
public:
    using Grabber = HBITMAP (*)();
    // Writes the picture dimmed into the 32-bit DIB section of its size:
    // whether it did (see DimBitmapInto).
    using Dimmer = bool (*)(HBITMAP picture, HBITMAP dimmed);
    // What the worker runs, in this order.
    struct Steps {
        Steps(Grabber grabWith = CaptureVirtualScreen, Dimmer dimWith = DimBitmapInto)
            : grab(grabWith), dim(dimWith) {}
        Grabber grab;
        Dimmer dim;
    };

    // Starts the grab at once.
    explicit BackgroundScreenGrab(Steps steps);
    ~BackgroundScreenGrab();
    BackgroundScreenGrab(const BackgroundScreenGrab&) = delete;
    BackgroundScreenGrab& operator=(const BackgroundScreenGrab&) = delete;

    // The 32-bit DIB section of the screen's size the grab is dimmed into,
    // or null for no dimmed copy; once, before TakeDimmed. Until it comes
    // the thread leaves the picture alone; from then on it reads the
    // picture and writes `dimmed` until TakeDimmed returns, and the caller
    // keeps both (it stays the owner of `dimmed`).
    void DimInto(HBITMAP dimmed);
    // Waits for the grab: the picture, the caller's from then on, or null
    // when the grab failed (or was taken already).
    HBITMAP Take();
    // Whether the grab is over (Take would not wait).
    bool IsGrabbed() const;
    // Waits for the dimmed copy: whether it was made (false when taken
    // already).
    bool TakeDimmed();

private:
    bool GrabAndDim(Steps steps);

    std::promise<HBITMAP> grabbed_;
    std::future<HBITMAP> grab_ = grabbed_.get_future();
    std::promise<HBITMAP> dimTarget_;
    std::future<HBITMAP> dimTargetGiven_ = dimTarget_.get_future();
    bool dimTargetHanded_ = false;
    // Last: its thread starts once the promises are made.
    BackgroundWork<bool> work_;
};
