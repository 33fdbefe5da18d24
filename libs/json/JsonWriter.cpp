/*
 * Turns a Value tree into one string by recursive descent. The write method starts the output,
 * WriteValue picks the text by type and calls itself for elements and members, and all of them
 * append to the same string. AppendQuoted serves both string values and member names, so keys are
 * escaped by the same rules.
 */
#include "libs/json/JsonWriter.h"

#include "libs/json/JsonUtf8.h"

namespace Json {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Takes one UTF-16 code unit: shifts of 12, 8, 4 and 0 give four hex digits, highest first. Bits
// above the low 16 would be dropped, so larger code points must be split beforehand.
void AppendEscape(std::string& out, uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[unit >> shift & 0xF];
}

void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* run = p;
        // Plain ASCII is copied in whole runs. The casts keep bytes from 0x80 up from comparing as
        // negative where char is signed.
        while (p < end && static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80 &&
               *p != '"' && *p != '\\')
            ++p;
        out.append(run, p);
        if (p == end) break;
        auto c = static_cast<unsigned char>(*p);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    AppendEscape(out, c);
                    break;
                }
                uint32_t codePoint = 0;
                size_t length = Utf8::Decode(p, end, codePoint);
                // Just one byte is consumed here, by the increment after the switch, so decoding
                // resumes at the next byte.
                if (length == 0) {
                    AppendEscape(out, 0xFFFD);
                    break;
                }
                if (codePoint >= 0x10000) {
                    codePoint -= 0x10000;
                    AppendEscape(out, 0xD800 + (codePoint >> 10));
                    AppendEscape(out, 0xDC00 + (codePoint & 0x3FF));
                } else {
                    AppendEscape(out, codePoint);
                }
                // The increment after the switch steps over the last byte of the sequence.
                p += length - 1;
        }
        ++p;
    }
    out += '"';
}

}  // namespace

void FastWriter::WriteValue(const Value& value, std::string& out) {
    switch (value.type_) {
        case nullValue: out += "null"; break;
        case intValue: out += std::to_string(value.scalar_.int_); break;
        case uintValue: out += std::to_string(value.scalar_.uint_); break;
        case realValue: out += FormatReal(value.scalar_.real_); break;
        case stringValue: AppendQuoted(out, value.string_); break;
        case booleanValue: out += value.scalar_.bool_ ? "true" : "false"; break;
        case arrayValue: {
            out += '[';
            bool first = true;
            for (const Value& element : *value.array_) {
                if (!first) out += ',';
                first = false;
                WriteValue(element, out);
            }
            out += ']';
            break;
        }
        case objectValue: {
            out += '{';
            bool first = true;
            for (const auto& member : *value.object_) {
                if (!first) out += ',';
                first = false;
                AppendQuoted(out, member.first);
                out += ':';
                WriteValue(member.second, out);
            }
            out += '}';
            break;
        }
    }
}

std::string FastWriter::write(const Value& root) {
    std::string out;
    WriteValue(root, out);
    out += '\n';
    return out;
}

}  // namespace Json
