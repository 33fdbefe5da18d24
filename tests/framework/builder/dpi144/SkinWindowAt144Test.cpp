// The skinned window of the parent folder in a Wine prefix whose screen is
// set to 144 DPI (150 %).
#include "tests/framework/builder/SkinWindowTest.cpp"

TEST(SkinWindowScale, ThisFolderRunsAtOneAndAHalf) { EXPECT_EQ(QelixTest::ScreenDpi(), 144); }
