// The settings file: one value changed in its text the way the profile
// functions read it back, values written and read through those functions,
// and a write that does not fit on the disk.
#include <gtest/gtest.h>

#include <string>

#include "app/shell/IniFile.h"
#include "app/shell/IniText.h"
#include "tests/app/shell/ShellTestFiles.h"

namespace {

TEST(IniText, OneValueChangesAndEveryOtherLineStays) {
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;  // null: removed
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"a new file", L"", L"Palette", L"custom_color", L"FF112233", L"[Palette]\r\ncustom_color=FF112233\r\n"},
        {"a value replaced, names without case or blanks", L"[palette]\r\n  CUSTOM_COLOR = FF000000\r\nx=1\r\n",
         L"Palette", L"custom_color", L"FF112233", L"[palette]\r\ncustom_color=FF112233\r\nx=1\r\n"},
        {"a new key after the section's last line",
         L"[HotKeys]\r\nAction0=1\r\n\r\n[Mosaic]\r\nalgo=1\r\n", L"HotKeys", L"Action2", L"65",
         L"[HotKeys]\r\nAction0=1\r\nAction2=65\r\n\r\n[Mosaic]\r\nalgo=1\r\n"},
        {"the same key of another section stays", L"[Mosaic]\r\ntype=1\r\n", L"Watermark", L"type", L"2",
         L"[Mosaic]\r\ntype=1\r\n\r\n[Watermark]\r\ntype=2\r\n"},
        {"a key that only begins with the name is another", L"[a]\r\nkey2=1\r\n", L"a", L"key", L"v",
         L"[a]\r\nkey2=1\r\nkey=v\r\n"},
        {"a header with blanks", L"[ a ]\r\nk=1\r\n", L"a", L"k", L"2", L"[ a ]\r\nk=2\r\n"},
        {"comments and text before the first section stay", L"; kept\r\nloose\r\n[a]\r\n; about k\r\nk=1\r\n",
         L"a", L"k", L"2", L"; kept\r\nloose\r\n[a]\r\n; about k\r\nk=2\r\n"},
        {"line feeds alone", L"[a]\nk=1\nx=2", L"a", L"x", L"3", L"[a]\r\nk=1\r\nx=3\r\n"},
        {"a key removed", L"[a]\r\nk=1\r\nx=2\r\n", L"a", L"K", nullptr, L"[a]\r\nx=2\r\n"},
        {"a missing key removed", L"[a]\r\nx=2\r\n", L"a", L"k", nullptr, L"[a]\r\nx=2\r\n"},
        {"a key of a missing section removed", L"[a]\r\nk=2\r\n", L"b", L"k", nullptr, L"[a]\r\nk=2\r\n"},
        {"a value with an equals sign", L"[a]\r\nk=1\r\n", L"a", L"k", L"x=y", L"[a]\r\nk=x=y\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetIniValue(c.text, c.section, c.key, c.value), c.expected) << c.name;
    }
}

TEST(IniText, ValuesReadAsTheProfileFunctionsReadThem) {
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;  // null: missing
    };
    const Case cases[] = {
        {"names without case or blanks", L"[ Output ]\r\n  Saveas_Name =  shot  \r\n", L"output", L"SAVEAS_NAME",
         L"shot"},
        {"one pair of quotes goes", L"[a]\r\nk=\"  x \"\r\n", L"a", L"k", L"  x "},
        {"single quotes too", L"[a]\r\nq='y'\r\n", L"a", L"q", L"y"},
        {"a quote at one end stays", L"[a]\r\nk=\"x\r\n", L"a", L"k", L"\"x"},
        {"an equals sign in the value", L"[a]\r\nk=x=y\r\n", L"a", L"k", L"x=y"},
        {"a key without a value", L"[a]\r\nk\r\n", L"a", L"k", L""},
        {"the first of two sections counts", L"[a]\r\nx=1\r\n[A]\r\nk=2\r\n", L"a", L"k", nullptr},
        {"the key of another section", L"[a]\r\nk=1\r\n[b]\r\nx=2\r\n", L"b", L"k", nullptr},
        {"a missing section", L"k=1\r\n", L"a", L"k", nullptr},
        {"line feeds alone", L"[a]\nk=1\nx=2", L"a", L"x", L"2"},
    };
    for (const Case& c : cases) {
        std::wstring value = L"unchanged";
        EXPECT_EQ(GetIniValue(c.text, c.section, c.key, &value), c.value != nullptr) << c.name;
        if (c.value != nullptr) {
            EXPECT_EQ(value, c.value) << c.name;
        }
    }
}

// A file edited by hand comes in the encoding of the editor it was saved
// with: its text is read as written, and a write keeps every line of it,
// in the same encoding where that is UTF-8 or UTF-16.
TEST(IniFile, ReadsAndKeepsTheTextInEachEncoding) {
    const std::wstring chinese = L"我的设置 \u00E9";
    const std::string utf8Comment = "; \xE6\x88\x91\xE7\x9A\x84\xE8\xAE\xBE\xE7\xBD\xAE\r\n";
    const std::string utf8 = utf8Comment + "[Output]\r\n"
                             "quicksave_name=\xE6\x88\x91\xE7\x9A\x84\xE8\xAE\xBE\xE7\xBD\xAE \xC3\xA9\r\n";
    const auto utf16 = [](const std::wstring& text) {
        std::string bytes = "\xFF\xFE";
        for (wchar_t unit : text) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring value;
        std::string writtenStart;  // the written file's first bytes: its mark and first line
    };
    const Case cases[] = {
        {"UTF-8 without a mark", utf8, chinese, utf8Comment},
        {"UTF-8 after its mark", "\xEF\xBB\xBF" + utf8, chinese, "\xEF\xBB\xBF" + utf8Comment},
        {"UTF-16 after its mark", utf16(L"; 我的设置\r\n[Output]\r\nquicksave_name=我的设置 \u00E9\r\n"), chinese,
         utf16(L"; 我的设置\r\n")},
        // Not valid UTF-8: the ANSI code page (1252 in the test prefix); it
        // is written in UTF-16, which holds whatever a value brings.
        {"ANSI", "; caf\xE9\r\n[Output]\r\nquicksave_name=caf\xE9\r\n", L"caf\u00E9", utf16(L"; caf\u00E9\r\n")},
    };
    for (const Case& c : cases) {
        const std::wstring path = ShellTest::FreshPath(L"encoding.ini");
        ShellTest::WriteFileBytes(path, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(ReadIniString(path, L"Output", L"quicksave_name", 100), c.value) << c.name;
        ASSERT_TRUE(WriteIniString(path, L"AutoSave", L"auto", L"0")) << c.name;
        ASSERT_TRUE(WriteIniString(path, L"Watermark", L"text", L"水印")) << c.name;
        EXPECT_EQ(ReadIniString(path, L"Output", L"quicksave_name", 100), c.value) << c.name;
        EXPECT_EQ(ReadIniString(path, L"Watermark", L"text", 100), L"水印") << c.name;
        const std::string written = ShellTest::ReadFileBytes(path);
        EXPECT_EQ(written.substr(0, c.writtenStart.size()), c.writtenStart) << c.name;
    }
}

// What the program writes is what the system's profile functions read.
TEST(IniFile, WrittenValuesReadBackThroughTheProfileFunctions) {
    const std::wstring path = ShellTest::FreshPath(L"round trip.ini");
    const std::wstring text = L"水印 \u0416\u03A9 text";
    ASSERT_TRUE(WriteIniString(path, L"Watermark", L"text", text.c_str()));
    ASSERT_TRUE(WriteIniString(path, L"HotKeys", L"Action2", L"1089"));
    ASSERT_TRUE(WriteIniString(path, L"watermark", L"OPACITY", L"80"));
    ASSERT_TRUE(WriteIniString(path, L"HotKeys", L"Action3", L"7"));
    ASSERT_TRUE(WriteIniString(path, L"HotKeys", L"Action3", nullptr));
    EXPECT_EQ(ReadIniString(path, L"Watermark", L"text", 100), text);
    EXPECT_EQ(ReadIniInt(path, L"Watermark", L"opacity", -1), 80);
    EXPECT_EQ(ReadIniInt(path, L"HotKeys", L"Action2", -1), 1089);
    EXPECT_EQ(ReadIniInt(path, L"HotKeys", L"Action3", -1), -1);
    // A file the profile functions wrote in the ANSI code page keeps its values.
    const std::wstring ansi = ShellTest::FreshPath(L"ansi.ini");
    ShellTest::WriteFileBytes(ansi, "[Palette]\r\ncustom_color=FF102030\r\n", 34);
    ASSERT_TRUE(WriteIniString(ansi, L"Mosaic", L"algo", L"2"));
    EXPECT_EQ(ReadIniString(ansi, L"Palette", L"custom_color", 31), L"FF102030");
    EXPECT_EQ(ReadIniInt(ansi, L"Mosaic", L"algo", -1), 2);
}

// A file the program reads takes a value back, whatever its encoding,
// even past half the size the program reads.
TEST(IniFile, AFileReadWithinTheSizeBoundCanBeWrittenBack) {
    const std::string filler = "; " + std::string((1 << 20) * 3 / 5, 'a') + "\r\n";
    const std::string values = "[Output]\r\nquicksave_name=caf\xE9\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8", filler + "[Output]\r\nquicksave_name=caf\xC3\xA9\r\n"},
        {"ANSI (1252 in the test prefix)", filler + values},
    };
    for (const Case& c : cases) {
        const std::wstring path = ShellTest::FreshPath(L"large.ini");
        ShellTest::WriteFileBytes(path, c.bytes.data(), c.bytes.size());
        ASSERT_EQ(ReadIniString(path, L"Output", L"quicksave_name", 100), L"caf\u00E9") << c.name;
        EXPECT_TRUE(WriteIniString(path, L"Mosaic", L"algo", L"2")) << c.name;
        EXPECT_EQ(ReadIniInt(path, L"Mosaic", L"algo", -1), 2) << c.name;
        EXPECT_EQ(ReadIniString(path, L"Output", L"quicksave_name", 100), L"caf\u00E9") << c.name;
    }
}

// A value that does not fit on the disk: the settings file stays byte for
// byte, its values read as before, and no other file is left.
TEST(IniFile, AWriteThatDoesNotFitKeepsTheOldFile) {
    ShellTest::SmallDisk disk(64);
    if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill";
    const std::wstring path = disk.Path(L"qelix.ini");
    const std::wstring text(1000, L'w');
    ASSERT_TRUE(WriteIniString(path, L"Watermark", L"text", text.c_str()));
    ASSERT_TRUE(WriteIniString(path, L"Palette", L"custom_color", L"FF112233"));
    const std::string old = ShellTest::ReadFileBytes(path);
    // 80 KB of UTF-16: more than the whole disk.
    EXPECT_FALSE(WriteIniString(path, L"Watermark", L"text", std::wstring(40000, L'x').c_str()));
    EXPECT_TRUE(ShellTest::ReadFileBytes(path) == old) << "the settings file changed";
    EXPECT_TRUE(ReadIniString(path, L"Watermark", L"text", 2000) == text) << "the value changed";
    EXPECT_EQ(ReadIniString(path, L"Palette", L"custom_color", 31), L"FF112233");
    EXPECT_EQ(ShellTest::Listing(disk.Path(L"")), "qelix.ini\n");
}

}  // namespace
