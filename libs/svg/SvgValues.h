#pragma once
// Parsers for the small value grammars of SVG attributes: numbers, lengths,
// colours and transform lists. Every parser rejects what it cannot read
// whole, and never yields an infinite or NaN number.
#include <cstdint>
#include <string_view>

#include "libs/svg/SvgImage.h"

namespace QelixSvg {

// Reads numbers, flags and separators from the front of a text.
class SvgScanner {
public:
    explicit SvgScanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void Advance() { ++pos_; }
    std::string_view Rest() const { return text_.substr(pos_); }

    void SkipSpaces();
    // Spaces, at most one comma, spaces.
    void SkipSeparator();
    // An SVG number ("-1.5e3", ".5", "+2."); false (position unchanged) when
    // there is none or it overflows.
    bool ReadNumber(double& value);
    // An arc flag: a single '0' or '1'.
    bool ReadFlag(bool& flag);
    // A keyword, letter case ignored.
    bool ReadWord(std::string_view word);

private:
    std::string_view text_;
    size_t pos_ = 0;
};

std::string_view TrimSpaces(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// A whole text as one number.
bool ParseNumber(std::string_view text, double& value);

// A length with an optional unit (px, pt, pc, mm, cm, in, em, ex, %); the
// result is in pixels at the given dpi, or a percentage.
bool ParseLength(std::string_view text, double dpi, SvgLength& length);

// #rgb, #rrggbb, rgb(r, g, b) with numbers or percentages, basic colour
// names, and currentColor (black). The result is 0xRRGGBB.
bool ParseColor(std::string_view text, uint32_t& rgb);

// A transform list: matrix, translate, scale, rotate, skewX, skewY.
bool ParseTransform(std::string_view text, SvgMatrix& matrix);

}  // namespace QelixSvg
