#pragma once
// The virtual screen grabbed on a worker thread, so that the thread that
// asked for it can prepare what does not need the picture in the meantime.
// Take() waits for the grab; the destructor waits too, and deletes a
// picture nobody took, so the thread never outlives its owner.
#include <windows.h>

#include "app/shell/BackgroundWork.h"

class BackgroundScreenGrab {
public:
    using Grabber = HBITMAP (*)();

    // Starts `grab` at once.
    explicit BackgroundScreenGrab(Grabber grab);
    ~BackgroundScreenGrab();
    BackgroundScreenGrab(const BackgroundScreenGrab&) = delete;
    BackgroundScreenGrab& operator=(const BackgroundScreenGrab&) = delete;

    // Waits for the grab: the picture, the caller's from then on, or null
    // when the grab failed (or was taken already).
    HBITMAP Take();

private:
    BackgroundWork<HBITMAP> work_;
};
