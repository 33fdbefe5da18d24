// The overlay's window tests of the parent folder on a screen of 144 DPI
// (150 %): the frozen picture, the selection, the mouse, the bars, the
// tool box, the loupe and the tags' bubbles.
#include "tests/app/overlay/FrozenScreenTest.cpp"
#include "tests/app/overlay/LoupeTest.cpp"
#include "tests/app/overlay/OverlayKit.cpp"
#include "tests/app/overlay/SelectionTest.cpp"
#include "tests/app/overlay/TagBubbleTest.cpp"
#include "tests/app/overlay/ToolBoxOnOverlayTest.cpp"

TEST(OverlayAt150, ThisFolderRunsAtOneAndAHalf) { EXPECT_EQ(QelixTest::ScreenDpi(), 144); }
