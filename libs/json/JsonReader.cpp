/*
 * Turns a JSON text into a tree of Value objects in one pass from left to right, by recursive
 * descent. Reader::parse sets up a Parser over the caller's bytes, and ParseValue picks a routine
 * by the first character; objects and arrays call it again for what they hold. These routines
 * share one read position, which moves forward as text is accepted. The first failure records a
 * message and a place, and the false it returns goes straight up through the callers. The tree is
 * built in a local value and reaches the caller's root only on success.
 */
#include "libs/json/JsonReader.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "libs/json/JsonUtf8.h"

namespace Json {
namespace {

// Magnitudes up to this become intValue when positive; larger ones that still fit 64 bits become
// uintValue.
constexpr uint64_t kMaxIntMagnitude = 2147483647u;
// 2^63, the magnitude of the smallest Int64. It is one more than the largest Int64, so it has to
// be held unsigned.
constexpr uint64_t kMinInt64Magnitude = 9223372036854775808u;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no hexadecimal digit, which ParseHex4 tests for.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Serves one parse of one text. It keeps pointers into the caller's text and copies none of it up
// front, so the text must outlive the parser. A routine that returns false has set the error
// through Fail or passes on a false from one that did.
class Parser {
public:
    Parser(const char* begin, const char* end, size_t maxValues)
        : begin_(begin), pos_(begin), end_(end), valuesLeft_(maxValues) {}

    // White space before the value is skipped by ParseValue, and white space after it here.
    // Whatever remains is an error, so "1 2" is refused at the 2.
    bool ParseDocument(Value& root) {
        if (!ParseValue(root, 0)) return false;
        SkipWhiteSpace();
        return pos_ == end_ || Fail("Extra text after the JSON value");
    }

    bool ExceededMaxValues() const { return exceededMaxValues_; }

    // Meaningful only after ParseDocument returned false, since errorAt_ is null until then. The
    // line is found by counting newlines up to the error, which costs nothing while parsing
    // succeeds. Columns start at 1 and count bytes, not characters.
    std::string FormattedError() const {
        int line = 1;
        const char* lineStart = begin_;
        for (const char* p = begin_; p < errorAt_; ++p)
            if (*p == '\n') {
                ++line;
                lineStart = p + 1;
            }
        return "* Line " + std::to_string(line) + ", Column " + std::to_string(errorAt_ - lineStart + 1) + "\n  " +
               error_ + "\n";
    }

private:
    bool Fail(const char* message) { return Fail(message, pos_); }

    // Takes a place of its own for errors noticed after pos_ has moved on, such as a string
    // without an end, which is reported at its opening quote.
    bool Fail(const char* message, const char* at) {
        error_ = message;
        errorAt_ = at;
        return false;
    }

    void SkipWhiteSpace() {
        while (pos_ < end_ && (*pos_ == ' ' || *pos_ == '\t' || *pos_ == '\n' || *pos_ == '\r')) ++pos_;
    }

    // depth is the number of containers around this value, 0 for the root. Each successful branch
    // assigns out as a whole, so whatever out held before is replaced.
    bool ParseValue(Value& out, int depth) {
        SkipWhiteSpace();
        if (pos_ == end_) return Fail("Unexpected end of text: a value was expected");
        // Tested before the value is built, and containers count as well. With a limit of 2, the
        // text [1,2] spends one on the array and one on the 1, and fails at the 2.
        if (valuesLeft_ == 0) {
            exceededMaxValues_ = true;
            return Fail("More values than the reader accepts");
        }
        --valuesLeft_;
        switch (*pos_) {
            // The container counts itself in the depth it gets, so an outermost one has depth 1
            // and the depth test lets 1000 nested ones through but not the next.
            case '{': return ParseObject(out, depth + 1);
            case '[': return ParseArray(out, depth + 1);
            case '"': {
                std::string text;
                if (!ParseString(text)) return false;
                out = Value(std::move(text));
                return true;
            }
            case 't': return ParseLiteral("true", Value(true), out);
            case 'f': return ParseLiteral("false", Value(false), out);
            case 'n': return ParseLiteral("null", Value(), out);
            default:
                if (*pos_ == '-' || IsDigit(*pos_)) return ParseNumber(out);
                return Fail("Syntax error: value, object or array expected.");
        }
    }

    // Compares only the length of the word. In "truex" the literal matches, and the x left over is
    // refused by the caller, which expects a separator, a closing bracket or the end.
    bool ParseLiteral(const char* word, Value value, Value& out) {
        size_t length = std::strlen(word);
        // The length is checked first so that memcmp does not read beyond the end of the text.
        if (static_cast<size_t>(end_ - pos_) < length || std::memcmp(pos_, word, length) != 0)
            return Fail("Syntax error: value, object or array expected.");
        pos_ += length;
        out = std::move(value);
        return true;
    }

    bool ParseObject(Value& out, int depth) {
        if (depth > Reader::kMaxDepth) return Fail("Nesting deeper than 1000 arrays and objects");
        out = Value(objectValue);
        ++pos_;
        SkipWhiteSpace();
        // The empty object is handled before the loop because the loop demands a member each time
        // round. That is also what refuses the trailing comma in {"a":1,}.
        if (pos_ < end_ && *pos_ == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipWhiteSpace();
            if (pos_ == end_ || *pos_ != '"') return Fail("Missing '}' or object member name");
            std::string key;
            if (!ParseString(key)) return false;
            SkipWhiteSpace();
            if (pos_ == end_ || *pos_ != ':') return Fail("Missing ':' after object member name");
            ++pos_;
            // The member is parsed straight into its place in the object. A repeated name finds
            // the member already there, so the later value replaces the earlier one, though both
            // count against the value limit.
            if (!ParseValue(out[key], depth)) return false;
            SkipWhiteSpace();
            if (pos_ < end_ && *pos_ == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < end_ && *pos_ == '}') {
                ++pos_;
                return true;
            }
            return Fail("Missing ',' or '}' in object declaration");
        }
    }

    bool ParseArray(Value& out, int depth) {
        if (depth > Reader::kMaxDepth) return Fail("Nesting deeper than 1000 arrays and objects");
        out = Value(arrayValue);
        ++pos_;
        SkipWhiteSpace();
        if (pos_ < end_ && *pos_ == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            // Appends a null and parses into it in place, so no finished subtree has to be moved.
            // The reference is used only until this call returns, before the next append. After a
            // comma a value is required, so [1,] fails at the bracket.
            if (!ParseValue(out.append(Value()), depth)) return false;
            SkipWhiteSpace();
            if (pos_ < end_ && *pos_ == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < end_ && *pos_ == ']') {
                ++pos_;
                return true;
            }
            return Fail("Missing ',' or ']' in array declaration");
        }
    }

    // pos_ moves only when all four digits are good, so an error is reported at the first of the
    // four.
    bool ParseHex4(uint32_t& value) {
        if (end_ - pos_ < 4) return Fail("Bad unicode escape sequence in string: four digits expected.");
        value = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = HexValue(pos_[i]);
            if (digit < 0) return Fail("Bad unicode escape sequence in string: hexadecimal digit expected.");
            value = value << 4 | static_cast<uint32_t>(digit);
        }
        pos_ += 4;
        return true;
    }

    // pos_ is just past "\u".
    bool ParseUnicodeEscape(std::string& out) {
        // Points at the backslash, so that surrogate errors are reported at the start of the
        // escape.
        const char* escape = pos_ - 2;
        uint32_t codePoint;
        if (!ParseHex4(codePoint)) return false;
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
            return Fail("Bad unicode escape: low surrogate without a high one", escape);
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            uint32_t low;
            if (end_ - pos_ < 2 || pos_[0] != '\\' || pos_[1] != 'u')
                return Fail("Bad unicode escape: high surrogate without a low one", escape);
            pos_ += 2;
            if (!ParseHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("Bad unicode escape: high surrogate without a low one", escape);
            // Each surrogate carries ten bits of the value above 0x10000. For D83D and DE00 that
            // is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The range checks above keep the result
            // at 0x10FFFF or below, as Utf8::Append requires.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        Utf8::Append(out, codePoint);
        return true;
    }

    // Called with pos_ on the opening quote. Each round of the outer loop copies one stretch of
    // plain text in a single append, then handles the character that ended it: the closing quote,
    // an escape, or an error.
    bool ParseString(std::string& out) {
        const char* opening = pos_++;
        for (;;) {
            const char* run = pos_;
            while (pos_ < end_) {
                auto c = static_cast<unsigned char>(*pos_);
                if (c == '"' || c == '\\' || c < 0x20) break;
                if (c < 0x80) {
                    ++pos_;
                    continue;
                }
                uint32_t codePoint;
                // Decoded only to check the bytes and learn their length; the code point is
                // dropped and the original bytes are copied with the run.
                size_t length = Utf8::Decode(pos_, end_, codePoint);
                if (length == 0) return Fail("Invalid UTF-8 in string");
                pos_ += length;
            }
            out.append(run, pos_);
            if (pos_ == end_) return Fail("Missing '\"' at the end of a string", opening);
            char c = *pos_++;
            if (c == '"') return true;
            if (c != '\\') return Fail("Control character in string must be escaped", pos_ - 1);
            // A backslash may be the last byte of the text, so the end is tested again before the
            // escape letter is read.
            if (pos_ == end_) return Fail("Missing '\"' at the end of a string", opening);
            switch (*pos_++) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                    if (!ParseUnicodeEscape(out)) return false;
                    break;
                default: return Fail("Bad escape sequence in string", pos_ - 2);
            }
        }
    }

    // Scans the number by JSON's grammar first and converts it afterwards, because the grammar is
    // narrower than what from_chars accepts. The positions noted on the way tell the decoders
    // where the parts lie.
    bool ParseNumber(Value& out) {
        const char* start = pos_;
        bool negative = *pos_ == '-';
        if (negative) ++pos_;
        const char* digits = pos_;
        // A leading zero stands alone: 012 ends after the 0, and the caller then refuses the 12 as
        // unexpected text.
        if (pos_ < end_ && *pos_ == '0') {
            ++pos_;
        } else if (pos_ < end_ && IsDigit(*pos_)) {
            while (pos_ < end_ && IsDigit(*pos_)) ++pos_;
        } else {
            return Fail("Syntax error: bad number", start);
        }
        const char* integerEnd = pos_;
        bool integral = true;
        if (pos_ < end_ && *pos_ == '.') {
            integral = false;
            ++pos_;
            if (pos_ == end_ || !IsDigit(*pos_)) return Fail("Syntax error: bad number", start);
            while (pos_ < end_ && IsDigit(*pos_)) ++pos_;
        }
        const char* exponent = nullptr;
        if (pos_ < end_ && (*pos_ == 'e' || *pos_ == 'E')) {
            integral = false;
            // Points just past the e, at the sign if there is one, which is where DecimalMagnitude
            // starts reading.
            exponent = ++pos_;
            if (pos_ < end_ && (*pos_ == '+' || *pos_ == '-')) ++pos_;
            if (pos_ == end_ || !IsDigit(*pos_)) return Fail("Syntax error: bad number", start);
            while (pos_ < end_ && IsDigit(*pos_)) ++pos_;
        }
        if (integral && DecodeInteger(digits, integerEnd, negative, out)) return true;
        return DecodeReal(start, digits, integerEnd, exponent, out);
    }

    // False when the magnitude does not fit: the number is read as a real.
    static bool DecodeInteger(const char* digits, const char* end, bool negative, Value& out) {
        uint64_t magnitude = 0;
        for (const char* p = digits; p < end; ++p) {
            uint64_t digit = static_cast<uint64_t>(*p - '0');
            // Tests for overflow before multiplying. With 1844674407370955161 read so far, a 5
            // still fits and gives 2^64 - 1, while a 6 makes the limit 1844674407370955160 and is
            // turned away.
            if (magnitude > (UINT64_MAX - digit) / 10) return false;
            magnitude = magnitude * 10 + digit;
        }
        if (negative) {
            if (magnitude > kMinInt64Magnitude) return false;
            // -2^63 is given directly because its magnitude does not fit an Int64 and so cannot be
            // converted and then negated.
            out = Value(magnitude == kMinInt64Magnitude ? INT64_MIN : -static_cast<Int64>(magnitude));
        } else if (magnitude <= kMaxIntMagnitude) {
            out = Value(static_cast<Int64>(magnitude));
        } else {
            out = Value(static_cast<UInt64>(magnitude));
        }
        return true;
    }

    bool DecodeReal(const char* start, const char* digits, const char* integerEnd, const char* exponent,
                    Value& out) {
        double value = 0;
        auto result = std::from_chars(start, pos_, value);
        // from_chars reports too large and too small alike and leaves value unchanged, so the
        // digits have to tell which it was.
        if (result.ec == std::errc::result_out_of_range) {
            if (DecimalMagnitude(digits, integerEnd, exponent) > 0) return Fail("Number out of range", start);
            // Keeps the sign, so -1e-400 reads as -0.0.
            value = *start == '-' ? -0.0 : 0.0;  // too small for a double
        } else if (result.ec != std::errc() || result.ptr != pos_) {
            return Fail("Syntax error: bad number", start);
        }
        out = Value(value);
        return true;
    }

    // Roughly the power of ten of the number's leading digit; only its sign
    // matters (overflow or underflow).
    long DecimalMagnitude(const char* digits, const char* integerEnd, const char* exponent) const {
        long magnitude = 0;
        const char* p = digits;
        while (p < integerEnd && *p == '0') ++p;
        if (p < integerEnd) {
            // The leading digit of 123 stands for 10^2, hence the digits left minus one.
            magnitude = integerEnd - p - 1;
        } else if (integerEnd < pos_ && *integerEnd == '.') {
            // One step down for each zero after the point and one for the first other digit: 0.001
            // gives -3.
            for (p = integerEnd + 1; p < pos_ && *p == '0'; ++p) --magnitude;
            --magnitude;
        }
        if (exponent) {
            bool negativeExponent = *exponent == '-';
            if (*exponent == '+' || *exponent == '-') ++exponent;
            long value = 0;
            // Stops once the exponent has reached a million, so a very long one cannot overflow
            // the long. For 1e400 the sum is 0 + 400, an overflow; for 0.001e-400 it is -3 - 400,
            // an underflow.
            for (; exponent < pos_ && value < 1000000; ++exponent) value = value * 10 + (*exponent - '0');
            magnitude += negativeExponent ? -value : value;
        }
        return magnitude;
    }

    const char* begin_;
    // The next byte to read, always between begin_ and end_.
    const char* pos_;
    const char* end_;
    std::string error_;
    const char* errorAt_ = nullptr;
    // How many more values may start; ParseValue takes one off for each.
    size_t valuesLeft_;
    bool exceededMaxValues_ = false;
};

}  // namespace

bool Reader::parse(const std::string& document, Value& root) {
    return parse(document.data(), document.data() + document.size(), root);
}

bool Reader::parse(const char* beginDoc, const char* endDoc, Value& root) {
    errors_.clear();
    exceededMaxValues_ = false;
    root = Value();
    // A null start or a reversed range is read as an empty text, which fails with the ordinary
    // error for a missing value.
    if (!beginDoc || endDoc < beginDoc) endDoc = beginDoc = "";
    Parser parser(beginDoc, endDoc, maxValues_);
    // Parsed into a local so that a failure halfway leaves root null and not partly filled.
    Value parsed;
    if (!parser.ParseDocument(parsed)) {
        errors_ = parser.FormattedError();
        exceededMaxValues_ = parser.ExceededMaxValues();
        return false;
    }
    root = std::move(parsed);
    return true;
}

}  // namespace Json
