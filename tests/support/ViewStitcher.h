#pragma once
// A scrolling-capture stitcher whose screen is a synthetic page's view at
// `offset` (its clock and badge showing `tick`).
#include "app/capture/ScrollStitcher.h"
#include "tests/support/SyntheticPage.h"

namespace QelixTest {

class ViewStitcher : public ScrollStitcher {
public:
    explicit ViewStitcher(const SyntheticPage& page) : page_(page) {}

    int offset = 0;
    int tick = 0;

protected:
    bool GrabFrame(StitchFrame* frame) override {
        frame->width = page_.GetLayout().width;
        frame->height = page_.GetLayout().viewRows;
        page_.View(offset, &frame->pixels, tick);
        return true;
    }

private:
    const SyntheticPage& page_;
};

}  // namespace QelixTest
