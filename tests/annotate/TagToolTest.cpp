// The tag annotation as a control in a window: an empty one that is not
// edited lays itself out without asking for paints again and again.
#include <gtest/gtest.h>

#include "annotate/OrderToolUI.h"
#include "tests/annotate/TextKit.h"
#include "tests/support/TestWindow.h"

namespace {

using AnnotateTest::TextCanvas;

TEST(TagTool, AnEmptyTagThatIsNotEditedSettles) {
    TextCanvas window;
    auto* tag = dynamic_cast<WuiText::COrderToolUI*>(window.AddText(kToolTag, POINT{200, 100}));
    ASSERT_NE(tag, nullptr);
    window.FinishRepaint();
    QelixTest::PumpFor(50);
    EXPECT_TRUE(window.PendingRepaint().empty()) << "laying itself out again asks for no new paint";
    EXPECT_FALSE(tag->IsOwnCaretDrawn());
}

}  // namespace
