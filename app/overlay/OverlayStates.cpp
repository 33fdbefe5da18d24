/*
 * Turns the overlay's mouse state and what a click hit into the next state or outcome, keeping
 * nothing between calls: each answer depends on the arguments alone. A left press goes by its
 * target, and one on an annotation is handed to DecideShapePress; a right click is decided when
 * the button comes up. Closing the watermark bar reuses the tool-change rule. Preset widths are
 * looked up in both directions through one table, so the two directions agree.
 */
#include "app/overlay/OverlayStates.h"

#include "annotate/BaseTool.h"
#include "annotate/PressRule.h"
#include "annotate/ShapeGeometry.h"

int StateAfterLeftPress(const LeftPress& press) {
    // Comes before the target is looked at, so no press, not even on a handle or the rotation
    // knob, leaves the blocked state.
    if (press.state == kMouseBlocked) return kMouseBlocked;
    // A rotation that never saw its release ends here.
    const int state = press.state == kMouseRotate ? kMouseDraw : press.state;
    // A chosen tool counts only with a selection: without one, a press on the dim layer still
    // starts a selection.
    const bool drawing = press.hasSelection && press.tool != 0;
    switch (press.target) {
        case PressTarget::kBar:
            return state;
        case PressTarget::kRotateKnob:
            return kMouseRotate;
        case PressTarget::kDimLayer:
            return drawing ? kMouseDraw : kMouseNewSelection;
        case PressTarget::kRegion:
            if (press.handle == -1) return state;
            // Tested before the tool and the annotations, so the region can be resized whatever is
            // chosen or drawn.
            if (press.handle != kHandleBody) return kMouseResize;
            return state == kMouseDraw || press.regionHasAnnotations || drawing ? kMouseDraw : kMouseMoveRegion;
        case PressTarget::kAnnotation:
            switch (DecideShapePress(press.handle, press.annotationIsTextOrTag, press.annotationSelected, press.tool)) {
                case ShapePress::kNone: return kMouseDraw;
                case ShapePress::kHandle: return kMouseAnnotationHandle;
                case ShapePress::kMove:
                case ShapePress::kMoveAsShape: return kMouseMoveAnnotations;
                case ShapePress::kEditText: return kMouseEditText;
            }
            return kMouseDraw;
        case PressTarget::kOther:
            break;
    }
    return kMouseDraw;
}

int StateAfterLeftRelease(int state) { return state == kMouseRotate ? kMouseDraw : state; }

RightClickOutcome DecideRightRelease(const RightRelease& release) {
    const bool hovering = release.state == kMouseHover;
    // Movement is looked at first: how long the button was held matters only for a click in place.
    if (release.movedSincePress) {
        if (release.state == kMouseFreeForm) {
            return release.hasSelection ? RightClickOutcome::kNothing : RightClickOutcome::kCloseOutline;
        }
        return hovering ? RightClickOutcome::kBackToHover : RightClickOutcome::kNothing;
    }
    if (release.hasSelection) {
        if (release.onSelectionOrBars) return hovering ? RightClickOutcome::kBackToHover : RightClickOutcome::kNothing;
        return release.regionHasAnnotations ? RightClickOutcome::kCloseOverlay : RightClickOutcome::kBackToHover;
    }
    // Strictly longer: 500 ms still closes the overlay, 501 goes back to hovering. A free-form
    // press that never moved goes back however short it was.
    if (release.heldMilliseconds > kLongRightPressMs || release.state == kMouseFreeForm) {
        return RightClickOutcome::kBackToHover;
    }
    return RightClickOutcome::kCloseOverlay;
}

int StateAfterToolChange(bool switchedOff, bool regionHasAnnotations) {
    if (!switchedOff) return kMouseDraw;
    return regionHasAnnotations ? kMouseDraw : kMouseNewSelection;
}

int StateAfterWatermarkBarClosed(bool paletteWasVisible, bool regionHasAnnotations) {
    // An open palette is passed on as a tool still chosen, which gives kMouseDraw with or without
    // annotations.
    return StateAfterToolChange(!paletteWasVisible, regionHasAnnotations);
}

namespace {

const int* PresetWidths(int toolType) {
    static const int kBoxAndPen[3] = {1, 3, 5};
    static const int kArrow[3] = {2, 6, 8};
    static const int kHighlighter[3] = {20, 30, 50};
    switch (toolType) {
        case kToolRectangle:
        case kToolEllipse:
        case kToolPen:
            return kBoxAndPen;
        case kToolArrow:
            return kArrow;
        case kToolHighlighter:
            return kHighlighter;
        default:
            return nullptr;
    }
}

}  // namespace

int PresetPenWidth(int toolType, int preset) {
    const int* widths = PresetWidths(toolType);
    return widths != nullptr && preset >= 0 && preset <= 2 ? widths[preset] : 0;
}

int SizeLevelOfWidth(int toolType, int width) {
    for (int preset = 0; preset < 3; ++preset) {
        // PresetPenWidth gives 0 for a tool without presets, so the test for width > 0 keeps width
        // 0 from matching preset 0. For the arrow, 6 gives 1 and 5 gives 3.
        if (PresetPenWidth(toolType, preset) == width && width > 0) return preset;
    }
    return 3;
}

bool IsFirstFrameMessage(UINT message) {
    switch (message) {
        case WM_NCCREATE:
        case WM_NCCALCSIZE:
        case WM_GETMINMAXINFO:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_SHOWWINDOW:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_MOVE:
        case WM_SIZE:
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
        case WM_ACTIVATE:
        case WM_QUERYNEWPALETTE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_IME_SETCONTEXT:
        case WM_IME_NOTIFY:
        case WM_GETICON:
        case WM_GETOBJECT:
        case WM_SYNCPAINT:
        case WM_NCPAINT:
        case WM_ERASEBKGND:
        case WM_PAINT:
        // Destroying the window counts too, so it asks for no set-up.
        case WM_DESTROY:
        case WM_NCDESTROY:
            return true;
        default:
            return false;
    }
}
