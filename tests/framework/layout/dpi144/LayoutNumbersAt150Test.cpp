// The layout number tables of the parent folder, run in a Wine prefix whose
// screen is set to 144 DPI (150 %).
#include "tests/framework/layout/LayoutNumbersTest.cpp"

TEST(LayoutScale, ThisFolderRunsAtOneAndAHalf) { EXPECT_EQ(QelixTest::ScreenDpi(), 144); }
