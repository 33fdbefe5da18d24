/*
 * Two promises link owner and worker: one hands over the grab, the other blocks the worker until
 * DimInto supplies a target or null.
 */
#include "app/shell/BackgroundScreenGrab.h"

BackgroundScreenGrab::BackgroundScreenGrab(Steps steps) : work_([this, steps] { return GrabAndDim(steps); }) {}

BackgroundScreenGrab::~BackgroundScreenGrab() {
    // Null releases a worker still waiting for a target, which TakeDimmed would otherwise wait on
    // forever; only then can the picture be deleted.
    DimInto(nullptr);
    TakeDimmed();
    if (HBITMAP untaken = Take()) DeleteObject(untaken);
}

bool BackgroundScreenGrab::GrabAndDim(Steps steps) {
    HBITMAP picture = steps.grab();
    grabbed_.set_value(picture);
    const HBITMAP dimmed = dimTargetGiven_.get();
    return picture != nullptr && dimmed != nullptr && steps.dim(picture, dimmed);
}

void BackgroundScreenGrab::DimInto(HBITMAP dimmed) {
    // A second set_value on the promise would throw.
    if (dimTargetHanded_) return;
    dimTargetHanded_ = true;
    dimTarget_.set_value(dimmed);
}

HBITMAP BackgroundScreenGrab::Take() { return grab_.valid() ? grab_.get() : nullptr; }

bool BackgroundScreenGrab::IsGrabbed() const {
    return !grab_.valid() || grab_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool BackgroundScreenGrab::TakeDimmed() { return !work_.IsTaken() && work_.Take(); }
