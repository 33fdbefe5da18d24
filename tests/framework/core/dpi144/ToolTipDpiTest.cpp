// At 150 percent the tooltip keeps its distance from the pointer in scaled
// pixels.
#include <gtest/gtest.h>

#include "tests/support/ManagedWindow.h"

TEST(ToolTipDpi, OffsetsScaleWithTheWindow) {
    const QelixTest::ToolTipPlacement placement = QelixTest::PlaceToolTip(144, 100, 100, POINT{30, 40});
    EXPECT_EQ(placement.track.x - placement.pointer.x, 24);
    EXPECT_EQ(placement.track.y - placement.pointer.y, 33);
}
