#include "annotate/PressRule.h"

#include "annotate/ShapeGeometry.h"

ShapePress DecideShapePress(int handle, bool isTextOrTag, bool selected) {
    if (handle < 0) return ShapePress::kNone;
    if (handle != kHandleBody) return ShapePress::kHandle;
    return isTextOrTag && selected ? ShapePress::kEditText : ShapePress::kMove;
}
