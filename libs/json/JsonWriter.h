#pragma once
// Writes a Json::Value as compact JSON text: no white space, object members
// in ascending key order, one line feed at the end.
//
//   std::string text = Json::FastWriter().write(root);
//
// The text is plain ASCII: characters beyond it are written as \uXXXX escapes
// (surrogate pairs above U+FFFF). Bytes of a string that are not well-formed
// UTF-8 are written as U+FFFD, as JSON text must be UTF-8. Reals are written
// so that they read back exactly; NaN and infinities, which JSON cannot hold,
// are written as null.
#include <string>

#include "libs/json/JsonValue.h"

namespace Json {

class FastWriter {
public:
    std::string write(const Value& root);

private:
    static void WriteValue(const Value& value, std::string& out);
};

}  // namespace Json
