// Scrolling capture on a real window, as users take one: the tests' page
// program maximised, every kind of page it shows, under five hands, with a
// selection of part of the window (the tall selection and the whole screen
// are the folder below). A line per combination tells its rows, its told
// misses and what is wrong.
#include <gtest/gtest.h>


#include "tests/app/overlay/scrolllive/LiveCapture.h"

namespace OverlayTest {
namespace {


using LiveScrollMatrix = LivePageTest;

TEST_F(LiveScrollMatrix, PartOfTheWindow) { RunMatrix(*page_, Area::kPartOfWindow); }


}  // namespace
}  // namespace OverlayTest
