#pragma once
// What a left press on a shape is for, the same in the capture overlay and
// in the image editor: a press on a shape is that shape's whatever the tool
// chosen, so no tool draws over a handle it was not meant for.

enum class ShapePress {
    kNone,         // not on the shape: the tool draws, or a band selects
    kHandle,       // a handle: the shape resizes
    kMove,         // the body: the selection moves with it
    kMoveAsShape,  // the body of a text or tag not selected, with a drawing tool: it moves as
                   // any shape does, and the press stays out of its text
    kEditText,     // the body of a text or tag already selected: its text takes the press
};

// `handle` is the shape's hit test at the press (0..8, 4 the body, -1 none);
// `tool` the tool type chosen (0 none).
ShapePress DecideShapePress(int handle, bool isTextOrTag, bool selected, int tool);
