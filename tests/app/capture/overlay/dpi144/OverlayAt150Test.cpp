// The overlay's window tests of the parent folder on a screen of 144 DPI
// (150 %): the frozen picture, the selection, the mouse, the bars and the
// tool box.
#include "tests/app/capture/overlay/FrozenScreenTest.cpp"
#include "tests/app/capture/overlay/OverlayKit.cpp"
#include "tests/app/capture/overlay/SelectionTest.cpp"
#include "tests/app/capture/overlay/ToolBoxOnOverlayTest.cpp"

TEST(OverlayAt150, ThisFolderRunsAtOneAndAHalf) { EXPECT_EQ(QelixTest::ScreenDpi(), 144); }
