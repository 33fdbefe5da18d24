/*
 * Maps a hit handle, the shape's kind and selection state and the chosen tool to one meaning of
 * the press, testing in order so that the first match wins.
 */
#include "annotate/PressRule.h"

#include "annotate/BaseTool.h"
#include "annotate/ShapeGeometry.h"

namespace {

bool IsDrawingTool(int tool) { return tool != kToolNone && tool != kToolText && tool != kToolTag; }

}  // namespace

ShapePress DecideShapePress(int handle, bool isTextOrTag, bool selected, int tool) {
    if (handle < 0) return ShapePress::kNone;
    if (handle != kHandleBody) return ShapePress::kHandle;
    if (!isTextOrTag) return ShapePress::kMove;
    if (selected) return ShapePress::kEditText;
    return IsDrawingTool(tool) ? ShapePress::kMoveAsShape : ShapePress::kMove;
}
