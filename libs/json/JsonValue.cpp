/*
 * Implements the JSON value, a tagged type whose type_ says whether its content lies in scalar_,
 * string_, array_ or object_. The is... methods tell whether a number fits a type, and the as...
 * methods convert, giving zero, false or an empty string where there is nothing to convert. Access
 * through a non-const value creates what is missing and can change the type. Access through a
 * const value changes nothing and answers with a shared null.
 */
#include "libs/json/JsonValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Json {
namespace {

// Both powers are exact as doubles, while the largest Int64 and UInt64 are not and would round up
// to them. Range checks on reals therefore use these as exclusive upper bounds.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

bool IsWhole(double value) {
    double integral;
    // The test for finite comes first because modf gives an infinity a fraction of zero, which
    // would pass as whole.
    return std::isfinite(value) && std::modf(value, &integral) == 0.0;
}

// Holds for NaN never.
bool InRange(double value, double low, double high) { return value >= low && value <= high; }

// One null shared by the const lookups that find nothing. It lives until the program ends, so the
// references handed out do not dangle.
const Value& NullValue() {
    static const Value null;
    return null;
}

}  // namespace

// to_chars writes the shortest text that reads back as the same double, at most 24 characters, so
// the buffer is large enough. JSON has no form for NaN or infinity, so they become null.
std::string FormatReal(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    std::string formatted(text, result.ptr);
    // Marks the number as a real: 2.0 comes out of to_chars as 2 and would otherwise be read back
    // as an integer.
    if (formatted.find_first_of(".e") == std::string::npos) formatted += ".0";
    return formatted;
}

// Gives the type's empty value: zero, false, an empty string or an empty container with its
// storage in place.
Value::Value(ValueType type) { Reset(type); }
Value::Value(Int value) : type_(intValue) { scalar_.int_ = value; }
Value::Value(UInt value) : type_(uintValue) { scalar_.uint_ = value; }
Value::Value(Int64 value) : type_(intValue) { scalar_.int_ = value; }
Value::Value(UInt64 value) : type_(uintValue) { scalar_.uint_ = value; }
Value::Value(double value) : type_(realValue) { scalar_.real_ = value; }
Value::Value(const char* value) : type_(stringValue), string_(value ? value : "") {}
Value::Value(const std::string& value) : type_(stringValue), string_(value) {}
Value::Value(std::string&& value) : type_(stringValue), string_(std::move(value)) {}
Value::Value(bool value) : type_(booleanValue) { scalar_.bool_ = value; }

// Copies deeply: the containers are duplicated with all the values in them, so the two trees share
// nothing.
Value::Value(const Value& other) : type_(other.type_), scalar_(other.scalar_), string_(other.string_) {
    if (other.array_) array_ = std::make_unique<Array>(*other.array_);
    if (other.object_) object_ = std::make_unique<Object>(*other.object_);
}

// A moved-from value is null, never a container without storage.
Value::Value(Value&& other) noexcept
    : type_(other.type_), scalar_(other.scalar_), string_(std::move(other.string_)),
      array_(std::move(other.array_)), object_(std::move(other.object_)) {
    other.type_ = nullValue;
}

Value& Value::operator=(const Value& other) {
    // The copy is complete before this value changes. A failed allocation leaves the value as it
    // was, and other may be a part of it.
    if (this != &other) *this = Value(other);
    return *this;
}

// Takes other out first: it may live inside this value's old content.
Value& Value::operator=(Value&& other) noexcept {
    // In v = std::move(v[0]) the element is taken out first, and the old array, swapped into
    // taken, is destroyed only on return. Moving a value onto itself keeps its content, as it is
    // taken out and swapped back.
    Value taken(std::move(other));
    std::swap(type_, taken.type_);
    std::swap(scalar_, taken.scalar_);
    string_.swap(taken.string_);
    array_.swap(taken.array_);
    object_.swap(taken.object_);
    return *this;
}

Value::~Value() = default;

// Drops the old content and keeps the rule the other methods rely on: array_ is set exactly when
// the type is arrayValue, and object_ exactly when it is objectValue.
void Value::Reset(ValueType type) {
    type_ = type;
    if (type == realValue) {
        scalar_.real_ = 0.0;
    } else if (type == booleanValue) {
        scalar_.bool_ = false;
    } else {
        scalar_.uint_ = 0;
    }
    string_.clear();
    array_ = type == arrayValue ? std::make_unique<Array>() : nullptr;
    object_ = type == objectValue ? std::make_unique<Object>() : nullptr;
}

bool Value::isInt() const {
    switch (type_) {
        case intValue: return scalar_.int_ >= std::numeric_limits<Int>::min() && scalar_.int_ <= std::numeric_limits<Int>::max();
        case uintValue: return scalar_.uint_ <= static_cast<UInt64>(std::numeric_limits<Int>::max());
        case realValue:
            return IsWhole(scalar_.real_) &&
                   InRange(scalar_.real_, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
        default: return false;
    }
}

bool Value::isUInt() const {
    switch (type_) {
        case intValue: return scalar_.int_ >= 0 && scalar_.int_ <= static_cast<Int64>(std::numeric_limits<UInt>::max());
        case uintValue: return scalar_.uint_ <= std::numeric_limits<UInt>::max();
        case realValue: return IsWhole(scalar_.real_) && InRange(scalar_.real_, 0, std::numeric_limits<UInt>::max());
        default: return false;
    }
}

bool Value::isInt64() const {
    switch (type_) {
        case intValue: return true;
        case uintValue: return scalar_.uint_ <= static_cast<UInt64>(std::numeric_limits<Int64>::max());
        // The upper bound is exclusive: 2^63 itself is a double but no Int64.
        case realValue: return IsWhole(scalar_.real_) && scalar_.real_ >= -kTwoTo63 && scalar_.real_ < kTwoTo63;
        default: return false;
    }
}

bool Value::isUInt64() const {
    switch (type_) {
        case intValue: return scalar_.int_ >= 0;
        case uintValue: return true;
        case realValue: return IsWhole(scalar_.real_) && scalar_.real_ >= 0 && scalar_.real_ < kTwoTo64;
        default: return false;
    }
}

bool Value::isIntegral() const {
    switch (type_) {
        case intValue:
        case uintValue: return true;
        // Covers the ranges of Int64 and UInt64 together, so a true here does not say which of the
        // two fits.
        case realValue: return IsWhole(scalar_.real_) && scalar_.real_ >= -kTwoTo63 && scalar_.real_ < kTwoTo64;
        default: return false;
    }
}

bool Value::isDouble() const { return type_ == intValue || type_ == uintValue || type_ == realValue; }
bool Value::isNumeric() const { return isDouble(); }

// A number out of range gives 0 and is not clamped, so 5000000000 becomes 0. A fraction is cut
// off, so 3.9 becomes 3. Strings, null and containers give 0.
Int Value::asInt() const {
    if (type_ == booleanValue) return scalar_.bool_ ? 1 : 0;
    return isDouble() && InRange(asDouble(), std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max())
               ? static_cast<Int>(asInt64())
               : 0;
}

UInt Value::asUInt() const {
    if (type_ == booleanValue) return scalar_.bool_ ? 1 : 0;
    return isDouble() && InRange(asDouble(), 0, std::numeric_limits<UInt>::max()) ? static_cast<UInt>(asUInt64()) : 0;
}

Int64 Value::asInt64() const {
    switch (type_) {
        case intValue: return scalar_.int_;
        case uintValue: return isInt64() ? static_cast<Int64>(scalar_.uint_) : 0;
        case realValue:
            // Converting a double outside the target's range is undefined in C++, so the range is
            // tested first. NaN fails both comparisons and gives 0.
            return scalar_.real_ >= -kTwoTo63 && scalar_.real_ < kTwoTo63 ? static_cast<Int64>(scalar_.real_) : 0;
        case booleanValue: return scalar_.bool_ ? 1 : 0;
        default: return 0;
    }
}

UInt64 Value::asUInt64() const {
    switch (type_) {
        case intValue: return scalar_.int_ >= 0 ? static_cast<UInt64>(scalar_.int_) : 0;
        case uintValue: return scalar_.uint_;
        case realValue:
            // Numbers between -1 and 0 are let through because cutting off their fraction gives 0,
            // which is a valid result.
            return scalar_.real_ > -1.0 && scalar_.real_ < kTwoTo64 ? static_cast<UInt64>(scalar_.real_) : 0;
        case booleanValue: return scalar_.bool_ ? 1 : 0;
        default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const {
    switch (type_) {
        case intValue: return static_cast<double>(scalar_.int_);
        case uintValue: return static_cast<double>(scalar_.uint_);
        case realValue: return scalar_.real_;
        case booleanValue: return scalar_.bool_ ? 1.0 : 0.0;
        default: return 0.0;
    }
}

// Strings and containers are false whatever they hold, even the string "true".
bool Value::asBool() const {
    switch (type_) {
        case booleanValue: return scalar_.bool_;
        case intValue: return scalar_.int_ != 0;
        case uintValue: return scalar_.uint_ != 0;
        case realValue: return scalar_.real_ != 0.0 && !std::isnan(scalar_.real_);
        default: return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case stringValue: return string_;
        case booleanValue: return scalar_.bool_ ? "true" : "false";
        case intValue: return std::to_string(scalar_.int_);
        case uintValue: return std::to_string(scalar_.uint_);
        case realValue: return FormatReal(scalar_.real_);
        default: return "";
    }
}

// Counts elements or members. Strings and scalars have size 0, so a size of 0 does not mean an
// empty container.
ArrayIndex Value::size() const {
    if (array_) return static_cast<ArrayIndex>(array_->size());
    if (object_) return static_cast<ArrayIndex>(object_->size());
    return 0;
}

// True for null and for containers without content. An empty string is not empty in this sense.
bool Value::empty() const { return (isNull() || isArray() || isObject()) && size() == 0; }

// Empties a container but keeps its type; scalars and strings stay as they are.
void Value::clear() {
    if (array_) array_->clear();
    if (object_) object_->clear();
}

// Turns a value of another type into an empty array, discarding its content. The methods that
// write elements go through here, so appending to a number loses the number.
Value::Array& Value::ArrayForWriting() {
    if (type_ != arrayValue) Reset(arrayValue);
    return *array_;
}

Value::Object& Value::ObjectForWriting() {
    if (type_ != objectValue) Reset(objectValue);
    return *object_;
}

Value& Value::operator[](ArrayIndex index) {
    Array& array = ArrayForWriting();
    // Indexing past the end grows the array and fills the gap with nulls: index 3 on an empty
    // array leaves four elements. The index is widened before the addition so that the largest one
    // does not wrap to 0 where size_t is wider.
    if (index >= array.size()) array.resize(static_cast<size_t>(index) + 1);
    return array[index];
}

Value& Value::operator[](int index) {
    // Checked before the conversion, which would turn -1 into a huge index and make the array grow
    // towards it. The const form answers null instead of throwing.
    if (index < 0) throw std::out_of_range("negative JSON array index");
    return (*this)[static_cast<ArrayIndex>(index)];
}

const Value& Value::operator[](ArrayIndex index) const {
    return array_ && index < array_->size() ? (*array_)[index] : NullValue();
}

const Value& Value::operator[](int index) const {
    return index < 0 ? NullValue() : (*this)[static_cast<ArrayIndex>(index)];
}

Value& Value::operator[](const char* key) { return (*this)[std::string(key ? key : "")]; }

// A name that is missing is added with a null value, so even looking it up this way changes the
// object. Use isMember or a const value to look without adding.
Value& Value::operator[](const std::string& key) { return ObjectForWriting()[key]; }

// Null when this is no object or has no such member, which lets isMember tell a missing member
// from one that holds null.
const Value* Value::Find(const std::string& key) const {
    if (!object_) return nullptr;
    auto found = object_->find(key);
    return found == object_->end() ? nullptr : &found->second;
}

const Value& Value::operator[](const char* key) const { return (*this)[std::string(key ? key : "")]; }

const Value& Value::operator[](const std::string& key) const {
    const Value* found = Find(key);
    return found ? *found : NullValue();
}

// The copy is made before the array is touched, so a value can be appended to itself or to the
// array it lives in.
Value& Value::append(const Value& value) { return append(Value(value)); }

// Returns the new element in its place, which the reader uses to parse straight into it.
Value& Value::append(Value&& value) {
    Array& array = ArrayForWriting();
    array.push_back(std::move(value));
    return array.back();
}

bool Value::isMember(const char* key) const { return Find(key ? key : "") != nullptr; }
bool Value::isMember(const std::string& key) const { return Find(key) != nullptr; }

// Does nothing when the value is no object or the name is missing.
void Value::removeMember(const std::string& key) {
    if (type_ == objectValue && object_) object_->erase(key);
}

Value::Members Value::getMemberNames() const {
    Members names;
    if (object_) {
        names.reserve(object_->size());
        for (const auto& member : *object_) names.push_back(member.first);
    }
    return names;
}

namespace {

bool IsInteger(const Value& value) { return value.type() == intValue || value.type() == uintValue; }

// -1, 0 or 1 for two integers of either signedness.
int CompareIntegers(const Value& a, const Value& b) {
    bool aNegative = a.type() == intValue && a.asInt64() < 0;
    bool bNegative = b.type() == intValue && b.asInt64() < 0;
    // Signs are settled first because a negative number has no unsigned form: -1 must come below
    // 2^64 - 1, and asUInt64 would give 0 for it.
    if (aNegative != bNegative) return aNegative ? -1 : 1;
    if (aNegative) return a.asInt64() < b.asInt64() ? -1 : a.asInt64() > b.asInt64();
    // Neither is negative here, so both convert to UInt64 exactly.
    return a.asUInt64() < b.asUInt64() ? -1 : a.asUInt64() > b.asUInt64();
}

}  // namespace

bool Value::operator==(const Value& other) const {
    // The int 5 equals the uint 5, but the int 1 and the real 1.0 differ because their types do.
    if (IsInteger(*this) && IsInteger(other)) return CompareIntegers(*this, other) == 0;
    if (type_ != other.type_) return false;
    switch (type_) {
        case realValue: return scalar_.real_ == other.scalar_.real_;
        case stringValue: return string_ == other.string_;
        case booleanValue: return scalar_.bool_ == other.scalar_.bool_;
        case arrayValue: return *array_ == *other.array_;
        case objectValue: return *object_ == *other.object_;
        default: return true;
    }
}

// Orders by type first, in the order of the ValueType constants, and by content within a type.
// Only the two integer kinds are compared with each other by value.
bool Value::operator<(const Value& other) const {
    if (IsInteger(*this) && IsInteger(other)) return CompareIntegers(*this, other) < 0;
    // Both integer kinds share one place in the order of types.
    auto rank = [](ValueType type) { return type == uintValue ? intValue : type; };
    if (rank(type_) != rank(other.type_)) return rank(type_) < rank(other.type_);
    switch (type_) {
        case realValue: return scalar_.real_ < other.scalar_.real_;
        case stringValue: return string_ < other.string_;
        case booleanValue: return scalar_.bool_ < other.scalar_.bool_;
        case arrayValue:
            // The shorter array comes first whatever it holds, so [9] is less than [1,2]. Arrays
            // of equal length are decided by the first elements that differ.
            return array_->size() != other.array_->size() ? array_->size() < other.array_->size()
                                                          : *array_ < *other.array_;
        case objectValue:
            return object_->size() != other.object_->size() ? object_->size() < other.object_->size()
                                                            : *object_ < *other.object_;
        default: return false;
    }
}

}  // namespace Json
