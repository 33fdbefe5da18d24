// The output page: the [Output] record shown and stored control by control,
// the live file-name previews, the two folders (chosen and opened), the
// variable help panel and the reset of the page.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <memory>

#include "app/shell/AppPaths.h"
#include "app/shell/FileNamePattern.h"
#include "app/shell/OutputSettings.h"
#include "framework/controls/UICombo.h"
#include "tests/editor/setup/SetupWindowKit.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using SetupTest::SetupWindow;
using SetupTest::SetupWindowTest;

// The four format lists share one order of formats with PNG at index 0, so tests can loop over
// them for the defaults.
const wchar_t* const kCombos[4] = {L"output_clip_format", L"output_saveas_format", L"output_autosave_format",
                                   L"output_quicksave_format"};

// Whether the preview reads head + the pattern expanded at a time of the
// last few seconds + tail: the page expanded it a moment before the test.
testing::AssertionResult IsPreviewOf(const std::wstring& preview, const std::wstring& head,
                                     const std::wstring& pattern, const std::wstring& tail) {
    // The time is turned into a FILETIME count because whole seconds can be taken from that
    // without minding minute, day or month ends. Local time goes in and the same conversion is
    // undone later, so no time zone shift creeps in.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    ULARGE_INTEGER ticks{};
    FILETIME time{};
    SystemTimeToFileTime(&now, &time);
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    // Tries now and one, two and three seconds earlier. FILETIME counts 100-nanosecond steps, so a
    // second is 10000000 of them: at 12:00:01 the last try is 11:59:58.
    for (int secondsAgo = 0; secondsAgo <= 3; ++secondsAgo) {
        ULARGE_INTEGER then = ticks;
        then.QuadPart -= secondsAgo * 10000000ull;
        time.dwLowDateTime = then.LowPart;
        time.dwHighDateTime = then.HighPart;
        SYSTEMTIME moment{};
        FileTimeToSystemTime(&time, &moment);
        // Only the pattern is expanded; head and tail must match as they stand. Text in front of
        // the variables may therefore be moved into head, as with "abc_" and "$yyyy".
        if (preview == head + ExpandFileNamePattern(pattern, moment) + tail) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << testing::PrintToString(preview) << " is no preview of "
                                       << testing::PrintToString(head + pattern + tail);
}

// GetTempPathW gives a path ending in a backslash, so the name is simply appended, and the result
// has none at its end. A folder left from an earlier run is used again, since the result of
// CreateDirectoryW is not checked.
std::wstring TempFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

class SetupOutputTest : public SetupWindowTest {
protected:
    // Called by each test and not from SetUp, so that a test can first write the record the window
    // is to show.
    void Open() {
        setup_ = std::make_unique<SetupWindow>();
        ASSERT_TRUE(setup_->IsOpen());
        setup_->ShowPage(SetupWnd::kOutputPage);
    }
    void TearDown() override {
        // The window is closed before the base fixture clears up the settings it works on.
        setup_.reset();
        SetupWindowTest::TearDown();
    }
    Wui::CComboUI* Combo(const wchar_t* name) const {
        // The cast relies on the named control being a combo box in the layout; all names passed
        // here are format lists.
        return static_cast<Wui::CComboUI*>(setup_->Control(name)->GetInterfaceByName(L"Combo"));
    }
    // Loads a new record on each call, so a check sees what reached the store and not what the
    // window holds in memory.
    static OutputSettings Stored() {
        OutputSettings record;
        record.Load();
        return record;
    }

    std::unique_ptr<SetupWindow> setup_;
};

TEST_F(SetupOutputTest, ACleanStoreShowsTheDefaultsAndOpeningStoresNothing) {
    Open();
    for (const wchar_t* combo : kCombos) {
        EXPECT_EQ(Combo(combo)->GetSelectedIndex(), 0) << combo;
        EXPECT_EQ(Combo(combo)->GetCount(), 4) << combo;
        EXPECT_EQ(setup_->Text(combo), L"PNG") << combo;
    }
    EXPECT_FALSE(setup_->IsSelected(L"output_clip_as_file"));
    EXPECT_FALSE(setup_->IsSelected(L"output_autosave_enabled"));
    EXPECT_FALSE(setup_->IsSelected(L"save_to_clipboard_option"));
    for (const wchar_t* name : {L"output_saveas_name", L"output_autosave_name", L"output_quicksave_name"}) {
        EXPECT_EQ(setup_->Text(name), GetDefaultFileNamePattern()) << name;
    }
    EXPECT_EQ(setup_->Text(L"output_autosave_path"), GetDefaultAutoSaveFolder());
    EXPECT_EQ(setup_->Text(L"output_quicksave_path"), GetDefaultQuickSaveFolder());
    EXPECT_TRUE(IsPreviewOf(setup_->Text(L"output_saveas_preview"), L"预览：", GetDefaultFileNamePattern(), L".png"));
    // A preview of a folder target shows the full path, so the head carries the folder and a
    // separator. The save-as preview has no folder, as its place is chosen later.
    EXPECT_TRUE(IsPreviewOf(setup_->Text(L"output_quicksave_preview"), L"预览：" + GetDefaultQuickSaveFolder() + L"\\",
                            GetDefaultFileNamePattern(), L".png"));
    EXPECT_EQ(ReadIni(L"Output", L"saveas_name"), L"<none>");
    EXPECT_TRUE(setup_->SaveScreenshot(L"setup_output_defaults.png"));
}

// The names in a format list stand as far from its left edge as the
// chosen one stands in the closed list.
TEST_F(SetupOutputTest, FormatListItemsKeepTheListsPadding) {
    Open();
    Wui::CComboUI* combo = Combo(L"output_saveas_format");
    setup_->Click(L"output_saveas_format");
    // The list is a window of its own that exists only while it is open, hence the click first and
    // the null check.
    Wui::CComboWnd* drop = combo->GetDropWindow();
    ASSERT_NE(drop, nullptr);
    const QelixTest::Picture list = QelixTest::PaintedPicture(drop->GetManager(), drop->GetHWND());
    QelixTest::SavePicture(list, L"setup_output_format_list.png");
    // A pixel counts as text when its two upper colour bytes are both below 0x90; the lowest byte
    // is not looked at.
    auto isText = [](uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 0x90 && ((rgb >> 8) & 0xFF) < 0x90; };
    for (int index = 0; index < combo->GetCount(); ++index) {
        const RECT item = combo->GetItemAt(index)->GetPos();
        // Ten pixels is the padding expected between an item's left edge and its name.
        const int textLeft = item.left + 10;
        EXPECT_GT(list.Count(RECT{textLeft, item.top, item.right, item.bottom}, isText), 10) << index;
        // The strip to the left of the text must hold no dark pixel. It ends one pixel before
        // textLeft, which leaves room for the soft edge of a letter.
        EXPECT_EQ(list.Count(RECT{0, item.top, textLeft - 1, item.bottom}, isText), 0) << index;
    }
    // Closes the list before the test ends, so that the window is not torn down with it open.
    SendMessageW(drop->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(SetupOutputTest, ShowsTheStoredRecord) {
    const std::wstring folder = TempFolder(L"qelix auto");
    // quicksave_name is left alone on purpose of the later check: a field that was not set must
    // show the default pattern. The paths and names that are set differ from the defaults, so they
    // can only come from the store.
    OutputSettings record;
    record.clip_format = kFormatJpeg;
    record.clip_as_file = true;
    record.saveas_name = L"shot_$HH";
    record.saveas_format = kFormatBmp;
    record.autosave_enabled = true;
    record.autosave_path = folder + L"\\";
    record.autosave_name = L"auto";
    record.autosave_format = kFormatWebP;
    record.quicksave_format = kFormatJpeg;
    record.Save();
    // Copying after a save is kept by the application settings and not in this record, so it is
    // set separately.
    GetAppSettings().SetAutoSaveClipboard(true);
    Open();
    EXPECT_EQ(setup_->Text(L"output_clip_format"), L"JPEG");
    EXPECT_EQ(setup_->Text(L"output_saveas_format"), L"BMP");
    EXPECT_EQ(setup_->Text(L"output_autosave_format"), L"WebP");
    EXPECT_EQ(setup_->Text(L"output_quicksave_format"), L"JPEG");
    EXPECT_TRUE(setup_->IsSelected(L"output_clip_as_file"));
    EXPECT_TRUE(setup_->IsSelected(L"output_autosave_enabled"));
    EXPECT_TRUE(setup_->IsSelected(L"save_to_clipboard_option"));
    EXPECT_EQ(setup_->Text(L"output_saveas_name"), L"shot_$HH");
    EXPECT_EQ(setup_->Text(L"output_quicksave_name"), GetDefaultFileNamePattern());
    EXPECT_TRUE(IsPreviewOf(setup_->Text(L"output_saveas_preview"), L"预览：", L"shot_$HH", L".bmp"));
    // A folder that ends in a backslash gets no second one.
    EXPECT_EQ(setup_->Text(L"output_autosave_preview"), L"预览：" + folder + L"\\auto.webp");
}

TEST_F(SetupOutputTest, EveryChangeIsStoredAtOnceWithItsPreview) {
    Open();
    // The format constants double as list indexes and as stored numbers: choosing kFormatWebP
    // stores "3".
    Combo(L"output_quicksave_format")->SelectItem(kFormatWebP);
    EXPECT_EQ(ReadIni(L"Output", L"quicksave_format"), L"3");
    const std::wstring preview = setup_->Text(L"output_quicksave_preview");
    EXPECT_EQ(preview.substr(preview.size() - 5), L".webp");
    // The default folders are stored as empty.
    EXPECT_EQ(ReadIni(L"Output", L"autosave_path"), L"");
    EXPECT_EQ(ReadIni(L"Output", L"quicksave_path"), L"");

    Combo(L"output_clip_format")->SelectItem(kFormatBmp);
    Combo(L"output_autosave_format")->SelectItem(kFormatJpeg);
    // The stored name keeps the characters as typed, while the preview leaves out ':' and '?',
    // which Windows does not allow in file names: "a:b?c_" shows as "abc_".
    setup_->Type(L"output_saveas_name", L"a:b?c_$yyyy");
    EXPECT_EQ(Stored().saveas_name, L"a:b?c_$yyyy");
    EXPECT_TRUE(IsPreviewOf(setup_->Text(L"output_saveas_preview"), L"预览：abc_", L"$yyyy", L".png"));
    // An empty name is a valid setting. It is stored empty, and the preview falls back to the
    // default pattern. The list set to JPEG just before gives the ending ".jpg".
    setup_->Type(L"output_autosave_name", L"");
    EXPECT_EQ(ReadIni(L"Output", L"autosave_name"), L"");
    EXPECT_TRUE(IsPreviewOf(setup_->Text(L"output_autosave_preview"), L"预览：" + GetDefaultAutoSaveFolder() + L"\\",
                            GetDefaultFileNamePattern(), L".jpg"));
    setup_->Click(L"output_clip_as_file");
    setup_->Click(L"output_autosave_enabled");
    setup_->Click(L"save_to_clipboard_option");

    const OutputSettings stored = Stored();
    EXPECT_EQ(stored.clip_format, kFormatBmp);
    EXPECT_EQ(stored.autosave_format, kFormatJpeg);
    EXPECT_EQ(stored.quicksave_format, kFormatWebP);
    // Save-as was never switched from PNG, so this guards against one list's choice landing in
    // another's field.
    EXPECT_EQ(stored.saveas_format, kFormatPng);
    EXPECT_TRUE(stored.clip_as_file);
    EXPECT_TRUE(stored.autosave_enabled);
    EXPECT_EQ(stored.quicksave_name, GetDefaultFileNamePattern());
    // Starts as false, so the last check can pass only if the call fills it in.
    bool copyAfterSave = false;
    EXPECT_TRUE(GetAppSettings().GetAutoSaveClipboard(&copyAfterSave));
    EXPECT_TRUE(copyAfterSave);
}

TEST_F(SetupOutputTest, ChosenFoldersAreStoredAsChosen) {
    QelixTest::ScriptedDialogs dialogs;
    const std::wstring folder = TempFolder(L"qelix quick");
    Open();
    // The answer has to be in place before the click, which runs the scripted dialog to its end.
    dialogs.folderAnswer = folder;
    setup_->Click(L"output_quicksave_change");
    EXPECT_EQ(dialogs.folderBrowsers, 1);
    EXPECT_EQ(Stored().quicksave_path, folder);
    EXPECT_EQ(setup_->Text(L"output_quicksave_path"), folder);
    // rfind with position 0 tests only the beginning: the rest of the name depends on the time.
    EXPECT_EQ(setup_->Text(L"output_quicksave_preview").rfind(L"预览：" + folder + L"\\qelix_", 0), 0u);

    // A cancelled dialog changes nothing.
    dialogs.folderAnswer.clear();
    setup_->Click(L"output_quicksave_change");
    EXPECT_EQ(Stored().quicksave_path, folder);

    // The shell's own Documents folder: its path ends in a separator, the
    // stored folder does not.
    wchar_t* documents = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents), S_OK);
    // Copied into a string of its own before the buffer from the shell is released.
    const std::wstring documentsFolder = documents;
    CoTaskMemFree(documents);
    dialogs.folderAnswer = L"::{450D8FBA-AD25-11D0-98A8-0800361B1103}";
    setup_->Click(L"output_autosave_change");
    EXPECT_EQ(Stored().autosave_path, documentsFolder);
    EXPECT_EQ(setup_->Text(L"output_autosave_preview").rfind(L"预览：" + documentsFolder + L"\\qelix_", 0), 0u);

    // The default folder chosen is stored as it stands, until any other
    // change on the page stores it as the default again.
    dialogs.folderAnswer = GetDefaultAutoSaveFolder();
    setup_->Click(L"output_autosave_change");
    // The chosen path is written literally, whereas a later change stores the whole record and
    // turns a path equal to the default into "". The quick-save folder is no default, so that same
    // write leaves it alone.
    EXPECT_EQ(Stored().autosave_path, GetDefaultAutoSaveFolder());
    setup_->Click(L"output_clip_as_file");
    EXPECT_EQ(Stored().autosave_path, L"");
    EXPECT_EQ(Stored().quicksave_path, folder);
}

TEST_F(SetupOutputTest, OpensOnlyAnExistingFolderThroughTheFileManager) {
    QelixTest::ScriptedDialogs dialogs;
    const std::wstring folder = TempFolder(L"qelix open");
    const std::wstring program = folder + L"\\run.bat";
    // A real file is needed here: the path exists but is no folder, and handing it to the shell
    // would run it.
    HANDLE file = CreateFileW(program.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    struct Case {
        std::wstring stored;
        std::wstring argument;  // empty: nothing is opened
    };
    // A folder typed into the ini file with a separator at its end goes
    // as one argument all the same.
    const Case cases[] = {{folder, L"\"" + folder + L"\""},
                          {folder + L"\\", L"\"" + folder + L"\\\\\""},
                          {program, L""},
                          {folder + L"\\missing", L""}};
    Open();
    for (const Case& c : cases) {
        // Starts from the stored record, so only the path changes. The page is already open by
        // then, so the button has to go by the store and not by what the page loaded when it
        // opened.
        OutputSettings record = Stored();
        record.autosave_path = c.stored;
        record.Save();
        dialogs.shellLaunches.clear();
        setup_->Click(L"output_autosave_open");
        ASSERT_EQ(dialogs.shellLaunches.size(), c.argument.empty() ? 0u : 1u) << testing::PrintToString(c.stored);
        if (c.argument.empty()) continue;
        // The folder is only ever a parameter of the file manager, never the thing launched.
        EXPECT_EQ(dialogs.shellLaunches[0].target, L"explorer.exe");
        EXPECT_EQ(dialogs.shellLaunches[0].parameters, c.argument);
    }
}

TEST_F(SetupOutputTest, VariableHelpOpensBelowTheHeaderAndClosesWithThePage) {
    Open();
    Wui::CControlUI* panel = setup_->Control(L"output_var_help_panel");
    EXPECT_FALSE(panel->IsVisible());
    setup_->Click(L"output_var_help");
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(setup_->Text(L"output_var_help"), L"收起说明");
    // The panel's place is measured against its parent, the page: 8 pixels in from both sides, 90
    // below the top and 74 high.
    const RECT page = panel->GetParent()->GetPos();
    const RECT place = panel->GetPos();
    EXPECT_EQ(place.left, page.left + 8);
    EXPECT_EQ(place.right, page.right - 8);
    EXPECT_EQ(place.top, page.top + 90);
    EXPECT_EQ(place.bottom - place.top, 74);
    EXPECT_TRUE(setup_->SaveScreenshot(L"setup_output_help.png"));
    setup_->Click(L"output_var_help");
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(setup_->Text(L"output_var_help"), L"变量说明");

    // The help is left open on purpose this time; leaving the page has to close it and bring back
    // the button's first text.
    setup_->Click(L"output_var_help");
    setup_->ShowPage(SetupWnd::kGeneralPage);
    setup_->ShowPage(SetupWnd::kOutputPage);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(setup_->Text(L"output_var_help"), L"变量说明");
}

// A settings file the output page cannot write to: the switch clicked on
// is told to the user as not kept and shows what is kept; the file stays
// as it was, and what the program reads from it still reads.
TEST_F(SetupOutputTest, AChangeThatCannotBeStoredIsToldAndNotShown) {
    const std::string kept = "[Output]\r\nclip_as_file=0\r\n[Notes]\r\n";
    // The limit is 1048576 bytes. The first case passes it with its letters alone.
    const size_t limit = 1 << 20;
    struct Case {
        const char* name;
        std::string bytes;
        bool readOnly;
    };
    const Case cases[] = {
        {"larger than the program reads", kept + "x=" + std::string(limit, 'a') + "\r\n", false},
        {"so near that size that a write would pass it", kept + "x=" + std::string(limit - kept.size() - 8, 'a'), false},
        {"read-only", kept, true},
    };
    for (const Case& c : cases) {
        QelixTest::ScriptedDialogs dialogs;
        SettingsTest::WriteIniBytes(c.bytes);
        // The attribute is set after the bytes are written, as it would block that write too.
        if (c.readOnly) SetFileAttributesW(GetIniFilePath().c_str(), FILE_ATTRIBUTE_READONLY);
        Open();
        // The switch must start off, or the later check that it is off would not show that the
        // click was taken back.
        ASSERT_FALSE(setup_->IsSelected(L"output_clip_as_file")) << c.name;
        setup_->Click(L"output_clip_as_file");
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.messageBoxes[0].text, kSettingNotKeptText) << c.name;
        EXPECT_FALSE(setup_->IsSelected(L"output_clip_as_file")) << c.name;
        EXPECT_TRUE(ReadIniBytes() == c.bytes) << c.name;
        EXPECT_FALSE(Stored().clip_as_file) << c.name;
        // Closes the window before the next round replaces the file, so that each case is opened
        // from its own contents.
        setup_.reset();
    }
    // The read-only case comes last, so clearing the attribute once is enough for the file to be
    // written or removed again afterwards.
    SetFileAttributesW(GetIniFilePath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SetupOutputTest, ResetRestoresThePageButNotCopyAfterSave) {
    QelixTest::ScriptedDialogs dialogs;
    dialogs.folderAnswer = TempFolder(L"qelix reset");
    Open();
    // Touches a format, a name, a folder, a switch and the help panel, so that the reset is tried
    // on every kind of control on the page.
    Combo(L"output_saveas_format")->SelectItem(kFormatWebP);
    Combo(L"output_clip_format")->SelectItem(kFormatJpeg);
    setup_->Type(L"output_quicksave_name", L"q");
    setup_->Click(L"output_autosave_change");
    setup_->Click(L"output_autosave_enabled");
    setup_->Click(L"save_to_clipboard_option");
    setup_->Click(L"output_var_help");

    setup_->Click(L"output_reset");
    for (const wchar_t* combo : kCombos) EXPECT_EQ(Combo(combo)->GetSelectedIndex(), 0) << combo;
    EXPECT_FALSE(setup_->IsSelected(L"output_autosave_enabled"));
    EXPECT_EQ(setup_->Text(L"output_quicksave_name"), GetDefaultFileNamePattern());
    EXPECT_EQ(setup_->Text(L"output_autosave_path"), GetDefaultAutoSaveFolder());
    EXPECT_FALSE(setup_->Control(L"output_var_help_panel")->IsVisible());
    EXPECT_EQ(setup_->Text(L"output_var_help"), L"变量说明");
    const OutputSettings stored = Stored();
    EXPECT_EQ(stored.saveas_format, kFormatPng);
    EXPECT_EQ(stored.clip_format, kFormatPng);
    EXPECT_FALSE(stored.autosave_enabled);
    // The default folder goes back into the store as "", while the page shows its full path.
    EXPECT_EQ(stored.autosave_path, L"");
    EXPECT_EQ(stored.quicksave_name, GetDefaultFileNamePattern());
    // This switch belongs to the application settings and not to the output record, so the reset
    // leaves it on.
    EXPECT_TRUE(setup_->IsSelected(L"save_to_clipboard_option"));
}

}  // namespace
