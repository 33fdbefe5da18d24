#include "editor/ProjectToolJson.h"

#include <cmath>
#include <functional>
#include <limits>

#include "annotate/BaseTool.h"

namespace ProjectFile {
namespace {

constexpr const char* kHorizontalBox[] = {"left", "right"};
constexpr const char* kVerticalBox[] = {"top", "bottom"};
constexpr const char* kHorizontalEnds[] = {"start_x", "end_x"};
constexpr const char* kVerticalEnds[] = {"start_y", "end_y"};

// Stored values stay in the int range, whatever a record brings.
int ClampToInt(double value) {
    if (!(value > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

using IntRule = std::function<int(int value, bool horizontal)>;
using RealRule = std::function<float(float value, bool horizontal)>;

// Applies the rules to every coordinate key the record holds.
void TransformCoordinates(Json::Value& record, const IntRule& integer, const RealRule& real) {
    if (!record.isObject()) return;
    auto integers = [&](Json::Value& object, const char* key, bool horizontal) {
        if (object.isMember(key)) object[key] = integer(object[key].asInt(), horizontal);
    };
    auto reals = [&](const char* key, bool horizontal) {
        if (record.isMember(key)) record[key] = static_cast<double>(real(record[key].asFloat(), horizontal));
    };
    for (bool horizontal : {true, false}) {
        for (const char* key : horizontal ? kHorizontalBox : kVerticalBox) integers(record, key, horizontal);
        for (const char* key : horizontal ? kHorizontalEnds : kVerticalEnds) reals(key, horizontal);
    }
    if (!record.isMember("points") || !record["points"].isArray()) return;
    Json::Value& points = record["points"];
    for (Json::ArrayIndex i = 0; i < points.size(); ++i) {
        if (!points[i].isObject()) continue;
        integers(points[i], "x", true);
        integers(points[i], "y", false);
    }
}

}  // namespace

Json::Value CollectToolsJson(const std::vector<Wui::CControlUI*>& shapes, int dx, int dy) {
    Json::Value tools(Json::arrayValue);
    for (Wui::CControlUI* control : shapes) {
        BaseTool* shape = AsTool(control);
        if (shape == nullptr) continue;
        Json::Value record;
        shape->ToJson(record);
        if (record.isNull()) continue;
        TranslateToolJson(record, -dx, -dy);
        tools.append(std::move(record));
    }
    return tools;
}

void TranslateToolJson(Json::Value& record, int dx, int dy) {
    TransformCoordinates(
        record,
        [&](int value, bool horizontal) { return ClampToInt(static_cast<double>(value) + (horizontal ? dx : dy)); },
        [&](float value, bool horizontal) { return value + static_cast<float>(horizontal ? dx : dy); });
}

void ScaleToolJson(Json::Value& record, double factor) { ScaleToolJson(record, factor, factor); }

void ScaleToolJson(Json::Value& record, double factorX, double factorY) {
    TransformCoordinates(
        record,
        [&](int value, bool horizontal) {
            return ClampToInt(std::floor(value * (horizontal ? factorX : factorY) + 0.5));
        },
        [&](float value, bool horizontal) { return value * static_cast<float>(horizontal ? factorX : factorY); });
}

}  // namespace ProjectFile
