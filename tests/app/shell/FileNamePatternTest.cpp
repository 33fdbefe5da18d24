/*
 * Checks how a save-name pattern becomes a file name and which strings and numbers belong to each
 * output format. The pattern tests pass a fixed time, so the expected names are plain literals.
 * They cover token replacement first, then the 160-unit cut and the trimming and default name that
 * follow it.
 */
#include <gtest/gtest.h>

#include "app/shell/FileNamePattern.h"
#include "app/shell/OutputSettings.h"

namespace {

// Month to second hold five different values, 5 to 9, so a token that reads the wrong field shows
// up in the result.
SYSTEMTIME When() {
    SYSTEMTIME time{};
    time.wYear = 2024;
    time.wMonth = 5;
    time.wDay = 6;
    time.wHour = 7;
    time.wMinute = 8;
    time.wSecond = 9;
    return time;
}

// The longest token wins: $yyy is read as $yy and a plain y, giving 24y. A dollar that starts no
// token stays, so $$yyyy gives $2024. Characters a file name can't hold are dropped, and a pattern
// left empty gives the default name.
TEST(FileNamePattern, Expansion) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"", L"qelix_2024-05-06_07-08-09"},
        {L"shot:$HH", L"shot07"},
        {L"$yy/$MM/$dd", L"240506"},
        {L"$$yyyy", L"$2024"},
        {L"$MM-$mm", L"05-08"},
        {L"$YYYY $Yy", L"$YYYY $Yy"},
        {L"$", L"$"},
        {L"cost$5", L"cost$5"},
        {L"$yyy", L"24y"},
        {L"name. . ", L"name"},
        {L".hidden", L".hidden"},
        {L"  lead\ttab", L"leadtab"},
        {L"<>:\"/\\|?* ", L"qelix_2024-05-06_07-08-09"},
        {L" . ", L"qelix_2024-05-06_07-08-09"},
        {L"截图_$ss", L"截图_09"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandFileNamePattern(c.pattern, When()), c.expected) << c.pattern;
}

TEST(FileNamePattern, LongNamesAreCutAtAWholeCharacterAndTrimmed) {
    const SYSTEMTIME time = When();
    // 50 tokens of 4 digits: 200 units, cut to 160.
    std::wstring years, expected;
    for (int i = 0; i < 50; ++i) years += L"$yyyy";
    for (int i = 0; i < 40; ++i) expected += L"2024";
    EXPECT_EQ(ExpandFileNamePattern(years, time), expected);

    // A surrogate pair across the cut: the whole character goes.
    const std::wstring smile = L"\U0001F600";
    // The pair takes units 160 and 161, so a plain cut at 160 would leave half a character.
    const std::wstring pair = std::wstring(159, L'a') + smile + L"tail";
    EXPECT_EQ(ExpandFileNamePattern(pair, time), std::wstring(159, L'a'));
    // Here 158 + 2 units reach the bound exactly, so the pair stays.
    const std::wstring fits = std::wstring(158, L'a') + smile + L"tail";
    EXPECT_EQ(ExpandFileNamePattern(fits, time), std::wstring(158, L'a') + smile);

    // Blanks and dots that the cut brings to the end go too.
    const std::wstring dotted = std::wstring(150, L'b') + std::wstring(20, L'.') + L"end";
    EXPECT_EQ(ExpandFileNamePattern(dotted, time), std::wstring(150, L'b'));
    // Nothing left after trimming: the default name.
    const std::wstring dots = L"." + std::wstring(200, L' ') + L"x";
    // The cut drops the x, and the dot and 159 blanks that remain are trimmed away. The check for
    // an empty name must therefore come after the cut.
    EXPECT_EQ(ExpandFileNamePattern(dots, time), L"qelix_2024-05-06_07-08-09");
}

TEST(OutputFormats, TableColumns) {
    struct Case {
        int format;
        const wchar_t* extension;
        const char* narrow;
        const wchar_t* name;
        int saveFilter;
        int exportFilter;
        int quality;
    };
    // Formats 7 and -1 are outside the table and get the PNG values. JPEG and BMP swap places
    // between the two filter lists (3 and 2 against 2 and 3), so one index can't serve for both.
    const Case cases[] = {
        {0, L".png", ".png", L"PNG", 1, 1, 0},     {1, L".jpg", ".jpg", L"JPEG", 3, 2, 92},
        {2, L".bmp", ".bmp", L"BMP", 2, 3, 0},     {3, L".webp", ".webp", L"WebP", 4, 4, 0},
        {7, L".png", ".png", L"PNG", 1, 1, 0},     {-1, L".png", ".png", L"PNG", 1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetFormatExtension(c.format), c.extension) << c.format;
        EXPECT_STREQ(GetFormatExtensionNarrow(c.format), c.narrow) << c.format;
        EXPECT_STREQ(GetFormatDisplayName(c.format), c.name) << c.format;
        EXPECT_EQ(GetSaveFilterIndex(c.format), c.saveFilter) << c.format;
        EXPECT_EQ(GetExportFilterIndex(c.format), c.exportFilter) << c.format;
        EXPECT_EQ(GetFormatQuality(c.format), c.quality) << c.format;
    }
}

}  // namespace
