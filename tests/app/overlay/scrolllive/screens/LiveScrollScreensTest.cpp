// The matrix of the folder above with the selections that leave the
// overlay no room around them: a tall one from near the top of the screen
// to near its bottom, and the whole screen over the maximised page.
#include <gtest/gtest.h>


#include "tests/app/overlay/scrolllive/LiveCapture.cpp"

namespace OverlayTest {
namespace {


using LiveScrollScreens = LivePageTest;

TEST_F(LiveScrollScreens, ATallSelection) { RunMatrix(*page_, Area::kTall); }

// The whole screen in two halves, each a part of the folder of its own.
TEST_F(LiveScrollScreens, TheWholeScreenOverLinesAndMarkers) {
    RunMatrix(*page_, Area::kWholeScreen, {QelixTest::LivePageKind::kUniqueRows, QelixTest::LivePageKind::kMarkers});
}

TEST_F(LiveScrollScreens, TheWholeScreenOverAHeaderAButtonAndAGrowingPage) {
    RunMatrix(*page_, Area::kWholeScreen,
              {QelixTest::LivePageKind::kClockHeader, QelixTest::LivePageKind::kFloatingButton,
               QelixTest::LivePageKind::kGrowing});
}

}  // namespace
}  // namespace OverlayTest
