/*
 * Checks the conversions between wide, UTF-8 and ANSI text, mostly by round trips, and the
 * splitting of a wide string at a delimiter.
 */
#include <gtest/gtest.h>

#include "app/shell/TextConversion.h"

namespace {

TEST(TextConversion, Utf8RoundTripAndAnsiFallback) {
    // Mixes characters of one, two, three and four UTF-8 bytes; the last kind is a surrogate pair
    // in UTF-16.
    const std::wstring text = L"截图 \u0416 \U0001F600 a";
    EXPECT_EQ(WideToUtf8(text), "\xE6\x88\xAA\xE5\x9B\xBE \xD0\x96 \xF0\x9F\x98\x80 a");
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(AnsiToWide(WideToAnsi(L"plain.png")), L"plain.png");
    // What the ANSI code page cannot hold becomes its default character.
    EXPECT_EQ(WideToAnsi(L"a\u622Ab").size(), 3u);
    EXPECT_NE(WideToAnsi(L"a\u622Ab")[1], 0);
    // The explicit length puts the null inside the string; the conversion stops there.
    EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(Utf8ToWide(""), L"");
    EXPECT_EQ(WideToUtf8(L""), "");
}

TEST(TextConversion, SplitWideString) {
    using Pieces = std::vector<std::wstring>;
    // Each delimiter found adds a piece, even an empty one: two in "a::b::" give three pieces.
    struct Case {
        const wchar_t* text;
        const wchar_t* delimiter;
        Pieces pieces;
    };
    const Case cases[] = {
        {L"one\ntwo\n", L"\n", {L"one", L"two", L""}},
        {L"alone", L"\n", {L"alone"}},
        {L"", L",", {L""}},
        {L"a,,b", L",", {L"a", L"", L"b"}},
        {L"a::b::", L"::", {L"a", L"b", L""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitWideString(c.text, c.delimiter), c.pieces) << c.text;
}

}  // namespace
