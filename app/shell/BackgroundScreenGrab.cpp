#include "app/shell/BackgroundScreenGrab.h"

BackgroundScreenGrab::BackgroundScreenGrab(Grabber grab)
    : worker_([this, grab] { bitmap_ = grab(); }) {}

BackgroundScreenGrab::~BackgroundScreenGrab() {
    Join();
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

HBITMAP BackgroundScreenGrab::Take() {
    Join();
    HBITMAP bitmap = bitmap_;
    bitmap_ = nullptr;
    return bitmap;
}

void BackgroundScreenGrab::Join() {
    if (worker_.joinable()) worker_.join();
}
