#pragma once
// Reads JSON text (RFC 8259, UTF-8) into a Json::Value.
//
//   Json::Value root;
//   Json::Reader reader;
//   if (!reader.parse(text, root)) log(reader.getFormattedErrorMessages());
//
// Strict: no comments, no trailing commas, nothing but white space after the
// value, strings must be well-formed UTF-8 with paired surrogate escapes.
// Integers become int (up to 2147483647 and down to -2^63) or uint values
// (up to 2^64-1); larger ones and numbers with a fraction or exponent become
// reals. A number beyond the double range is an error; one too small for it
// reads as zero. Nesting is limited to kMaxDepth arrays and objects, so
// hostile text cannot exhaust the stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "libs/json/JsonValue.h"

namespace Json {

class Reader {
public:
    static constexpr int kMaxDepth = 1000;

    Reader() = default;
    // A text of more than `maxValues` values (scalars, arrays and objects;
    // member names not counted) is refused as it is read, before its tree
    // takes the memory.
    explicit Reader(size_t maxValues) : maxValues_(maxValues) {}

    // True on success. On failure root is null and the error text is set.
    bool parse(const std::string& document, Value& root);
    bool parse(const char* beginDoc, const char* endDoc, Value& root);

    // "* Line 3, Column 14\n  Missing ':' after object member name\n", or ""
    // after a successful parse.
    std::string getFormattedErrorMessages() const { return errors_; }
    // Whether the last parse failed for holding more values than allowed.
    bool exceededMaxValues() const { return exceededMaxValues_; }

private:
    size_t maxValues_ = SIZE_MAX;
    bool exceededMaxValues_ = false;
    std::string errors_;
};

}  // namespace Json
