#include "editor/ProjectToolJson.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "annotate/BaseTool.h"
#include "annotate/ShapeRecord.h"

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

using IntRule = std::function<int(int64_t value, bool horizontal)>;
using RealRule = std::function<float(float value, bool horizontal)>;

// Applies the rules to every coordinate key the record holds. A value is
// read as the shapes read it (an integer kept as text is its number); one
// they refuse as a number stays as it is, so they refuse it still.
void TransformCoordinates(Json::Value& record, const IntRule& integer, const RealRule& real) {
    if (!record.isObject()) return;
    auto integers = [&](Json::Value& object, const char* key, bool horizontal) {
        int64_t value = 0;
        if (object.isMember(key) && RecordReader::Number(object[key], &value)) {
            object[key] = integer(value, horizontal);
        }
    };
    // End points keep the fractions of real numbers.
    auto reals = [&](const char* key, bool horizontal) {
        int64_t whole = 0;
        if (!record.isMember(key) || !RecordReader::Number(record[key], &whole)) return;
        const float value = record[key].isDouble() ? record[key].asFloat() : static_cast<float>(whole);
        record[key] = static_cast<double>(real(value, horizontal));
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

// The key is left as it stands in a record that holds no shape's scale,
// so that the shapes refuse it still. A scale that comes back to 1 but for
// the last bits of a double is 1.
void ScaleShapeScale(Json::Value& record, double factor) {
    constexpr double kSameScale = 1e-9;
    if (!record.isObject()) return;
    const Json::Value& kept = static_cast<const Json::Value&>(record)["scale"];
    if (!kept.isNull() && !kept.isNumeric()) return;
    const double scale = (kept.isNull() ? 1.0 : kept.asDouble()) * factor;
    if (std::fabs(scale - 1.0) < kSameScale) {
        record.removeMember("scale");
    } else {
        record["scale"] = scale;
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
        [&](int64_t value, bool horizontal) {
            return ClampToInt(static_cast<double>(value) + (horizontal ? dx : dy));
        },
        [&](float value, bool horizontal) { return value + static_cast<float>(horizontal ? dx : dy); });
}

void ScaleToolJson(Json::Value& record, double factor) { ScaleToolJson(record, factor, factor); }

void ScaleToolJson(Json::Value& record, double factorX, double factorY) {
    TransformCoordinates(
        record,
        [&](int64_t value, bool horizontal) {
            return ClampToInt(std::floor(static_cast<double>(value) * (horizontal ? factorX : factorY) + 0.5));
        },
        [&](float value, bool horizontal) { return value * static_cast<float>(horizontal ? factorX : factorY); });
    ScaleShapeScale(record, std::sqrt(factorX * factorY));
}

}  // namespace ProjectFile
