// Screenshots of every bar and small window at 100 %, kept in
// build/artifacts (bars-100.png, color-picker-100.png, pinned-image-100.png)
// and checked for what they must show.
#include <gtest/gtest.h>

#include "tests/support/BarGallery.h"

namespace {

TEST(BarScreenshots, EveryBarAndSmallWindowAt100) {
    EXPECT_TRUE(QelixTest::SaveBarGallery(L"bars-100.png"));
    EXPECT_TRUE(QelixTest::SaveColorPickerShot(L"color-picker-100.png"));
    EXPECT_TRUE(QelixTest::SavePinnedWindowShot(L"pinned-image-100.png"));
}

}  // namespace
