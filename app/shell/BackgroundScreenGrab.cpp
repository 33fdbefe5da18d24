#include "app/shell/BackgroundScreenGrab.h"

#include "app/shell/BitmapUtils.h"

BackgroundScreenGrab::BackgroundScreenGrab(Grabber grab) : work_([this, grab] { return GrabAndDim(grab); }) {}

BackgroundScreenGrab::~BackgroundScreenGrab() {
    DimInto(nullptr);
    TakeDimmed();
    if (HBITMAP untaken = Take()) DeleteObject(untaken);
}

bool BackgroundScreenGrab::GrabAndDim(Grabber grab) {
    HBITMAP picture = grab();
    grabbed_.set_value(picture);
    const HBITMAP dimmed = dimTargetGiven_.get();
    return picture != nullptr && dimmed != nullptr && DimBitmapInto(picture, dimmed);
}

void BackgroundScreenGrab::DimInto(HBITMAP dimmed) {
    if (dimTargetHanded_) return;
    dimTargetHanded_ = true;
    dimTarget_.set_value(dimmed);
}

HBITMAP BackgroundScreenGrab::Take() { return grab_.valid() ? grab_.get() : nullptr; }

bool BackgroundScreenGrab::IsGrabbed() const {
    return !grab_.valid() || grab_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool BackgroundScreenGrab::TakeDimmed() { return !work_.IsTaken() && work_.Take(); }
