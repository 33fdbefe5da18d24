#pragma once
// Shape records in a project file: gathered from a shape list and moved or
// scaled between window and image coordinates.
#include <vector>

#include "libs/json/JsonValue.h"

namespace ProjectFile {

// What the project writer needs of one control of a shape list: its shape
// record, or a null value when it writes none (the capture region).
class ToolRecordSource {
public:
    virtual ~ToolRecordSource() = default;
    virtual void ToJson(Json::Value& record) = 0;
};

// The records of the list's tools in list order, each moved by (-dx, -dy).
// Null entries stand for controls that are no tools; null records are left out.
Json::Value CollectToolsJson(const std::vector<ToolRecordSource*>& shapes, int dx, int dy);

// Adds the offset to the coordinates of one record, each key only when
// present: "left"/"right" and "top"/"bottom" as integers, "start_x"/"end_x"
// and "start_y"/"end_y" as reals computed in single precision, and "x"/"y"
// of every element of a "points" array as integers.
void TranslateToolJson(Json::Value& record, int dx, int dy);

// Multiplies the same keys by the factor: integers become
// floor(value * factor + 0.5), the end points (value * factor) in single
// precision. Widths and font sizes stay as they are.
void ScaleToolJson(Json::Value& record, double factor);

}  // namespace ProjectFile
