#include <gtest/gtest.h>

#include "app/program/CommandLineFile.h"
#include "app/program/MainWnd.h"

namespace {

TEST(CommandLineFile, TakesOneAcceptedPath) {
    struct Case {
        const wchar_t* commandLine;
        const wchar_t* path;
    };
    const Case cases[] = {
        {nullptr, L""},
        {L"", L""},
        {L" \t ", L""},
        {L"C:\\shots\\a.png", L"C:\\shots\\a.png"},
        {L" \t\"C:\\my shots\\截图 1.qelix\"\t  ", L"C:\\my shots\\截图 1.qelix"},
        {L"D:\\A.PNG", L"D:\\A.PNG"},
        {L"x.Jpeg", L"x.Jpeg"},
        {L"x.jpg", L"x.jpg"},
        {L"x.bmp", L"x.bmp"},
        {L"C:\\shots\\a.WebP", L"C:\\shots\\a.WebP"},
        {L"a.gif", L""},
        {L"a.png.txt", L""},
        {L".png", L""},
        {L"\"\"", L""},
        // Two paths are one path; the editor then finds no such file.
        {L"a.png b.png", L"a.png b.png"},
        // A quote at one end only stays part of the path.
        {L"\"C:\\a.png", L"\"C:\\a.png"},
        {L"C:\\a.png\"", L""},
        // Only one pair of quotes goes, and nothing is trimmed after it.
        {L"\"\"C:\\a.png\"", L"\"C:\\a.png"},
        {L"\" a.png\"", L" a.png"},
        {L"\"a.png \"", L""},
        // Only space and tab are blanks.
        {L"\na.png", L"\na.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetCommandLineFilePath(c.commandLine), c.path) << (c.commandLine ? c.commandLine : L"(null)");
    }
}

COPYDATASTRUCT Record(ULONG_PTR id, const void* data, DWORD bytes) {
    COPYDATASTRUCT record{};
    record.dwData = id;
    record.cbData = bytes;
    record.lpData = const_cast<void*>(data);
    return record;
}

TEST(CommandLineFile, ReadsTheHandOffWithinItsBytes) {
    const wchar_t path[] = L"C:\\截图\\a.png";
    const wchar_t noZero[] = {L'a', L'.', L'p', L'n', L'g'};
    const wchar_t early[] = L"a.png\0b.png";
    struct Case {
        COPYDATASTRUCT record;
        const wchar_t* path;
    };
    const Case cases[] = {
        {Record(0x5845, path, sizeof path), path},
        {Record(0x5845, early, sizeof early), L"a.png"},
        {Record(0x5846, path, sizeof path), L""},
        {Record(0x5845, nullptr, 8), L""},
        {Record(0x5845, path, 0), L""},
        // No zero unit inside the data: nothing is read past it.
        {Record(0x5845, noZero, sizeof noZero), L""},
        {Record(0x5845, path, sizeof path - sizeof(wchar_t)), L""},
        // An odd last byte does not count.
        {Record(0x5845, path, sizeof path + 1), path},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadHandOffPath(&c.record), c.path) << c.record.cbData;
    EXPECT_EQ(ReadHandOffPath(nullptr), L"");
}

TEST(CommandLineFile, HandOffPathsAreBounded) {
    std::wstring longest(kMaxHandOffPathUnits, L'a');
    COPYDATASTRUCT record = Record(0x5845, longest.c_str(), static_cast<DWORD>((longest.size() + 1) * 2));
    EXPECT_EQ(ReadHandOffPath(&record), longest);
    std::wstring tooLong(kMaxHandOffPathUnits + 1, L'a');
    record = Record(0x5845, tooLong.c_str(), static_cast<DWORD>((tooLong.size() + 1) * 2));
    EXPECT_EQ(ReadHandOffPath(&record), L"");
}

TEST(TrayMenu, OpensAwayFromTheTaskbar) {
    const RECT desktop{0, 0, 1920, 1080};
    struct Case {
        RECT workArea;
        int flags;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1040}, 16},   // taskbar at the bottom: the menu's bottom at the cursor
        {{60, 0, 1920, 1080}, 2},   // at the left
        {{0, 40, 1920, 1080}, 4},   // at the top
        {{0, 0, 1860, 1080}, 8},    // at the right: the menu's right edge at the cursor
        {{0, 0, 1920, 1080}, 2},    // hidden
        {{60, 40, 1920, 1040}, 16}, // the bottom is tested first
    };
    for (const Case& c : cases) EXPECT_EQ(GetTrayMenuFlags(c.workArea, desktop), c.flags) << c.flags;
}

}  // namespace
