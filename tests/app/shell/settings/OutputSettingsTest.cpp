/*
 * Checks how the output settings are read, saved and applied, first through the ini file, then
 * through the clipboard. The record tests put values into the file directly or through Save, then
 * compare what Load gives back. The colour test follows one value that is kept in memory after its
 * first read, so its steps depend on their order. The clipboard test copies one bitmap again and
 * again while the settings and the temporary folder change beneath it. The fixture clears the
 * stored settings before each test, but neither the clipboard nor values the program holds in
 * memory.
 */
#include <gtest/gtest.h>

#include "app/shell/ClipboardOutput.h"
#include "app/shell/FileNamePattern.h"
#include "app/shell/OutputSettings.h"
#include "app/shell/ToolColors.h"
#include "tests/app/shell/BitmapTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/support/TestWindow.h"

namespace {

using OutputSettingsTest = SettingsTest::CleanSettings;

// Compares field by field, so a field added to OutputSettings has to be added here too. Otherwise
// the round trip below would pass even if that field were never saved.
bool SameRecord(const OutputSettings& a, const OutputSettings& b) {
    return a.clip_format == b.clip_format && a.clip_as_file == b.clip_as_file && a.saveas_name == b.saveas_name &&
           a.saveas_format == b.saveas_format && a.autosave_enabled == b.autosave_enabled &&
           a.autosave_path == b.autosave_path && a.autosave_name == b.autosave_name &&
           a.autosave_format == b.autosave_format && a.quicksave_path == b.quicksave_path &&
           a.quicksave_name == b.quicksave_name && a.quicksave_format == b.quicksave_format;
}

TEST_F(OutputSettingsTest, MissingFileGivesTheEmptyRecord) {
    OutputSettings record;
    // Stale values show that Load resets the fields when there is no file, rather than leaving
    // them alone. The load must not create the file either.
    record.clip_format = 3;
    record.saveas_name = L"stale";
    record.Load();
    EXPECT_TRUE(SameRecord(record, OutputSettings()));
    EXPECT_FALSE(IniExists());
    EXPECT_EQ(record.GetAutoSaveFolder(), GetDefaultAutoSaveFolder());
    EXPECT_EQ(record.GetQuickSaveFolder(), GetDefaultQuickSaveFolder());
    EXPECT_FALSE(GetDefaultAutoSaveFolder().empty());
    EXPECT_FALSE(GetDefaultQuickSaveFolder().empty());
    EXPECT_NE(GetDefaultAutoSaveFolder(), GetDefaultQuickSaveFolder());
}

TEST_F(OutputSettingsTest, SaveCreatesTheFileAndLoadReadsEveryFieldBack) {
    OutputSettings record;
    record.clip_format = 3;
    record.clip_as_file = true;
    record.saveas_name = L"截图_$yyyy";
    record.saveas_format = 1;
    record.autosave_enabled = true;
    // Chinese and Cyrillic letters together would be lost on a western ANSI code page, so this
    // path comes back whole only if the file is kept as UTF-16.
    record.autosave_path = L"C:\\自动\\\u0416";
    record.autosave_name = L"auto $HH";
    record.autosave_format = 2;
    record.quicksave_path = L"D:\\quick";
    record.quicksave_name = L"q";
    record.quicksave_format = 3;
    record.Save();
    ASSERT_TRUE(IniExists());
    EXPECT_EQ(ShellTest::ReadFileBytes(GetIniFilePath()).substr(0, 2), "\xFF\xFE");  // UTF-16
    EXPECT_EQ(ReadIni(L"Output", L"clip_as_file"), L"1");
    OutputSettings loaded;
    loaded.Load();
    EXPECT_TRUE(SameRecord(loaded, record));
    EXPECT_EQ(loaded.GetAutoSaveFolder(), L"C:\\自动\\\u0416");
    EXPECT_EQ(loaded.GetQuickSaveFolder(), L"D:\\quick");
}

TEST_F(OutputSettingsTest, FormatsOutsideTheTableAreTakenAsPng) {
    WriteIni(L"Output", L"clip_format", L"7");
    WriteIni(L"Output", L"saveas_format", L"-1");
    WriteIni(L"Output", L"autosave_format", L"junk");
    OutputSettings record;
    record.Load();
    EXPECT_EQ(record.clip_format, 0);
    EXPECT_EQ(record.saveas_format, 0);
    EXPECT_EQ(record.autosave_format, 0);
    // The same limit holds on the way out: 9 is in no table, so Save writes 0 instead of passing
    // the bad number on to the next Load.
    record.quicksave_format = 9;
    record.Save();
    EXPECT_EQ(ReadIni(L"Output", L"quicksave_format"), L"0");
}

// The first read lasts for the life of the process, and the fixture cannot undo it. A test that
// read the colour earlier in the same process would make the first expectation fail.
TEST_F(OutputSettingsTest, CustomColorIsReadOnceAndSavedWithAlpha) {
    // Pure red written without its alpha digits.
    WriteIni(L"Palette", L"custom_color", L"FF0000");
    EXPECT_EQ(LoadCustomColor(), 0xFFFF0000u);
    WriteIni(L"Palette", L"custom_color", L"FF00FF00");
    EXPECT_EQ(LoadCustomColor(), 0xFFFF0000u);  // kept from the first read
    EXPECT_EQ(GetToolColor(7), 0xFFFF0000u);

    // Saving replaces the kept colour as well as the stored one. A colour with zero alpha becomes
    // opaque, 0x123456 giving FF123456, while an alpha of 80 is stored as given.
    SaveCustomColor(0x123456);
    EXPECT_EQ(LoadCustomColor(), 0xFF123456u);
    EXPECT_EQ(GetToolColor(7), 0xFF123456u);
    EXPECT_EQ(ReadIni(L"Palette", L"custom_color"), L"FF123456");
    SaveCustomColor(0x80FFFFFF);
    EXPECT_EQ(ReadIni(L"Palette", L"custom_color"), L"80FFFFFF");
}

using ShellTest::TemporaryFolder;

// Gives the first path of the clipboard's file list, an empty string when there is no list, and
// "<closed>" when the clipboard cannot be opened.
std::wstring ClipboardFile() {
    if (!OpenClipboard(nullptr)) return L"<closed>";
    std::wstring path;
    if (HGLOBAL block = GetClipboardData(CF_HDROP)) {
        const auto* files = static_cast<const DROPFILES*>(GlobalLock(block));
        // pFiles counts bytes from the start of the structure, hence the step through a char
        // pointer. The text is copied here, before the block is unlocked.
        path = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(files) + files->pFiles);
        GlobalUnlock(block);
    }
    CloseClipboard();
    return path;
}

// No step reloads the settings: each copy takes up what the ini file says at that moment.
TEST_F(OutputSettingsTest, ImageGoesToTheClipboardAsTheSettingsSay) {
    QelixTest::TestWindow window(60, 40);
    auto bitmap = ShellTest::MakeBitmap(40, 30, ShellTest::TestColor);
    EXPECT_FALSE(CopyImageToClipboard(nullptr, window.Handle()));

    // The image alone by default.
    ASSERT_TRUE(CopyImageToClipboard(bitmap.Get(), window.Handle()));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));

    // With the file, in a temporary folder outside the ANSI code page; an
    // unknown format is PNG; old files there go.
    TemporaryFolder temporary(QelixTest::OutputPath(L"临时_\u0416"));
    const std::wstring folder = GetClipFileFolder();
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring old = folder + L"\\old.png";
    ShellTest::WriteFileBytes(old, "x", 1);
    HANDLE file = CreateFileW(old.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const FILETIME longAgo{0, 0x01D00000};
    // Only the last write time is changed, to one years in the past, so that the next copy finds a
    // file old enough to delete.
    SetFileTime(file, nullptr, nullptr, &longAgo);
    CloseHandle(file);
    WriteIni(L"Output", L"clip_as_file", L"1");
    WriteIni(L"Output", L"clip_format", L"7");
    SYSTEMTIME before;
    GetLocalTime(&before);
    ASSERT_TRUE(CopyImageToClipboard(bitmap.Get(), window.Handle()));
    EXPECT_FALSE(ShellTest::FileExists(old));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    const std::wstring path = ClipboardFile();
    EXPECT_EQ(path.rfind(folder + L"\\qelix_", 0), 0u) << path.c_str();
    EXPECT_EQ(path.substr(path.size() - 4), L".png");
    // Ten characters after the separator are "qelix_" and a four-digit year, as in "qelix_2024".
    EXPECT_EQ(path.substr(folder.size() + 1, 10), ExpandFileNamePattern(L"qelix_$yyyy", before));
    // PNG loses nothing, so the file can be held against the bitmap's own pixels. The JPEG below
    // is checked by its extension only.
    const auto check = ShellTest::CheckImage("format", path, ShellTest::RgbaBytes(ShellTest::ReadPixels(bitmap.Get())),
                                             40, 30, "PNG");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    WriteIni(L"Output", L"clip_format", L"1");
    ASSERT_TRUE(CopyImageToClipboard(bitmap.Get(), window.Handle()));
    EXPECT_EQ(ClipboardFile().substr(ClipboardFile().size() - 4), L".jpg");

    // A clipboard folder that cannot be made: the image alone.
    TemporaryFolder blocked(QelixTest::OutputPath(L"blocked-temp"));
    // A plain file under the folder's name keeps the directory from being made. The previous copy
    // left a file list on the clipboard, so the last expectation also shows that the old contents
    // were cleared.
    DeleteFileW(GetClipFileFolder().c_str());
    ShellTest::WriteFileBytes(GetClipFileFolder(), "not a folder", 12);
    ASSERT_TRUE(CopyImageToClipboard(bitmap.Get(), window.Handle()));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
}

}  // namespace
