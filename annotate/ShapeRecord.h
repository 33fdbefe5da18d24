#pragma once
// Reading a shape record (a JSON object) without trusting it: a missing
// value or one of another type reads as 0 or "", an integer kept as text
// reads as its leading decimal number, reals are cut toward zero. Values
// that cannot be what they claim (numbers beyond their range, coordinates
// beyond any screen or image, more points than a stroke can hold) make the
// record invalid, so a crafted file never reaches a shape.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "libs/json/JsonValue.h"

// Coordinates and lengths of records lie within +/- this many pixels.
constexpr int kRecordCoordinateLimit = 1 << 24;
// Points of one stroke, recorded or read.
constexpr int kStrokePointLimit = 1000000;
// A record's "scale" (how large its widths and font sizes are drawn) lies
// within 1 / this and this.
constexpr double kRecordScaleLimit = 256.0;

class RecordReader {
public:
    explicit RecordReader(const Json::Value& record) : record_(record) {}

    // An integer in [minimum, maximum]; outside it the record is invalid.
    int Integer(const char* key, int minimum, int maximum);
    // An integer of the int range.
    int Integer(const char* key);
    int Coordinate(const char* key) { return Integer(key, -kRecordCoordinateLimit, kRecordCoordinateLimit); }
    uint32_t Color(const char* key);
    std::string Text(const char* key);
    // "left", "top", "right", "bottom".
    RECT Rect();
    // "points": {"x", "y"} objects in order; anything but an array is none.
    std::vector<POINT> Points();
    // "scale": 1 when absent; a value that is no number or lies beyond
    // kRecordScaleLimit either way makes the record invalid.
    double Scale();

    bool IsValid() const { return valid_; }

    // The value as a whole number by the rules above (0 for what is no
    // number); false when it is out of every range a record may hold. Code
    // that changes coordinates in records reads them this way too.
    static bool Number(const Json::Value& value, int64_t* number);

private:
    int64_t Bounded(const Json::Value& value, int64_t minimum, int64_t maximum);
    const Json::Value& Field(const char* key) const;

    const Json::Value& record_;
    bool valid_ = true;
};

// {"x": x, "y": y} for each point, moved by the offset.
Json::Value WritePoints(const std::vector<POINT>& points, POINT offset = POINT{});
