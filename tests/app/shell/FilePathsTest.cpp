/*
 * Checks the path helpers: string tests on suffixes, separators, quoting and extensions, then
 * tests that ask the file system for free names and create folders. The string tests are tables of
 * literals. The others each work in a folder of their own, emptied first, and put files in it to
 * set up the state the helper must find.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/FilePaths.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/support/HostTools.h"

namespace {

// An empty folder of the test's output, named after the case.
std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = QelixTest::OutputPath(name);
    // Files left by an earlier run would count as taken names and change the numbers expected
    // below, so the folder is removed before it is made again.
    QelixTest::RunHost("rm -rf " + QelixTest::ShellQuote(QelixTest::UnixPath(folder)));
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// The content doesn't matter to these tests; the file just has to exist.
void Touch(const std::wstring& path) { ShellTest::WriteFileBytes(path, "x", 1); }

// A text shorter than the suffix doesn't match, and an empty suffix matches any text here, the
// empty one too. Full-width letters are not taken for their ASCII forms.
TEST(FilePaths, EndsWithComparesTheTailWithoutCase) {
    struct Case {
        const wchar_t* text;
        const wchar_t* suffix;
        bool ends;
    };
    const Case cases[] = {
        {L"截图.QELIX", L".qelix", true}, {L"a.qelix", L".QeLiX", true}, {L"qelix", L".qelix", false},
        {L".qelix", L".qelix", true},     {L"a.qelixx", L".qelix", false}, {L"", L"", true},
        {L"x", L"", true},                {L"图片.ＰＮＧ", L".png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(EndsWithNoCase(c.text, c.suffix), c.ends) << c.text << " " << c.suffix;
}

TEST(FilePaths, FoldersLoseTheSeparatorsAtTheirEnd) {
    struct Case {
        const wchar_t* folder;
        const wchar_t* trimmed;
    };
    const Case cases[] = {
        {L"C:\\shots\\", L"C:\\shots"}, {L"C:\\shots\\/\\", L"C:\\shots"}, {L"C:\\shots", L"C:\\shots"},
        {L"C:\\", L"C:\\"},             {L"C:\\\\", L"C:\\"},             {L"C:", L"C:"},
        {L"\\\\server\\share\\", L"\\\\server\\share"}, {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimFolderSeparators(c.folder), c.trimmed) << c.folder;
}

// The argument as a program's start-up code splits its command line: a
// backslash before the closing quote would make the quote part of the path.
TEST(FilePaths, AQuotedArgumentEndsWithItsPath) {
    struct Case {
        const wchar_t* path;
        const wchar_t* argument;
    };
    const Case cases[] = {
        {L"C:\\my shots", L"\"C:\\my shots\""},
        {L"C:\\my shots\\", L"\"C:\\my shots\\\\\""},
        {L"C:\\", L"\"C:\\\\\""},
    };
    for (const Case& c : cases) {
        const std::wstring argument = QuoteCommandLineArgument(c.path);
        EXPECT_EQ(argument, c.argument) << c.path;
        // The program name comes first because CommandLineToArgvW splits the first word by other
        // rules, without backslash escapes. The argument under test must be the second.
        const std::wstring commandLine = L"explorer.exe " + argument;
        int count = 0;
        LPWSTR* arguments = CommandLineToArgvW(commandLine.c_str(), &count);
        // A wrong quote could join or split arguments, so the count is checked before arguments[1]
        // is read.
        ASSERT_EQ(count, 2) << c.path;
        EXPECT_EQ(std::wstring(arguments[1]), c.path);
        // CommandLineToArgvW returns the array and its strings in one block, which the caller
        // frees with LocalFree.
        LocalFree(arguments);
    }
}

// The dot in a folder name such as 版本.1 doesn't count, after either kind of slash. Of several dots
// the last one counts, and the dot stays in the result, so name. gives a lone dot.
TEST(FilePaths, OnlyADotInTheFileNameStartsAnExtension) {
    struct Case {
        const wchar_t* path;
        const wchar_t* extension;
    };
    const Case cases[] = {
        {L"C:\\shots\\截图.PNG", L".png"},
        {L"C:\\版本.1\\截图", L""},
        {L"C:/版本.1/截图", L""},
        {L"D:\\a.b\\c.tar.GZ", L".gz"},
        {L"name", L""},
        {L"name.", L"."},
        {L"C:\\dir\\.hidden", L".hidden"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(LowerCaseExtension(c.path), c.extension) << c.path;
}

// The cases share one folder and run in order, so files made for one are still there for the next.
// A new case needs names that the earlier ones didn't take.
TEST(FilePaths, UniquePathNeverNamesATakenOne) {
    const std::wstring folder = FreshFolder(L"unique");
    // The dot in this folder's name must not be taken for the start of an extension, or the number
    // would land inside the folder name.
    CreateDirectoryW((folder + L"\\版本.1").c_str(), nullptr);
    CreateDirectoryW((folder + L"\\目录.png").c_str(), nullptr);
    struct Case {
        std::vector<const wchar_t*> taken;  // files made before the call
        const wchar_t* asked;
        const wchar_t* answer;  // empty: no free name
    };
    const Case cases[] = {
        {{}, L"截图_2024.png", L"截图_2024.png"},
        {{L"截图.png"}, L"截图.png", L"截图_2.png"},
        {{L"截图.png", L"截图_2.png", L"截图_3.png"}, L"截图.png", L"截图_4.png"},
        {{L"版本.1\\shot"}, L"版本.1\\shot", L"版本.1\\shot_2"},
        {{}, L"目录.png", L"目录_2.png"},  // a folder takes the name too
        {{L"a.b.webp"}, L"a.b.webp", L"a.b_2.webp"},
    };
    for (const Case& c : cases) {
        for (const wchar_t* name : c.taken) Touch(folder + L"\\" + name);
        const std::wstring expected = *c.answer ? folder + L"\\" + c.answer : std::wstring();
        EXPECT_EQ(MakeUniqueFilePath(folder + L"\\" + c.asked), expected) << c.asked;
    }
}

TEST(FilePaths, UniquePathFailsWhenEveryNumberIsTaken) {
    const std::wstring folder = FreshFolder(L"unique-full");
    Touch(folder + L"\\满.png");
    // Numbering starts at 2, so with the plain name this leaves 999 as the one free number. Once
    // that is taken too, the answer is an empty path and not the name of an existing file.
    for (int number = 2; number <= 998; ++number) Touch(folder + L"\\满_" + std::to_wstring(number) + L".png");
    EXPECT_EQ(MakeUniqueFilePath(folder + L"\\满.png"), folder + L"\\满_999.png");
    Touch(folder + L"\\满_999.png");
    EXPECT_EQ(MakeUniqueFilePath(folder + L"\\满.png"), L"");
}

// Windows allows no < or > in a file name, so looking it up can't show that the name is free. The
// answer is an empty path, not the name as asked.
TEST(FilePaths, UniquePathFailsWhenTheNameCannotBeTold) {
    const std::wstring folder = FreshFolder(L"unique-odd");
    EXPECT_EQ(MakeUniqueFilePath(folder + L"\\a<b>.png"), L"");
}

TEST(FilePaths, CreatesEveryMissingFolderOfAPath) {
    const std::wstring folder = FreshFolder(L"folders");
    // Three levels are missing at once, with both kinds of slash between them and a dot in one
    // name.
    const std::wstring nested = folder + L"\\输出\\2024.05/五月";
    EXPECT_TRUE(CreateDirectoryPath(nested));
    const DWORD attributes = GetFileAttributesW(nested.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so the folder test below would pass for a missing
    // path without this check.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(CreateDirectoryPath(nested + L"\\"));  // already there

    // A file stands where a folder is needed, first as the last part of the path and then as a
    // parent. Finding that the name exists is not enough for success.
    Touch(folder + L"\\file");
    EXPECT_FALSE(CreateDirectoryPath(folder + L"\\file"));
    EXPECT_FALSE(CreateDirectoryPath(folder + L"\\file\\below"));
    EXPECT_FALSE(CreateDirectoryPath(L""));
}

}  // namespace
