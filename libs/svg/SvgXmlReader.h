#pragma once
// A small pull reader for the XML an SVG file is written in: elements and
// their attributes, with comments, processing instructions, the document
// type, character data and text skipped. Malformed markup (a tag, comment or
// quoted value left open, a closing tag that does not match) is an error.
#include <string>
#include <string_view>
#include <vector>

namespace QelixSvg {

class SvgXmlReader {
public:
    enum class Event { StartElement, EndElement, EndOfDocument, Error };

    struct Attribute {
        std::string name;
        std::string value;  // entities already replaced
    };

    explicit SvgXmlReader(std::string_view text) : text_(text) {}

    // The next element event. After Error or EndOfDocument it keeps
    // returning the same. A self-closing element gives StartElement followed
    // by EndElement.
    Event Next();

    const std::string& Name() const { return name_; }
    const std::vector<Attribute>& Attributes() const { return attributes_; }
    // The value of an attribute of the current start element, or null.
    const std::string* Find(std::string_view name) const;

private:
    bool SkipPast(std::string_view terminator);
    bool SkipDoctype();
    Event ReadStartTag();
    Event ReadEndTag();
    bool ReadName(std::string& name);
    bool ReadAttributeValue(std::string& value);
    Event Fail();

    std::string_view text_;
    size_t pos_ = 0;
    std::string name_;
    std::vector<Attribute> attributes_;
    std::vector<std::string> open_;
    bool pendingEnd_ = false;
    bool seenRoot_ = false;
    bool failed_ = false;
};

// Replaces &lt; &gt; &amp; &quot; &apos; and numeric references; false on an
// unknown or unterminated reference.
bool DecodeEntities(std::string_view text, std::string& decoded);

}  // namespace QelixSvg
