#pragma once
// The capture overlay's mouse states and the rules that move between them:
// what a left press starts, what a left release ends, what a right click
// does, and the state a tool or the watermark bar leaves. Pure functions,
// so the whole table is tested without a window.
#include <windows.h>

enum OverlayMouseState : int {
    kMouseHover = 1,             // no selection; the window or element under the cursor is proposed
    kMouseNewSelection = 2,      // a left press on the dim layer or the hover frame
    kMouseFreeForm = 3,          // the right button draws an outline
    kMouseResize = 4,            // a left press on a handle of the region
    kMouseMoveRegion = 5,        // a left press on the body of a region without annotations
    kMouseDraw = 6,              // a tool may draw (also the idle state once annotations exist)
    kMouseMoveAnnotations = 7,   // a left press on the body of an annotation
    kMouseAnnotationHandle = 8,  // a left press on a handle of an annotation
    kMouseRotate = 9,            // a left press on the rotation knob of a picture
    kMouseEditText = 10,         // a left press on a text or tag annotation already selected
    kMouseBlocked = 11,          // the watermark bar is open
};

// What lies under a left press.
enum class PressTarget {
    kBar,         // the tool box or the palette bar (their rectangles, shown or not)
    kRotateKnob,  // a picture's rotation knob
    kDimLayer,    // the dim layer or the hover frame
    kRegion,      // the capture region
    kAnnotation,  // an annotation
    kOther,       // anything else
};

struct LeftPress {
    int state = kMouseHover;
    PressTarget target = PressTarget::kOther;
    int handle = -1;  // the region's or the annotation's hit test: 0..8 (4 the body), -1 none
    bool hasSelection = false;
    bool regionHasAnnotations = false;
    int tool = 0;  // the chosen tool type, 0 none
    bool annotationIsTextOrTag = false;
    bool annotationSelected = false;
};

// The state a left press leaves. A press with a tool chosen never starts a
// new selection nor moves the region: it keeps drawing, so the next press
// inside the selection draws instead of moving what was selected.
int StateAfterLeftPress(const LeftPress& press);

// The state a left release leaves (a rotation ends in drawing).
int StateAfterLeftRelease(int state);

enum class RightClickOutcome {
    kNothing,
    kCloseOutline,  // the free-form outline becomes the selection
    kBackToHover,   // the selection is dropped
    kCloseOverlay,
};

struct RightRelease {
    int state = kMouseHover;
    bool movedSincePress = false;
    bool hasSelection = false;
    // Inside the selection, the tool box or the palette rectangle.
    bool onSelectionOrBars = false;
    bool regionHasAnnotations = false;
    DWORD heldMilliseconds = 0;
};

// A right press held longer than this and released in place goes back to
// hovering instead of closing the overlay.
constexpr DWORD kLongRightPressMs = 500;

RightClickOutcome DecideRightRelease(const RightRelease& release);

// The state after a tool was chosen, or switched off.
int StateAfterToolChange(bool switchedOff, bool regionHasAnnotations);

// The state after the watermark bar closed: the palette's tool state when
// the palette was open before, else drawing with annotations, else a new
// selection.
int StateAfterWatermarkBarClosed(bool paletteWasVisible, bool regionHasAnnotations);

// The pen width of a size preset 0..2 for the tools that have presets
// (rectangle, ellipse and pen 1, 3, 5; arrow 2, 6, 8; highlighter 20, 30,
// 50); 0 for the other tools.
int PresetPenWidth(int toolType, int preset);
// The size preset whose width is `width`, or 3 (none) when no preset has it.
int SizeLevelOfWidth(int toolType, int width);

// Whether the window gets the message while it is created, shown,
// activated or painted, before anyone could ask for more than the first
// frame. Every other message (input, timers, the overlay's own) needs the
// overlay's whole set-up first.
bool IsFirstFrameMessage(UINT message);
