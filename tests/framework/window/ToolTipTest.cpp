// Tooltips sit below and right of the pointer, and flip to its other side
// where they would leave the work area.
#include <gtest/gtest.h>

#include "tests/support/ManagedWindow.h"

namespace {

TEST(ToolTip, SitsBelowRightOfThePointerAt100Percent) {
    const QelixTest::ToolTipPlacement placement = QelixTest::PlaceToolTip(96, 100, 100, POINT{30, 40});
    EXPECT_EQ(placement.track.x - placement.pointer.x, 16);
    EXPECT_EQ(placement.track.y - placement.pointer.y, 22);
    EXPECT_GT(placement.tip.right - placement.tip.left, 16);
}

TEST(ToolTip, FlipsAtTheRightAndBottomOfTheWorkArea) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const QelixTest::ToolTipPlacement placement =
        QelixTest::PlaceToolTip(96, width - 200, height - 120, POINT{190, 110});
    ASSERT_GE(placement.work.right, placement.pointer.x);
    // The tip's whole width and height go before the pointer.
    EXPECT_EQ(placement.pointer.x - (placement.track.x + placement.tip.right - placement.tip.left), 16);
    EXPECT_EQ(placement.pointer.y - (placement.track.y + placement.tip.bottom - placement.tip.top), 22);
}

}  // namespace
