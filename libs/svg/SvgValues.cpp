/*
 * Turns attribute text into numbers, lengths, colours and matrices. The parse functions run an
 * SvgScanner over a view of the text, which must outlive it, and move it forward as pieces match;
 * ReadNumber does the numeric work for everything but hex digits and colour names. Results are
 * built in locals and assigned to the output only on success, so a caller's earlier value survives
 * a failed parse.
 */
#include "libs/svg/SvgValues.h"

#include <algorithm>
#include <cmath>

namespace QelixSvg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Changes ASCII letters only: the bytes of multi-byte UTF-8 characters pass unchanged and the
// locale plays no part.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct NamedColor {
    const char* name;
    uint32_t rgb;
};

const NamedColor kNamedColors[] = {
    {"black", 0x000000},  {"silver", 0xC0C0C0}, {"gray", 0x808080},   {"grey", 0x808080},
    {"white", 0xFFFFFF},  {"maroon", 0x800000}, {"red", 0xFF0000},    {"purple", 0x800080},
    {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF}, {"green", 0x008000}, {"lime", 0x00FF00},
    {"olive", 0x808000},  {"yellow", 0xFFFF00}, {"navy", 0x000080},   {"blue", 0x0000FF},
    {"teal", 0x008080},   {"aqua", 0x00FFFF},   {"cyan", 0x00FFFF},   {"orange", 0xFFA500},
    {"currentcolor", 0x000000},
};

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ParseHexColor(std::string_view hex, uint32_t& rgb) {
    // Six digits fill 24 bits, so with the length checked here the value below cannot overflow.
    if (hex.size() != 3 && hex.size() != 6) return false;
    uint32_t value = 0;
    for (char c : hex) {
        int digit = HexDigit(c);
        if (digit < 0) return false;
        value = value * 16 + static_cast<uint32_t>(digit);
        // The short form counts each digit twice: "f80" becomes ff8800.
        if (hex.size() == 3) value = value * 16 + static_cast<uint32_t>(digit);
    }
    rgb = value;
    return true;
}

// "rgb(" already read: three numbers, each optionally a percentage.
bool ParseRgbArguments(SvgScanner& scanner, uint32_t& rgb) {
    uint32_t value = 0;
    for (int i = 0; i < 3; ++i) {
        // No separator is allowed before the first number, so "rgb(,1,2,3)" fails in ReadNumber.
        // Between numbers the comma is optional.
        if (i > 0) scanner.SkipSeparator();
        else scanner.SkipSpaces();
        double channel = 0;
        if (!scanner.ReadNumber(channel)) return false;
        if (scanner.Peek() == '%') {
            scanner.Advance();
            // 50% gives 127.5, which is rounded to 128 below.
            channel = channel * 255.0 / 100.0;
        }
        // Must come before the cast: converting a negative or huge double to uint32_t is
        // undefined, and a value above 255 would spill into the neighbouring channel.
        channel = std::clamp(std::round(channel), 0.0, 255.0);
        value = (value << 8) | static_cast<uint32_t>(channel);
    }
    scanner.SkipSpaces();
    if (scanner.Peek() != ')') return false;
    scanner.Advance();
    scanner.SkipSpaces();
    if (!scanner.AtEnd()) return false;
    rgb = value;
    return true;
}

// Reads up to `max` comma/space separated numbers inside "( ... )".
int ReadArguments(SvgScanner& scanner, double* values, int max) {
    scanner.SkipSpaces();
    // -1 means failure and differs from 0, the count for "()", so callers can judge the number of
    // arguments themselves.
    if (scanner.Peek() != '(') return -1;
    scanner.Advance();
    int count = 0;
    scanner.SkipSpaces();
    while (scanner.Peek() != ')') {
        // The count is tested first, so nothing is written past `max` values. In an unclosed list
        // Peek() gives '\0' at the end, ReadNumber finds no digit, and the loop stops here.
        if (count == max || !scanner.ReadNumber(values[count])) return -1;
        ++count;
        scanner.SkipSeparator();
    }
    scanner.Advance();
    return count;
}

}  // namespace

void SvgScanner::SkipSpaces() {
    while (!AtEnd() && IsSpace(text_[pos_])) ++pos_;
}

void SvgScanner::SkipSeparator() {
    SkipSpaces();
    if (Peek() == ',') {
        ++pos_;
        SkipSpaces();
    }
}

// Collects all digits in one whole mantissa and tracks the decimal point in the exponent:
// "12.50e2" gives mantissa 1250 and exponent -2 + 2 = 0, so 1250. It works on a copy of the
// position and stores it only at the end, which leaves the scanner in place on failure.
bool SvgScanner::ReadNumber(double& value) {
    size_t p = pos_;
    // Reading past the end gives '\0', so the lookahead of up to two characters needs no bounds
    // checks.
    auto at = [&](size_t i) { return i < text_.size() ? text_[i] : '\0'; };
    bool negative = false;
    if (at(p) == '+' || at(p) == '-') negative = at(p++) == '-';
    // Up to 18 significant digits go into the mantissa; further integer
    // digits only raise the exponent.
    double mantissa = 0;
    int significant = 0, exponent = 0, digits = 0;
    for (; IsDigit(at(p)); ++p, ++digits) {
        if (significant < 18) {
            mantissa = mantissa * 10 + (at(p) - '0');
            if (mantissa > 0) ++significant;
        } else {
            ++exponent;
        }
    }
    if (at(p) == '.') {
        ++p;
        for (; IsDigit(at(p)); ++p, ++digits) {
            if (significant < 18) {
                mantissa = mantissa * 10 + (at(p) - '0');
                // Leading zeros are not significant: "0.005" uses one of the 18 digits and ends
                // with mantissa 5 and exponent -3. Fraction digits beyond the 18th are dropped and
                // leave the exponent alone.
                if (mantissa > 0) ++significant;
                --exponent;
            }
        }
    }
    if (digits == 0) return false;
    // An exponent counts only when digits follow ("3em" is 3 and a unit).
    if ((at(p) == 'e' || at(p) == 'E') &&
        (IsDigit(at(p + 1)) || ((at(p + 1) == '+' || at(p + 1) == '-') && IsDigit(at(p + 2))))) {
        ++p;
        bool negativeExponent = false;
        if (at(p) == '+' || at(p) == '-') negativeExponent = at(p++) == '-';
        int written = 0;
        // The cap keeps the int from overflowing however many digits follow; 100000 is already far
        // outside the range of a double.
        for (; IsDigit(at(p)); ++p) written = std::min(written * 10 + (at(p) - '0'), 100000);
        exponent += negativeExponent ? -written : written;
    }
    // Without the zero case "0e999" would be 0 times infinity, which is NaN. A result too small
    // for a double becomes 0 and is accepted, while one too large is refused below.
    double result = mantissa == 0 ? 0.0 : mantissa * std::pow(10.0, exponent);
    if (!std::isfinite(result)) return false;
    value = negative ? -result : result;
    pos_ = p;
    return true;
}

bool SvgScanner::ReadFlag(bool& flag) {
    // Takes exactly one character, so flags written together, as in "01", are read by two calls.
    if (Peek() != '0' && Peek() != '1') return false;
    flag = Peek() == '1';
    ++pos_;
    return true;
}

bool SvgScanner::ReadWord(std::string_view word) {
    // Matches a prefix and does not look for the end of the word. ParseTransform relies on
    // ReadArguments to demand the '(' next, so "scaled(2)" still fails.
    if (text_.size() - pos_ < word.size() || !EqualsIgnoringCase(text_.substr(pos_, word.size()), word))
        return false;
    pos_ += word.size();
    return true;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool ParseNumber(std::string_view text, double& value) {
    SvgScanner scanner(TrimSpaces(text));
    double parsed = 0;
    if (!scanner.ReadNumber(parsed) || !scanner.AtEnd()) return false;
    value = parsed;
    return true;
}

bool ParseLength(std::string_view text, double dpi, SvgLength& length) {
    SvgScanner scanner(TrimSpaces(text));
    double value = 0;
    if (!scanner.ReadNumber(value)) return false;
    struct Unit {
        const char* name;
        double pixels;
    };
    // Physical units go through inches: at 96 dpi "10mm" is 10 * 96 / 25.4, about 37.8 pixels. em
    // and ex are fixed sizes that ignore any font.
    const Unit units[] = {{"px", 1},          {"pt", dpi / 72},   {"pc", dpi / 6}, {"mm", dpi / 25.4},
                          {"cm", dpi / 2.54}, {"in", dpi},        {"em", 16},      {"ex", 8}};
    std::string_view unit = scanner.Rest();
    if (unit == "%") {
        // A percentage keeps its written number, 50 for "50%", since what it refers to is not
        // known here.
        length = {value, true};
        return true;
    }
    // 0 marks an unknown unit. Units must match exactly, so "10 mm" and "10PX" are refused.
    double factor = unit.empty() ? 1 : 0;
    for (const Unit& u : units)
        if (unit == u.name) factor = u.pixels;
    if (factor == 0 || !std::isfinite(value * factor)) return false;
    length = {value * factor, false};
    return true;
}

bool ParseColor(std::string_view text, uint32_t& rgb) {
    text = TrimSpaces(text);
    if (!text.empty() && text.front() == '#') return ParseHexColor(text.substr(1), rgb);
    SvgScanner scanner(text);
    if (scanner.ReadWord("rgb(")) return ParseRgbArguments(scanner, rgb);
    for (const NamedColor& named : kNamedColors)
        if (EqualsIgnoringCase(text, named.name)) {
            rgb = named.rgb;
            return true;
        }
    return false;
}

bool ParseTransform(std::string_view text, SvgMatrix& matrix) {
    SvgScanner scanner(text);
    // An empty or blank list succeeds and yields this default matrix.
    SvgMatrix result;
    scanner.SkipSpaces();
    while (!scanner.AtEnd()) {
        double v[6] = {};
        SvgMatrix step;
        int n = 0;
        if (scanner.ReadWord("matrix")) {
            if ((n = ReadArguments(scanner, v, 6)) != 6) return false;
            step = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (scanner.ReadWord("translate")) {
            if ((n = ReadArguments(scanner, v, 2)) < 1) return false;
            step = SvgMatrix::Translate(v[0], n == 2 ? v[1] : 0);
        } else if (scanner.ReadWord("scale")) {
            if ((n = ReadArguments(scanner, v, 2)) < 1) return false;
            // A single factor applies to both axes, whereas translate above takes a missing second
            // value as 0.
            step = SvgMatrix::Scale(v[0], n == 2 ? v[1] : v[0]);
        } else if (scanner.ReadWord("rotate")) {
            // The centre needs both coordinates, so two arguments are refused.
            if ((n = ReadArguments(scanner, v, 3)) != 1 && n != 3) return false;
            step = SvgMatrix::Rotate(v[0]);
            // Rotation about a point: "rotate(90 10 20)" becomes translate(10, 20) * rotate(90) *
            // translate(-10, -20).
            if (n == 3) step = SvgMatrix::Translate(v[1], v[2]) * step * SvgMatrix::Translate(-v[1], -v[2]);
        } else if (scanner.ReadWord("skewX")) {
            if (ReadArguments(scanner, v, 1) != 1) return false;
            step = SvgMatrix::SkewX(v[0]);
        } else if (scanner.ReadWord("skewY")) {
            if (ReadArguments(scanner, v, 1) != 1) return false;
            step = SvgMatrix::SkewY(v[0]);
        } else {
            return false;
        }
        // Steps multiply on the right in the order written; matrix products do not commute, so
        // swapping the operands would change the drawing.
        result = result * step;
        scanner.SkipSeparator();
    }
    matrix = result;
    return true;
}

}  // namespace QelixSvg
