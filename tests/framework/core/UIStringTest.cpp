/*
 * Checks a string class that holds short texts inside the object and longer ones on the heap. Many
 * tests sit at the border between the two, where an operation must move the text from one buffer
 * to the other. Others pass a string its own text as source, which works only if the source is
 * read before its buffer changes. The rest fix the answers for null, empty and out-of-range
 * arguments. Expected values come from std::wstring or literals, so the class is never checked
 * against itself alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/core/UIString.h"

using Wui::CUIString;

namespace {

// The text is inline when its address lies within the object's own bytes. The addresses are
// compared as integers because ordering unrelated pointers has no specified result.
bool IsInline(const CUIString& s) {
    auto begin = reinterpret_cast<uintptr_t>(&s);
    auto text = reinterpret_cast<uintptr_t>(s.GetData());
    return text >= begin && text < begin + sizeof(CUIString);
}

std::wstring Units(size_t count, wchar_t unit = L'x') { return std::wstring(count, unit); }

// Repeats the alphabet, so Sequence(28) ends in "yzab". Unlike a run of one letter, it reveals
// text copied from a wrong offset.
std::wstring Sequence(size_t count) {
    std::wstring text;
    for (size_t i = 0; i < count; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
    return text;
}

TEST(UIString, NullTextReadsAsEmpty) {
    CUIString s(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(s.GetData(), L"");
    s.AppendText(nullptr).AppendChar(0);
    EXPECT_EQ(s.GetLength(), 0);
    s.Assign(L"abc");
    s.Assign(nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(UIString, SixtyTwoUnitsStayInlineAndLongerTextsMoveToTheHeap) {
    CUIString s(Units(62).c_str());
    EXPECT_TRUE(IsInline(s));
    s.Assign(Units(63).c_str());
    EXPECT_FALSE(IsInline(s));
    EXPECT_EQ(s.GetLength(), 63);
    // A shorter text returns to the inline buffer, so the append that follows starts inline and
    // crosses the border at 63 units.
    s.Assign(Units(62).c_str());
    EXPECT_TRUE(IsInline(s));

    s.AppendChar(L'y');
    EXPECT_FALSE(IsInline(s));
    EXPECT_EQ(std::wstring(s.GetData()), Units(62) + L"y");
}

TEST(UIString, CountIsCappedAtTheEndOfTheSource) {
    // The count is an upper limit: the copy ends at the terminator even though 10 units were asked
    // for.
    CUIString s(L"abc", 10);
    EXPECT_STREQ(s.GetData(), L"abc");
    EXPECT_STREQ(CUIString(L"abcdef", 2).GetData(), L"ab");
}

TEST(UIString, TrimRightKeepsTheHeapBlockAndLaterAppendsStillJoin) {
    // The 70 units need the heap. Trimming leaves 50, which would fit inline, yet the block must
    // stay the same.
    CUIString s((Sequence(50) + Units(20, L' ')).c_str());
    const wchar_t* block = s.GetData();
    s.TrimRight();
    EXPECT_EQ(s.GetData(), block);
    EXPECT_EQ(std::wstring(s.GetData()), Sequence(50));
    s.AppendText(L"12345");
    EXPECT_EQ(std::wstring(s.GetData()), Sequence(50) + L"12345");
}

// Appending or assigning a string's own text must read the source before its
// buffer is freed, reallocated or replaced by the inline one.
TEST(UIString, OwnTextAsSourceSurvivesEveryBufferChange) {
    struct Case {
        const char* what;
        std::wstring start;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(CUIString&);
        std::wstring expected;
    };
    const Case cases[] = {
        {"inline self-append to heap", Sequence(40), [](CUIString& s) { s.AppendString(s); },
         Sequence(40) + Sequence(40)},
        {"heap self-append grows the block", Sequence(100), [](CUIString& s) { s.AppendString(s); },
         Sequence(100) + Sequence(100)},
        {"heap self-append of a tail", Sequence(100), [](CUIString& s) { s.AppendText(s.GetData() + 90); },
         Sequence(100) + Sequence(100).substr(90)},
        {"trimmed heap text appended to itself moves inline", Sequence(30) + Units(40, L' '),
         [](CUIString& s) {
             // 70 units start on the heap and 30 remain after trimming. Appending them to
             // themselves gives 60, which fits inline, so the source sits in the very block that
             // is being given up.
             s.TrimRight();
             s.AppendText(s.GetData());
         },
         Sequence(30) + Sequence(30)},
        {"assign a heap tail that fits inline", Sequence(100), [](CUIString& s) { s.Assign(s.GetData() + 50); },
         Sequence(100).substr(50)},
        {"assign a heap tail that stays long", Sequence(200), [](CUIString& s) { s.Assign(s.GetData() + 10); },
         Sequence(200).substr(10)},
        {"trim left of a long text", Units(10, L' ') + Sequence(90), [](CUIString& s) { s.TrimLeft(); },
         Sequence(90)},
        {"trim left into the inline buffer", Units(30, L'\t') + Sequence(40), [](CUIString& s) { s.TrimLeft(); },
         Sequence(40)},
        {"replace by own text", Sequence(80), [](CUIString& s) { s.Replace(s.GetData(), s.GetData()); },
         Sequence(80)},
        {"copy assignment to itself", Sequence(80), [](CUIString& s) { s = s; }, Sequence(80)},
    };
    for (const auto& c : cases) {
        CUIString s(c.start.c_str());
        c.change(s);
        EXPECT_EQ(std::wstring(s.GetData()), c.expected) << c.what;
    }
}

TEST(UIString, Substrings) {
    const CUIString abc(L"abc");
    struct Case {
        CUIString result;
        const wchar_t* expected;
    };
    // A negative count means nothing for Left but "to the end" for Mid. Counts beyond the text are
    // cut to its length, and Mid starting exactly at the end gives an empty string.
    const Case cases[] = {
        {abc.Left(-1), L""},   {abc.Left(2), L"ab"},     {abc.Left(1000), L"abc"}, {abc.Mid(1, -1), L"bc"},
        {abc.Mid(1, 1), L"b"}, {abc.Mid(1, 100), L"bc"}, {abc.Mid(3), L""},        {abc.Right(5), L"abc"},
        {abc.Right(2), L"bc"}, {abc.Right(0), L""},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.result.GetData(), c.expected);
}

TEST(UIString, Searches) {
    const CUIString s(L"a/b/c");
    EXPECT_EQ(s.Find(L"/"), 1);
    // The result counts from the start of the string, not from the starting position.
    EXPECT_EQ(s.Find(L"/", 2), 3);
    // Empty text is found at the starting position, even at the end of the string. One step
    // further, at 6, the search fails.
    EXPECT_EQ(s.Find(L"", 5), 5);
    EXPECT_EQ(s.Find(L"x", 6), -1);
    // A negative start is refused rather than treated as 0, where 'a' does stand.
    EXPECT_EQ(s.Find(L"a", -1), -1);
    EXPECT_EQ(s.Find(L"q"), -1);
    EXPECT_EQ(s.FindChar(L'/'), 1);
    EXPECT_EQ(s.FindChar(L'/', 2), 3);
    EXPECT_EQ(s.FindChar(L'/', 5), -1);
    EXPECT_EQ(CUIString().FindChar(L'x', 0), -1);
    EXPECT_EQ(s.ReverseFind(L'/'), 3);
    EXPECT_EQ(s.ReverseFind(L'q'), -1);
}

TEST(UIString, Replace) {
    struct Case {
        const wchar_t* text;
        const wchar_t* from;
        const wchar_t* to;
        int count;
        const wchar_t* expected;
    };
    // Inserted text is not searched again: "aaa" with "a" replaced by "aa" ends after 3
    // replacements with 6 units. An empty search text replaces nothing.
    const Case cases[] = {
        {L"C:\\skin\\main.xml", L"\\", L"/", 2, L"C:/skin/main.xml"},
        {L"aaa", L"a", L"aa", 3, L"aaaaaa"},
        {L"abcabc", L"bc", L"", 2, L"aa"},
        {L"abc", L"", L"x", 0, L"abc"},
        {L"abc", L"x", L"y", 0, L"abc"},
    };
    for (const auto& c : cases) {
        CUIString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
        EXPECT_STREQ(s.GetData(), c.expected);
    }
}

TEST(UIString, Trim) {
    CUIString s(L" \t\r\n name \r\n");
    EXPECT_STREQ(s.Trim().GetData(), L"name");
    EXPECT_STREQ(CUIString(L"   ").TrimRight().GetData(), L"");
    EXPECT_STREQ(CUIString(L"   ").TrimLeft().GetData(), L"");
    EXPECT_STREQ(CUIString(L"a b").Trim().GetData(), L"a b");
}

TEST(UIString, Comparisons) {
    CUIString s(L"abc");
    EXPECT_TRUE(s.Equals(L"abc"));
    EXPECT_TRUE(s.NotEquals(L"abcd"));
    EXPECT_TRUE(s.NotEquals(L"ABC"));
    // Null compares like an empty text.
    EXPECT_TRUE(CUIString().Equals(nullptr));
    EXPECT_EQ(s.CompareNoCase(L"ABC"), 0);
    EXPECT_LT(s.CompareNoCase(L"abd"), 0);

    struct Case {
        const wchar_t* left;
        const wchar_t* right;
        bool less;
    };
    // A prefix sorts before the longer text. The 0xFFFF cases need unsigned units: as a signed
    // 16-bit number it would be -1 and sort before 'a'.
    const Case cases[] = {
        {L"ab", L"abc", true}, {L"abc", L"ab", false}, {L"abc", L"abc", false},
        {L"a", L"b", true},    {L"a", L"\xFFFF", true}, {L"\xFFFF", L"a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CUIString(c.left).LessThan(c.right), c.less) << c.left << " " << c.right;

    CUIString mixed(L"Window Button_1");
    mixed.MakeLower();
    EXPECT_STREQ(mixed.GetData(), L"window button_1");
}

TEST(UIString, ConcatLeavesTheStringAlone) {
    CUIString s(L"ab");
    CUIString joined = s.Concat(L"cd");
    EXPECT_STREQ(s.GetData(), L"ab");
    EXPECT_STREQ(joined.GetData(), L"abcd");
}

TEST(UIString, FormatKeepsEverythingAndFormatShortKeepsSixtyThreeUnits) {
    const std::wstring hundred = Sequence(100);
    CUIString s;
    EXPECT_EQ(s.Format(L"%ls", hundred.c_str()), 100);
    EXPECT_EQ(std::wstring(s.GetData()), hundred);

    // The return value -1 reports the cut, yet the first 63 units are kept.
    EXPECT_EQ(s.FormatShort(L"%ls", hundred.c_str()), -1);
    EXPECT_EQ(std::wstring(s.GetData()), hundred.substr(0, 63));

    EXPECT_EQ(s.FormatShort(L"%d-%ls", 42, L"x"), 4);
    EXPECT_STREQ(s.GetData(), L"42-x");
    EXPECT_TRUE(IsInline(s));

    // Exactly 63 units still fit, so the length is returned and not -1.
    EXPECT_EQ(s.FormatShort(L"%ls", Sequence(63).c_str()), 63);
    EXPECT_EQ(std::wstring(s.GetData()), Sequence(63));
}

TEST(UIString, FormatMayUseTheStringsOwnText) {
    CUIString s(L"%d units");
    // The format is the string's own text, so the result must be complete before that text is
    // overwritten. Format below has the same need for an argument.
    s.FormatShort(s.GetData(), 7);
    EXPECT_STREQ(s.GetData(), L"7 units");
    CUIString path(L"skin");
    path.Format(L"%ls/%ls", path.GetData(), L"main.xml");
    EXPECT_STREQ(path.GetData(), L"skin/main.xml");
}

}  // namespace
