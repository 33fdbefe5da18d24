// What a left press on a shape is for, by the spot pressed, the kind of
// shape, its selection and the tool chosen: every tool on the body of a
// text or tag, selected and not.
#include <gtest/gtest.h>

#include "annotate/BaseTool.h"
#include "annotate/PressRule.h"
#include "annotate/ShapeGeometry.h"

namespace {

constexpr int kCorner = 0;
constexpr int kOff = -1;

TEST(PressRule, ThePlacePressedDecidesForEveryShapeButAnUnselectedText) {
    for (int tool : {kToolNone, kToolRectangle, kToolText}) {
        SCOPED_TRACE(tool);
        for (bool text : {false, true}) {
            EXPECT_EQ(DecideShapePress(kOff, text, true, tool), ShapePress::kNone);
            EXPECT_EQ(DecideShapePress(kCorner, text, false, tool), ShapePress::kHandle);
        }
        EXPECT_EQ(DecideShapePress(kHandleBody, false, false, tool), ShapePress::kMove);
        EXPECT_EQ(DecideShapePress(kHandleBody, false, true, tool), ShapePress::kMove);
    }
}

// A drawing tool moves an unselected text as it moves any shape, keeping
// the press from its text; the select, text and tag tools let the text
// take it as well. A selected one always takes the press into its text.
TEST(PressRule, TheBodyOfATextByEveryTool) {
    struct Case {
        int tool;
        ShapePress unselected;
    };
    const Case cases[] = {
        {kToolNone, ShapePress::kMove},
        {kToolRectangle, ShapePress::kMoveAsShape},
        {kToolEllipse, ShapePress::kMoveAsShape},
        {kToolPen, ShapePress::kMoveAsShape},
        {kToolMosaicBrush, ShapePress::kMoveAsShape},
        {kToolArrow, ShapePress::kMoveAsShape},
        {kToolText, ShapePress::kMove},
        {kToolTag, ShapePress::kMove},
        {kToolMosaicRect, ShapePress::kMoveAsShape},
        {kToolHighlighter, ShapePress::kMoveAsShape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(DecideShapePress(kHandleBody, true, false, c.tool), c.unselected);
        EXPECT_EQ(DecideShapePress(kHandleBody, true, true, c.tool), ShapePress::kEditText);
    }
}

}  // namespace
