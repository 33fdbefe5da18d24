// The matrix of the folder above with a selection that leaves the overlay
// no room around it: a tall one from near the top of the screen to near
// its bottom.
#include <gtest/gtest.h>


#include "tests/app/overlay/scrolllive/LiveCapture.cpp"

namespace OverlayTest {
namespace {


using LiveScrollScreens = LivePageTest;

TEST_F(LiveScrollScreens, ATallSelection) { RunMatrix(*page_, Area::kTall); }

}  // namespace
}  // namespace OverlayTest
