/*
 * Reads shape records into bounded integers, colours, scales, text, rectangles and points, and
 * turns points back into JSON. Integer reads go from Field through Bounded to Number, where the
 * value is first converted and then held to the caller's range. A failed read still returns a
 * usable value and clears valid_, which nothing sets again, so a caller can read every field first
 * and ask IsValid once at the end.
 */
#include "annotate/ShapeRecord.h"

#include <cmath>
#include <limits>

namespace {

// Far beyond any value a record holds, and far inside int64.
constexpr double kNumberLimit = 9.0e15;

}  // namespace

bool RecordReader::Number(const Json::Value& value, int64_t* number) {
    *number = 0;
    switch (value.type()) {
        case Json::intValue:
            *number = value.asInt64();
            return true;
        case Json::uintValue:
            // Compared while still unsigned: a value above the int64 maximum would turn negative
            // in the cast and could then pass a range check.
            if (value.asUInt64() > static_cast<Json::UInt64>(kNumberLimit)) return false;
            *number = static_cast<int64_t>(value.asUInt64());
            return true;
        case Json::realValue: {
            const double real = std::trunc(value.asDouble());
            // Written as a negated comparison so that NaN, which fails every comparison, is
            // refused too; casting it or an oversized real to int64 is undefined.
            if (!(std::fabs(real) <= kNumberLimit)) return false;
            *number = static_cast<int64_t>(real);
            return true;
        }
        case Json::stringValue: {
            const std::string text = value.asString();
            const char* digits = text.c_str();
            while (*digits == ' ' || *digits == '\t') ++digits;
            const bool negative = *digits == '-';
            if (*digits == '-' || *digits == '+') ++digits;
            int64_t parsed = 0;
            for (; *digits >= '0' && *digits <= '9'; ++digits) {
                parsed = parsed * 10 + (*digits - '0');
                // Checked after each digit, so the value being multiplied is at most 9.0e15 and
                // the product stays inside int64. Parsing stops at the first other character: "
                // -12.7px" gives -12, and text without digits gives 0.
                if (parsed > static_cast<int64_t>(kNumberLimit)) return false;
            }
            *number = negative ? -parsed : parsed;
            return true;
        }
        default:
            return true;  // null, booleans, arrays and objects read as 0
    }
}

const Json::Value& RecordReader::Field(const char* key) const {
    // Static because the function returns a reference, which must outlive the call.
    static const Json::Value none;
    return record_.isObject() ? record_[key] : none;
}

int64_t RecordReader::Bounded(const Json::Value& value, int64_t minimum, int64_t maximum) {
    int64_t number = 0;
    // The 0 read for a missing value is held to the range as well, so a field whose minimum is 1
    // makes the record invalid when absent.
    if (!Number(value, &number) || number < minimum || number > maximum) {
        valid_ = false;
        return 0;
    }
    return number;
}

int RecordReader::Integer(const char* key, int minimum, int maximum) {
    return static_cast<int>(Bounded(Field(key), minimum, maximum));
}

int RecordReader::Integer(const char* key) {
    return Integer(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

uint32_t RecordReader::Color(const char* key) { return static_cast<uint32_t>(Bounded(Field(key), 0, 0xFFFFFFFFll)); }

double RecordReader::Scale() {
    const Json::Value& value = Field("scale");
    if (value.isNull()) return 1.0;
    // Unlike integers, a scale kept as text is not parsed: it becomes 0.0, which the range check
    // below refuses.
    const double scale = value.isNumeric() ? value.asDouble() : 0.0;
    if (!(scale >= 1.0 / kRecordScaleLimit && scale <= kRecordScaleLimit)) {
        valid_ = false;
        return 1.0;
    }
    return scale;
}

std::string RecordReader::Text(const char* key) {
    const Json::Value& value = Field(key);
    return value.isString() ? value.asString() : std::string();
}

RECT RecordReader::Rect() {
    return RECT{Coordinate("left"), Coordinate("top"), Coordinate("right"), Coordinate("bottom")};
}

std::vector<POINT> RecordReader::Points() {
    std::vector<POINT> points;
    const Json::Value& list = Field("points");
    if (!list.isArray()) return points;
    // Comes before the reserve, so an oversized list allocates nothing.
    if (list.size() > static_cast<Json::ArrayIndex>(kStrokePointLimit)) {
        valid_ = false;
        return points;
    }
    points.reserve(list.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        // Each point gets its own reader, whose verdict is merged below. A coordinate out of range
        // becomes 0 and the loop goes on, so the result keeps the list's length.
        RecordReader item(list[i]);
        points.push_back(POINT{item.Coordinate("x"), item.Coordinate("y")});
        valid_ = valid_ && item.IsValid();
    }
    return points;
}

Json::Value WritePoints(const std::vector<POINT>& points, POINT offset) {
    Json::Value list(Json::arrayValue);
    for (const POINT& point : points) {
        Json::Value item(Json::objectValue);
        item["x"] = static_cast<Json::Int>(point.x + offset.x);
        item["y"] = static_cast<Json::Int>(point.y + offset.y);
        list.append(std::move(item));
    }
    return list;
}
