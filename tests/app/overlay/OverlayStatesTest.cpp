// The capture overlay's mouse states: what each press, release and right
// click leads to, and the state a tool or the watermark bar leaves.
#include <gtest/gtest.h>

#include "annotate/BaseTool.h"
#include "app/overlay/OverlayStates.h"

namespace {

// Builds the input for one table row. The defaults describe a press with a selection present, off
// the grid (handle -1), no annotations and tool 0, so a row spells out just what it changes.
// Arguments are positional: to set a later flag a row must give the ones before it, and two
// neighbouring flags swapped would still compile.
LeftPress Press(int state, PressTarget target, int handle = -1, bool hasSelection = true, bool annotations = false,
                int tool = 0, bool textOrTag = false, bool selected = false) {
    LeftPress press;
    press.state = state;
    press.target = target;
    press.handle = handle;
    press.hasSelection = hasSelection;
    press.regionHasAnnotations = annotations;
    press.tool = tool;
    press.annotationIsTextOrTag = textOrTag;
    press.annotationSelected = selected;
    return press;
}

// The next state depends on the state before the press, the target under the pointer and the
// handle hit. In these rows handle 4 is the body, 0, 2 and 8 are resizing handles, and -1 is a
// point off the grid. For example, a press on the region from kMouseNewSelection moves it with
// handle 4 but resizes it with handle 0.
TEST(OverlayStates, LeftPress) {
    struct Case {
        const char* what;
        LeftPress press;
        int expected;
    };
    using T = PressTarget;
    // Several rows form pairs that differ in one input, so keep them together. The two text bodies
    // with tool 0 differ in the selected flag alone: set, the press edits the text; clear, it
    // moves the annotation. The two presses on the bars show that kMouseNewSelection is kept
    // there, while a leftover kMouseRotate becomes kMouseDraw.
    const Case cases[] = {
        {"hovering, on the dim layer", Press(kMouseHover, T::kDimLayer, -1, false), kMouseNewSelection},
        {"outside the selection, no tool", Press(kMouseNewSelection, T::kDimLayer), kMouseNewSelection},
        {"outside the selection with a tool keeps drawing", Press(kMouseDraw, T::kDimLayer, -1, true, false, kToolRectangle),
         kMouseDraw},
        {"region body, no annotations", Press(kMouseNewSelection, T::kRegion, 4), kMouseMoveRegion},
        {"region body while drawing", Press(kMouseDraw, T::kRegion, 4), kMouseDraw},
        {"region body with annotations", Press(kMouseNewSelection, T::kRegion, 4, true, true), kMouseDraw},
        {"region body with a tool after a resize", Press(kMouseResize, T::kRegion, 4, true, false, kToolPen),
         kMouseDraw},
        {"region handle", Press(kMouseNewSelection, T::kRegion, 0), kMouseResize},
        {"region handle while drawing", Press(kMouseDraw, T::kRegion, 8, true, true, kToolArrow), kMouseResize},
        {"region, off its grid", Press(kMouseNewSelection, T::kRegion, -1), kMouseNewSelection},
        {"annotation body", Press(kMouseDraw, T::kAnnotation, 4), kMouseMoveAnnotations},
        {"selected text body", Press(kMouseDraw, T::kAnnotation, 4, true, true, 0, true, true), kMouseEditText},
        {"unselected text body", Press(kMouseDraw, T::kAnnotation, 4, true, true, 0, true, false),
         kMouseMoveAnnotations},
        {"unselected text body with a drawing tool",
         Press(kMouseDraw, T::kAnnotation, 4, true, true, kToolRectangle, true, false), kMouseMoveAnnotations},
        {"annotation handle", Press(kMouseDraw, T::kAnnotation, 2), kMouseAnnotationHandle},
        {"annotation, off its outline", Press(kMouseMoveAnnotations, T::kAnnotation, -1), kMouseDraw},
        {"rotation knob", Press(kMouseDraw, T::kRotateKnob), kMouseRotate},
        {"a rotation that never ended, then the bars", Press(kMouseRotate, T::kBar), kMouseDraw},
        {"a rotation that never ended, then the dim layer", Press(kMouseRotate, T::kDimLayer), kMouseNewSelection},
        {"watermark bar open", Press(kMouseBlocked, T::kRegion, 4), kMouseBlocked},
        {"on the bars", Press(kMouseNewSelection, T::kBar), kMouseNewSelection},
        {"anything else", Press(kMouseMoveRegion, T::kOther), kMouseDraw},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's text tells which one
    // failed.
    for (const Case& c : cases) EXPECT_EQ(StateAfterLeftPress(c.press), c.expected) << c.what;
}

// A release ends a rotation by going back to drawing; the other two states checked here come
// through it unchanged.
TEST(OverlayStates, LeftRelease) {
    EXPECT_EQ(StateAfterLeftRelease(kMouseRotate), kMouseDraw);
    EXPECT_EQ(StateAfterLeftRelease(kMouseNewSelection), kMouseNewSelection);
    EXPECT_EQ(StateAfterLeftRelease(kMouseMoveAnnotations), kMouseMoveAnnotations);
}

TEST(OverlayStates, RightClick) {
    struct Case {
        const char* what;
        int state;
        bool moved;
        bool hasSelection;
        bool onSelection;
        bool annotations;
        // Milliseconds the button was down. The limit is inclusive: while hovering, 500 closes the
        // overlay and 501 goes back to hovering.
        DWORD held;
        RightClickOutcome expected;
    };
    using R = RightClickOutcome;
    // Movement and selection are weighed along with the state. A moved kMouseFreeForm release
    // closes the outline without a selection and does nothing with one; unmoved after 100 ms it
    // returns to hovering, where the same short click in kMouseHover closes the overlay.
    const Case cases[] = {
        {"an outline drawn", kMouseFreeForm, true, false, false, false, 300, R::kCloseOutline},
        {"an outline over a selection", kMouseFreeForm, true, true, false, false, 300, R::kNothing},
        {"a drag with a selection", kMouseDraw, true, true, false, true, 300, R::kNothing},
        {"outside a selection without annotations", kMouseNewSelection, false, true, false, false, 100,
         R::kBackToHover},
        {"outside a selection with annotations", kMouseDraw, false, true, false, true, 100, R::kCloseOverlay},
        {"on the selection or the bars", kMouseDraw, false, true, true, true, 100, R::kNothing},
        {"a short click while hovering", kMouseHover, false, false, false, false, 100, R::kCloseOverlay},
        {"exactly 500 ms is still short", kMouseHover, false, false, false, false, 500, R::kCloseOverlay},
        {"a long press while hovering", kMouseHover, false, false, false, false, 501, R::kBackToHover},
        {"an outline back at its start", kMouseFreeForm, false, false, false, false, 100, R::kBackToHover},
    };
    // A fresh release is filled for each row, so no field carries over from the row before.
    for (const Case& c : cases) {
        RightRelease release;
        release.state = c.state;
        release.movedSincePress = c.moved;
        release.hasSelection = c.hasSelection;
        release.onSelectionOrBars = c.onSelection;
        release.regionHasAnnotations = c.annotations;
        release.heldMilliseconds = c.held;
        // Compared as integers, so a failure prints both outcomes as plain numbers.
        EXPECT_EQ(static_cast<int>(DecideRightRelease(release)), static_cast<int>(c.expected)) << c.what;
    }
}

// Of the argument pairs tried, one per function leads to kMouseNewSelection: true, false after a
// tool change and false, false after the bar closes. The others lead to kMouseDraw.
TEST(OverlayStates, ToolsAndTheWatermarkBar) {
    EXPECT_EQ(StateAfterToolChange(false, false), kMouseDraw);
    EXPECT_EQ(StateAfterToolChange(true, false), kMouseNewSelection);
    EXPECT_EQ(StateAfterToolChange(true, true), kMouseDraw);
    EXPECT_EQ(StateAfterWatermarkBarClosed(true, false), kMouseDraw);
    EXPECT_EQ(StateAfterWatermarkBarClosed(false, false), kMouseNewSelection);
    EXPECT_EQ(StateAfterWatermarkBarClosed(false, true), kMouseDraw);
}

// The two functions are inverses over the presets: level 1 of the rectangle gives width 3, and
// width 3 gives level 1 back. Outside the presets, a width of 0 and a level of 3 mean that there
// is none.
TEST(OverlayStates, PenWidthPresets) {
    EXPECT_EQ(PresetPenWidth(kToolRectangle, 1), 3);
    EXPECT_EQ(PresetPenWidth(kToolArrow, 2), 8);
    EXPECT_EQ(PresetPenWidth(kToolHighlighter, 0), 20);
    // The text tool has no pen width, so even a level valid for other tools gives 0.
    EXPECT_EQ(PresetPenWidth(kToolText, 1), 0);
    EXPECT_EQ(PresetPenWidth(kToolPen, 3), 0);
    // A custom width of 3 for the rectangle is the middle size; 4 is none.
    EXPECT_EQ(SizeLevelOfWidth(kToolRectangle, 3), 1);
    EXPECT_EQ(SizeLevelOfWidth(kToolRectangle, 4), 3);
    EXPECT_EQ(SizeLevelOfWidth(kToolArrow, 6), 1);
    EXPECT_EQ(SizeLevelOfWidth(kToolHighlighter, 50), 2);
    // Widths are matched per tool: 20 is the highlighter's level 0 but no preset of the brush
    // mosaic.
    EXPECT_EQ(SizeLevelOfWidth(kToolMosaicBrush, 20), 3);
}

}  // namespace
