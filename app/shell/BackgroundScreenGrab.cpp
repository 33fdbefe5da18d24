#include "app/shell/BackgroundScreenGrab.h"

BackgroundScreenGrab::BackgroundScreenGrab(Grabber grab) : work_(grab) {}

BackgroundScreenGrab::~BackgroundScreenGrab() {
    if (HBITMAP untaken = Take()) DeleteObject(untaken);
}

HBITMAP BackgroundScreenGrab::Take() { return work_.IsTaken() ? nullptr : work_.Take(); }
