#pragma once
// A JSON value: null, signed or unsigned integer, real, string, boolean,
// array or object. Objects keep their members sorted by key (byte order), so
// writing is deterministic.
//
// Conversions (asInt, asString, ...) follow the usual rules of this interface:
// null reads as 0, false or ""; booleans as 0/1; reals are truncated toward
// zero. Where no sensible conversion exists (a string asked for a number, an
// array for a string, a number outside the target's range, NaN for an
// integer) the result is 0, false or "" instead of a failure: readers test a
// value's type before they trust a conversion.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Json {

class FastWriter;

using Int = int;
using UInt = unsigned int;
using Int64 = long long;
using UInt64 = unsigned long long;
using LargestInt = Int64;
using LargestUInt = UInt64;
using ArrayIndex = unsigned int;

enum ValueType {
    nullValue = 0,
    intValue,
    uintValue,
    realValue,
    stringValue,
    booleanValue,
    arrayValue,
    objectValue,
};

class Value {
public:
    using Members = std::vector<std::string>;

    Value(ValueType type = nullValue);  // an empty string, array or object, zero, or false
    Value(Int value);
    Value(UInt value);
    Value(Int64 value);
    Value(UInt64 value);
    Value(double value);
    Value(const char* value);  // nullptr gives ""
    Value(const std::string& value);
    Value(std::string&& value);
    Value(bool value);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    ValueType type() const { return type_; }

    bool isNull() const { return type_ == nullValue; }
    bool isBool() const { return type_ == booleanValue; }
    bool isInt() const;     // an integer, or an integral real, in the Int range
    bool isUInt() const;
    bool isInt64() const;
    bool isUInt64() const;
    bool isIntegral() const;
    bool isDouble() const;  // any number
    bool isNumeric() const;
    bool isString() const { return type_ == stringValue; }
    bool isArray() const { return type_ == arrayValue; }
    bool isObject() const { return type_ == objectValue; }

    Int asInt() const;
    UInt asUInt() const;
    Int64 asInt64() const;
    UInt64 asUInt64() const;
    LargestInt asLargestInt() const { return asInt64(); }
    LargestUInt asLargestUInt() const { return asUInt64(); }
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;  // numbers and booleans as their JSON text

    // Elements of an array, members of an object, 0 for anything else.
    ArrayIndex size() const;
    // True for null and for an array or object without elements.
    bool empty() const;
    // Removes all elements or members; other values stay as they are.
    void clear();

    // Element access. The non-const forms turn a null value into an array
    // (object) first and grow the array up to the index (create the member).
    // Used on a value of another type they replace it with an empty array
    // (object). The const forms answer a null value for anything absent.
    // A negative index throws std::out_of_range.
    Value& operator[](ArrayIndex index);
    Value& operator[](int index);
    const Value& operator[](ArrayIndex index) const;
    const Value& operator[](int index) const;
    Value& operator[](const char* key);
    Value& operator[](const std::string& key);
    const Value& operator[](const char* key) const;
    const Value& operator[](const std::string& key) const;

    // Appends to an array (a null value becomes one, as above).
    Value& append(const Value& value);
    Value& append(Value&& value);

    bool isMember(const char* key) const;
    bool isMember(const std::string& key) const;
    // Removes the member from an object; anything else stays as it is.
    void removeMember(const std::string& key);
    Members getMemberNames() const;  // sorted; empty for anything but an object

    // Values of different types order by type (null < numbers < string <
    // boolean < array < object, reals after integers); signed and unsigned
    // integers compare by their numeric value. Arrays and objects compare by
    // size first, then element by element (members by key, then value).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }
    bool operator<(const Value& other) const;
    bool operator<=(const Value& other) const { return !(other < *this); }
    bool operator>(const Value& other) const { return other < *this; }
    bool operator>=(const Value& other) const { return !(*this < other); }

private:
    friend class FastWriter;  // walks the storage directly
    using Array = std::vector<Value>;
    using Object = std::map<std::string, Value, std::less<>>;

    Array& ArrayForWriting();
    Object& ObjectForWriting();
    const Value* Find(const std::string& key) const;
    void Reset(ValueType type);

    ValueType type_ = nullValue;
    union {
        Int64 int_;
        UInt64 uint_;
        double real_;
        bool bool_;
    } scalar_{};
    std::string string_;
    std::unique_ptr<Array> array_;
    std::unique_ptr<Object> object_;
};

// Shortest text that reads back as exactly the same double, always with a
// '.' or an exponent ("2.0", "0.1", "1e+300"); NaN and infinities, which
// JSON cannot hold, give "null".
std::string FormatReal(double value);

}  // namespace Json
