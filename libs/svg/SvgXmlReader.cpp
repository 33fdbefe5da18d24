/*
 * Walks the markup from '<' to '<' and hands out one element event for each call of Next(),
 * without building a tree. All methods share the position pos_: Next() picks the kind of markup,
 * then the skip and read methods move past it. The stack open_ holds the names of unclosed
 * elements, which lets end tags be matched and an unfinished document be noticed. The first
 * failure goes through Fail() and is final, so the methods need not restore the position.
 */
#include "libs/svg/SvgXmlReader.h"

#include <cstdint>

namespace QelixSvg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Names are split by what ends them, not checked against the XML name rules. A colon is part of
// the name, so "xlink:href" is read as one name.
bool IsNameChar(char c) {
    return !IsSpace(c) && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'' && c != '\0';
}

// The lead byte tells the length and each later byte carries six bits: 0xE9 becomes 0xC3 0xA9. The
// caller has already ruled out surrogates and codes above 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool DecodeCharacterReference(std::string_view digits, std::string& out) {
    bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hex) digits.remove_prefix(1);
    // Eight digits fit in 32 bits even in hex, so the sum below cannot overflow before the range
    // check.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t code = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
    }
    // NUL, surrogates and values past the end of Unicode are not characters XML can hold.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    AppendUtf8(out, code);
    return true;
}

}  // namespace

// Clears the output first, so `text` must not be a view of `decoded`. On failure the output keeps
// what was decoded up to that point.
bool DecodeEntities(std::string_view text, std::string& decoded) {
    decoded.clear();
    // A reference is never shorter than the UTF-8 it stands for, so this room is enough.
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            decoded += text[i];
            continue;
        }
        size_t end = text.find(';', i);
        if (end == std::string_view::npos) return false;
        std::string_view entity = text.substr(i + 1, end - i - 1);
        if (entity == "lt") decoded += '<';
        else if (entity == "gt") decoded += '>';
        else if (entity == "amp") decoded += '&';
        else if (entity == "quot") decoded += '"';
        else if (entity == "apos") decoded += '\'';
        else if (!entity.empty() && entity[0] == '#') {
            if (!DecodeCharacterReference(entity.substr(1), decoded)) return false;
        } else {
            return false;
        }
        // Continues after the ';' without looking at the replacement again: "&amp;lt;" gives the
        // text "&lt;", not '<'.
        i = end;
    }
    return true;
}

// Names match exactly, including case and prefix, and the first of several equal names wins. The
// pointer goes stale once a later Next() clears the attributes.
const std::string* SvgXmlReader::Find(std::string_view name) const {
    for (const Attribute& attribute : attributes_)
        if (attribute.name == name) return &attribute.value;
    return nullptr;
}

SvgXmlReader::Event SvgXmlReader::Fail() {
    failed_ = true;
    return Event::Error;
}

bool SvgXmlReader::SkipPast(std::string_view terminator) {
    size_t found = text_.find(terminator, pos_);
    if (found == std::string_view::npos) return false;
    pos_ = found + terminator.size();
    return true;
}

// <!DOCTYPE ...> with an optional internal subset in brackets.
bool SvgXmlReader::SkipDoctype() {
    char quote = 0;
    int brackets = 0;
    for (; pos_ < text_.size(); ++pos_) {
        char c = text_[pos_];
        // Inside quotes, brackets and '>' are plain text; only the same quote character ends them.
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            ++pos_;
            return true;
        }
    }
    return false;
}

SvgXmlReader::Event SvgXmlReader::Next() {
    if (failed_) return Event::Error;
    // Second half of a self-closing element. Its name and attributes are still those of the start
    // event.
    if (pendingEnd_) {
        pendingEnd_ = false;
        return Event::EndElement;
    }
    while (true) {
        size_t open = text_.find('<', pos_);
        if (open == std::string_view::npos) {
            pos_ = text_.size();
            // Running out of markup is a proper end only when a root was seen and every element is
            // closed.
            if (!open_.empty() || !seenRoot_) return Fail();
            return Event::EndOfDocument;
        }
        pos_ = open + 1;
        std::string_view rest = text_.substr(pos_);
        bool ok = true;
        // Comments and CDATA also start with '!', so they must be tested before the general case
        // that goes to SkipDoctype. Taking substr of a short rest just gives fewer characters, so
        // no length checks are needed.
        if (rest.substr(0, 3) == "!--") ok = SkipPast("-->");
        else if (rest.substr(0, 8) == "![CDATA[") ok = SkipPast("]]>");
        else if (rest.substr(0, 1) == "?") ok = SkipPast("?>");
        else if (rest.substr(0, 1) == "!") ok = SkipDoctype();
        else if (rest.substr(0, 1) == "/") return ReadEndTag();
        else return ReadStartTag();
        if (!ok) return Fail();
    }
}

bool SvgXmlReader::ReadName(std::string& name) {
    size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    if (pos_ == start) return false;
    name.assign(text_.substr(start, pos_ - start));
    return true;
}

bool SvgXmlReader::ReadAttributeValue(std::string& value) {
    if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) return false;
    char quote = text_[pos_++];
    size_t end = text_.find(quote, pos_);
    if (end == std::string_view::npos) return false;
    std::string_view raw = text_.substr(pos_, end - pos_);
    // A raw '<' is refused, while "&lt;" passes because the test runs before decoding.
    if (raw.find('<') != std::string_view::npos || !DecodeEntities(raw, value)) return false;
    pos_ = end + 1;
    return true;
}

SvgXmlReader::Event SvgXmlReader::ReadStartTag() {
    // Only one root element.
    if (seenRoot_ && open_.empty()) return Fail();
    attributes_.clear();
    if (!ReadName(name_)) return Fail();
    while (true) {
        // Remembers where the last name or value ended, so that a missing space can be noticed
        // below: a="1"b="2" is an error.
        size_t before = pos_;
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        if (pos_ >= text_.size()) return Fail();
        char c = text_[pos_];
        if (c == '>' || c == '/') {
            if (c == '/' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '>')) return Fail();
            pos_ += c == '/' ? 2 : 1;
            seenRoot_ = true;
            // A self-closing element never enters open_; the flag makes the next call report its
            // end. As a root it leaves open_ empty with seenRoot_ set, so a second root is still
            // refused.
            if (c == '/') pendingEnd_ = true;
            else open_.push_back(name_);
            return Event::StartElement;
        }
        // Attributes are separated from the name and from each other.
        if (pos_ == before) return Fail();
        Attribute attribute;
        if (!ReadName(attribute.name)) return Fail();
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        if (pos_ >= text_.size() || text_[pos_] != '=') return Fail();
        ++pos_;
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        if (!ReadAttributeValue(attribute.value)) return Fail();
        attributes_.push_back(std::move(attribute));
    }
}

SvgXmlReader::Event SvgXmlReader::ReadEndTag() {
    ++pos_;  // the '/'
    // Read into a local, so name_ changes only once the tag has matched the innermost open
    // element.
    std::string name;
    if (!ReadName(name)) return Fail();
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] != '>') return Fail();
    ++pos_;
    if (open_.empty() || open_.back() != name) return Fail();
    open_.pop_back();
    name_ = std::move(name);
    // The end event of a separate closing tag carries no attributes.
    attributes_.clear();
    return Event::EndElement;
}

}  // namespace QelixSvg
