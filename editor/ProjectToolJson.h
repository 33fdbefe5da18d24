#pragma once
// Shape records in a project file: gathered from a shape list and moved or
// scaled between window and image coordinates.
#include <vector>

#include "libs/json/JsonValue.h"

namespace Wui {
class CControlUI;
}

namespace ProjectFile {

// The records of the shapes of a tool manager's list, in list order, each
// moved by (-dx, -dy). Controls that are no shapes, and shapes that write no
// record (the capture region), are left out.
Json::Value CollectToolsJson(const std::vector<Wui::CControlUI*>& shapes, int dx, int dy);

// Adds the offset to the coordinates of one record, each key only when
// present: "left"/"right" and "top"/"bottom" as integers, "start_x"/"end_x"
// and "start_y"/"end_y" as reals computed in single precision, and "x"/"y"
// of every element of a "points" array as integers.
void TranslateToolJson(Json::Value& record, int dx, int dy);

// Multiplies the same keys by the factor: integers become
// floor(value * factor + 0.5), the end points (value * factor) in single
// precision. The shape's widths and font sizes grow with it: its "scale"
// (1 when absent) is multiplied by the factor too, and left out when that
// makes it 1.
void ScaleToolJson(Json::Value& record, double factor);
// The same with a factor of its own for the x and the y coordinates; the
// "scale" takes their geometric mean, so scaling back by the inverse
// factors gives the scale it had.
void ScaleToolJson(Json::Value& record, double factorX, double factorY);

}  // namespace ProjectFile
