/*
 * Pins down where each setting is stored and which source wins when it is read. Hot keys, the
 * clipboard switch and the mosaic choices come from the ini file first and the registry second;
 * frame colours and element detection are kept in the registry, the watermark in the ini file.
 * Whether the ini file exists matters in itself: saving a hot key creates it, and from then on
 * mosaic and clipboard changes go there too. Table tests call SetUp again before each row so that
 * no row inherits values from the one before.
 */
#include <gtest/gtest.h>

#include "app/shell/AppSettings.h"
#include "app/shell/RegistryKey.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/support/TestWindow.h"

namespace {

class AppSettingsTest : public SettingsTest::CleanSettings {
protected:
    // Reads one action's key and modifiers as a pair. Both start at 1234, so a getter that reports
    // success without filling them shows up as a mismatch.
    std::pair<UINT, UINT> HotKey(int action) {
        UINT key = 1234, modifiers = 1234;
        EXPECT_TRUE(settings_.GetHotKey(action, &key, &modifiers));
        return {key, modifiers};
    }
    AppSettings settings_;
};

using KeyPair = std::pair<UINT, UINT>;

TEST_F(AppSettingsTest, FirstRunInACleanPrefix) {
    // Modifier bits are those of RegisterHotKey: 1 is Alt and 3 is Alt plus Ctrl, so action 0 is
    // Alt+X and action 1 Ctrl+Alt+D. The last two actions have no key, yet reading them still
    // succeeds.
    const KeyPair defaults[] = {{'X', 1}, {'D', 3}, {'L', 3}, {'G', 3}, {'Q', 3}, {'O', 3}, {'S', 3}, {0, 0}, {0, 0}};
    for (int action = 0; action < 9; ++action) EXPECT_EQ(HotKey(action), defaults[action]) << action;
    UINT key = 0, modifiers = 0;
    // Valid actions run from 0 to 8; 9 and -1 are the nearest values outside.
    EXPECT_FALSE(settings_.GetHotKey(9, &key, &modifiers));
    EXPECT_FALSE(settings_.GetHotKey(-1, &key, &modifiers));
    EXPECT_STREQ(GetHotKeyActionInfo(3).displayName, L"录制 GIF");
    EXPECT_STREQ(GetHotKeyActionInfo(12).displayName, L"抓取截图");

    // With no owner every action counts as failed, even the two without a key, so the result is 9
    // rather than 7. The call still stores the first-run values checked next; 88 is 'X'.
    EXPECT_EQ(settings_.RegisterHotKeys(), 9);  // no owner window
    EXPECT_EQ(ReadDword(L"Hotkey\\000000", L"Virtual Key"), 88);
    EXPECT_EQ(ReadDword(L"Hotkey\\000000", L"Key Modifiers"), 1);
    EXPECT_EQ(ReadDword(L"AutoSave", L"Auto"), 0);
    // The folder is stored as a complete REG_SZ, terminating zero included.
    const std::wstring pictures = GetPicturesFolder();
    ASSERT_FALSE(pictures.empty());
    wchar_t path[MAX_PATH + 8] = {};
    DWORD type = 0, size = sizeof path;
    HKEY autoSave = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Qelix\\AutoSave", 0, KEY_READ, &autoSave), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(autoSave, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(path), &size), ERROR_SUCCESS);
    RegCloseKey(autoSave);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, (pictures.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(std::wstring(path), pictures);
    EXPECT_FALSE(IniExists());

    // A first-run value that exists already is left alone.
    WriteDword(L"AutoSave", L"Auto", 1);
    settings_.RegisterHotKeys();
    EXPECT_EQ(ReadDword(L"AutoSave", L"Auto"), 1);
}

TEST_F(AppSettingsTest, SavingAHotKeyCreatesTheIniFileAndSwitchesToIt) {
    settings_.RegisterHotKeys();
    ASSERT_FALSE(IniExists());
    // Without an ini file this choice is saved elsewhere and must not bring the file into being;
    // only the hot key below does that.
    EXPECT_TRUE(settings_.SetMosaicType(2));
    EXPECT_FALSE(IniExists());

    EXPECT_TRUE(settings_.SetHotKey(2, 'K', 6));
    ASSERT_TRUE(IniExists());
    // 'K' is 75 and 6 is Ctrl (2) plus Shift (4). The pair is kept twice, as one text in the ini
    // file and as two numbers in the registry.
    EXPECT_EQ(ReadIni(L"HotKeys", L"Action2"), L"75,6");
    EXPECT_EQ(ReadDword(L"HotKeys", L"Action2Vk"), 'K');
    EXPECT_EQ(ReadDword(L"HotKeys", L"Action2Mods"), 6);
    EXPECT_EQ(HotKey(2), KeyPair('K', 6));

    // From now on the ini file takes the switches too.
    EXPECT_TRUE(settings_.SetMosaicType(1));
    EXPECT_EQ(ReadIni(L"Mosaic", L"type"), L"1");
    EXPECT_TRUE(settings_.SetAutoSaveClipboard(true));
    EXPECT_EQ(ReadIni(L"AutoSaveClipboard", L"auto"), L"1");
    EXPECT_EQ(ReadDword(L"AutoSaveClipboard", L"Auto"), 1);

    // Now that the ini file exists, the first-run auto-save pair is added there as well.
    settings_.RegisterHotKeys();
    EXPECT_EQ(ReadIni(L"AutoSave", L"auto"), L"0");
    EXPECT_EQ(ReadIni(L"AutoSave", L"path"), GetPicturesFolder());
    // An "auto" without a folder is reset as well; a complete pair stays.
    WriteIni(L"AutoSave", L"auto", L"1");
    WriteIni(L"AutoSave", L"path", L"");
    settings_.RegisterHotKeys();
    EXPECT_EQ(ReadIni(L"AutoSave", L"auto"), L"0");
    // The preceding call put a folder back along with the 0, so this time the pair is complete and
    // the 1 survives.
    WriteIni(L"AutoSave", L"auto", L"1");
    settings_.RegisterHotKeys();
    EXPECT_EQ(ReadIni(L"AutoSave", L"auto"), L"1");
}

// A settings file the user made read-only: the start adds none of its
// first-run values to it, and what it holds is used.
TEST_F(AppSettingsTest, AReadOnlyIniFileIsReadAndLeftAlone) {
    // The file holds just this entry. A writable one would gain the auto-save pair on start, which
    // is what the byte comparison would catch.
    WriteIni(L"HotKeys", L"Action2", L"75,6");
    const std::wstring ini = GetIniFilePath();
    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = ReadIniBytes();

    settings_.RegisterHotKeys();
    EXPECT_TRUE(ReadIniBytes() == before) << "the settings file changed";
    // The attribute must still be set, so the start may not clear it in order to write.
    EXPECT_NE(GetFileAttributesW(ini.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(HotKey(2), KeyPair('K', 6));
    // Windows refuses to delete a read-only file, so the attribute has to go before the file can
    // be cleared away.
    SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(AppSettingsTest, HotKeyIsReadFromTheIniFileThenTheRegistry) {
    struct Case {
        const wchar_t* ini;  // null: no ini file; empty: an ini file without the value
        bool registry;       // the registry holds 70 and 2
        KeyPair expected;
    };
    // A bad ini text falls through to the registry's 70 and 2, and without those to the default
    // 'L' and 3. "76" is bad because the modifiers are absent. "0,0" is a valid way to say no hot
    // key and therefore beats the registry. The limits are key 254 and modifiers 15, the sum of
    // the four bits 1, 2, 4 and 8; 255 and 16 are the first values refused.
    const Case cases[] = {
        {L"76,3", true, {76, 3}},   {L"76", true, {70, 2}},     {L"", true, {70, 2}},
        {nullptr, true, {70, 2}},   {L"76,3", false, {76, 3}},  {L"0,0", true, {0, 0}},
        {L"x,3", false, {'L', 3}},  {nullptr, false, {'L', 3}},
        // A combination no hot key can have is a bad value like any other.
        {L"99999,99999", true, {70, 2}}, {L"99999,99999", false, {'L', 3}}, {L"-5,-1", false, {'L', 3}},
        {L"255,3", false, {'L', 3}},     {L"76,16", false, {'L', 3}},       {L"254,15", false, {254, 15}},
        {L"76,99999999999", false, {'L', 3}},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.ini) CreateIni();
        if (c.ini && *c.ini) WriteIni(L"HotKeys", L"Action2", c.ini);
        if (c.registry) {
            WriteDword(L"HotKeys", L"Action2Vk", 70);
            WriteDword(L"HotKeys", L"Action2Mods", 2);
        }
        EXPECT_EQ(HotKey(2), c.expected) << (c.ini ? c.ini : L"no ini") << " " << c.registry;
    }
    // So is one in the registry, of the action and of the old capture key.
    SetUp();
    WriteDword(L"HotKeys", L"Action2Vk", 99999);
    WriteDword(L"HotKeys", L"Action2Mods", 2);
    // Key 65 alone would be acceptable, but modifiers of 0x100 exceed 15, and one bad half
    // discards the pair.
    WriteDword(L"Hotkey\\000000", L"Virtual Key", 65);
    WriteDword(L"Hotkey\\000000", L"Key Modifiers", 0x100);
    EXPECT_EQ(HotKey(2), KeyPair('L', 3));
    EXPECT_EQ(HotKey(0), KeyPair('X', 1));
}

TEST_F(AppSettingsTest, LegacyCaptureKeyServesTheCaptureActionOnly) {
    struct Case {
        const wchar_t* iniKey;  // [HotKey] Key and Modifiers, null for none
        const wchar_t* iniModifiers;
        long long legacyKey;    // registry Hotkey\000000, -1 for none
        long long action0Vk;    // registry HotKeys Action0Vk/Mods (with modifiers 8), -1 for none
        KeyPair expected;
    };
    // The old ini pair beats the old registry key, and the newer Action0 values beat that registry
    // key as well. An ini pair with key 0 is complete but unusable: it yields the default Alt+X
    // and does not fall through to the registry's 65.
    const Case cases[] = {
        {nullptr, nullptr, 65, -1, {65, 2}},
        {nullptr, nullptr, 0, -1, {'X', 1}},  // a legacy key of 0 is not used
        {L"66", L"4", 65, -1, {66, 4}},
        {L"66", nullptr, 65, -1, {65, 2}},  // both texts are needed
        {L"0", L"4", 65, -1, {'X', 1}},
        {nullptr, nullptr, 65, 67, {67, 8}},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.iniKey || c.iniModifiers) CreateIni();
        if (c.iniKey) WriteIni(L"HotKey", L"Key", c.iniKey);
        if (c.iniModifiers) WriteIni(L"HotKey", L"Modifiers", c.iniModifiers);
        if (c.legacyKey >= 0) {
            WriteDword(L"Hotkey\\000000", L"Virtual Key", static_cast<DWORD>(c.legacyKey));
            WriteDword(L"Hotkey\\000000", L"Key Modifiers", 2);
        }
        if (c.action0Vk >= 0) {
            WriteDword(L"HotKeys", L"Action0Vk", static_cast<DWORD>(c.action0Vk));
            WriteDword(L"HotKeys", L"Action0Mods", 8);
        }
        EXPECT_EQ(HotKey(0), c.expected) << c.legacyKey << " " << (c.iniKey ? c.iniKey : L"-");
        // The old capture key must not leak into other actions, so action 1 keeps its default in
        // every row.
        EXPECT_EQ(HotKey(1), KeyPair('D', 3));
    }
}

TEST_F(AppSettingsTest, CopyAfterSavingIsReadFromTheIniFileThenTheRegistry) {
    struct Case {
        const wchar_t* ini;  // null: no ini file; empty: an ini file without the value
        long long registry;  // -1: none
        bool found;
        bool flag;
    };
    // Any text in the ini file settles the matter: "true" is not the number 1, so it reads as off
    // and the registry's 1 is not consulted. An ini file without the value does fall through. In
    // the registry any non-zero number, such as 5, means on.
    const Case cases[] = {
        {L"1", -1, true, true},    {L"true", 1, true, false}, {L"0", 1, true, false}, {L"", 1, true, true},
        {nullptr, 5, true, true},  {nullptr, 0, true, false}, {nullptr, -1, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.ini) CreateIni();
        if (c.ini && *c.ini) WriteIni(L"AutoSaveClipboard", L"auto", c.ini);
        if (c.registry >= 0) WriteDword(L"AutoSaveClipboard", L"Auto", static_cast<DWORD>(c.registry));
        // Starts as true so the last row can show that a value found nowhere leaves the caller's
        // variable alone.
        bool flag = true;
        EXPECT_EQ(settings_.GetAutoSaveClipboard(&flag), c.found) << (c.ini ? c.ini : L"no ini") << c.registry;
        EXPECT_EQ(flag, c.flag) << (c.ini ? c.ini : L"no ini") << c.registry;
    }
}

TEST_F(AppSettingsTest, MosaicChoicesAreReadFromTheIniFileThenTheRegistry) {
    struct Case {
        const wchar_t* ini;
        long long registry;
        bool found;
        int value;
    };
    // A leading number is enough, so "7x" gives 7, and negative values pass unchanged. Text
    // without digits and numbers too large for an int fall through to the registry, unlike the
    // clipboard switch, which takes "true" as off. When nothing is found, the caller's 1 stays.
    const Case cases[] = {
        {L"2", -1, true, 2},          {L"abc", 2, true, 2},  {L"-3", -1, true, -3},
        {L"99999999999", 1, true, 1}, {L"7x", -1, true, 7},  {nullptr, 2, true, 2},
        {L"", -1, false, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.ini) CreateIni();
        if (c.ini && *c.ini) {
            WriteIni(L"Mosaic", L"algo", c.ini);
            WriteIni(L"Mosaic", L"type", c.ini);
        }
        if (c.registry >= 0) {
            WriteDword(L"Mosaic", L"algo", static_cast<DWORD>(c.registry));
            WriteDword(L"Mosaic", L"type", static_cast<DWORD>(c.registry));
        }
        int algorithm = 1, type = 1;
        EXPECT_EQ(settings_.GetMosaicAlgorithm(&algorithm), c.found) << (c.ini ? c.ini : L"no ini");
        EXPECT_EQ(settings_.GetMosaicType(&type), c.found) << (c.ini ? c.ini : L"no ini");
        EXPECT_EQ(algorithm, c.value) << (c.ini ? c.ini : L"no ini");
        EXPECT_EQ(type, c.value) << (c.ini ? c.ini : L"no ini");
    }
    SetUp();
    EXPECT_TRUE(settings_.SetMosaicAlgorithm(2));
    EXPECT_EQ(ReadDword(L"Mosaic", L"algo"), 2);
    EXPECT_FALSE(IniExists());
}

TEST_F(AppSettingsTest, FrameColorsAndElementDetectionLiveInTheRegistry) {
    // Recognisable starting values show that a failed read leaves the colour untouched.
    DWORD clip = 0x12345678, magnifier = 0x12345678;
    EXPECT_FALSE(settings_.GetClipBorderColor(&clip));
    EXPECT_FALSE(settings_.GetMagnifierBorderColor(&magnifier));
    EXPECT_EQ(clip, 0x12345678u);
    // With no clip border colour stored, the selection frame uses this default; once one is saved
    // it follows the clip colour, not the magnifier's. The highest byte is alpha.
    EXPECT_EQ(GetSelectionFrameColor(), 0xFF00A200u);
    EXPECT_FALSE(settings_.GetDetectElement());

    EXPECT_TRUE(settings_.SetClipBorderColor(0xFFFF0000));
    EXPECT_TRUE(settings_.SetMagnifierBorderColor(0x800000FF));
    EXPECT_TRUE(settings_.SetDetectElement(true));
    EXPECT_TRUE(settings_.GetClipBorderColor(&clip));
    EXPECT_TRUE(settings_.GetMagnifierBorderColor(&magnifier));
    EXPECT_EQ(clip, 0xFFFF0000u);
    EXPECT_EQ(magnifier, 0x800000FFu);
    EXPECT_EQ(GetSelectionFrameColor(), 0xFFFF0000u);
    EXPECT_EQ(ReadDword(L"UiStyle", L"UiDetectElement"), 1);
    EXPECT_TRUE(settings_.GetDetectElement());
    EXPECT_TRUE(settings_.SetDetectElement(false));
    EXPECT_EQ(ReadDword(L"UiStyle", L"UiDetectElement"), 0);
    EXPECT_FALSE(settings_.GetDetectElement());
    EXPECT_FALSE(IniExists());
}

TEST_F(AppSettingsTest, WatermarkLivesInTheIniFileOnly) {
    WatermarkSettings record;
    record.enabled = true;
    record.text = L"keep";
    // Loading fails without an ini file, yet it still switches the watermark off while the text
    // stays as the caller had it.
    EXPECT_FALSE(settings_.LoadWatermark(&record));
    EXPECT_FALSE(record.enabled);
    EXPECT_EQ(record.text, L"keep");
    // Unlike saving a hot key, saving a watermark does not create the ini file; it fails instead.
    EXPECT_FALSE(settings_.SaveWatermark(record));
    EXPECT_FALSE(IniExists());

    CreateIni();
    EXPECT_FALSE(settings_.LoadWatermark(&record));  // no text stored
    WriteIni(L"WaterMark", L"text", L"机密 draft");
    WriteIni(L"WaterMark", L"enabled", L"1");
    WriteIni(L"WaterMark", L"opacity", L"30");
    WriteIni(L"WaterMark", L"color", L"7");
    WriteIni(L"WaterMark", L"custom_color", L"0000FF00");  // no alpha: ignored
    WriteIni(L"WaterMark", L"position", L"5");
    WatermarkSettings loaded;
    loaded.enabled = true;
    EXPECT_TRUE(settings_.LoadWatermark(&loaded));
    // Neither the caller's true nor the stored "1" counts: a loaded watermark always starts
    // switched off.
    EXPECT_FALSE(loaded.enabled);
    EXPECT_EQ(loaded.text, L"机密 draft");
    EXPECT_EQ(loaded.opacity, 30);
    EXPECT_EQ(loaded.colorIndex, 7);
    // The stored colour has an alpha of zero and was ignored, so the structure's own default
    // remains.
    EXPECT_EQ(loaded.customColor, 0xFF7B61FFu);
    EXPECT_EQ(loaded.position, 5);

    loaded.customColor = 0x80ABCDEF;
    loaded.enabled = true;
    EXPECT_TRUE(settings_.SaveWatermark(loaded));
    // The entry written as "1" earlier is gone after saving, even though the saved structure had
    // enabled set.
    EXPECT_EQ(ReadIni(L"WaterMark", L"enabled"), L"<none>");
    EXPECT_EQ(ReadIni(L"WaterMark", L"custom_color"), L"80ABCDEF");
    WatermarkSettings again;
    EXPECT_TRUE(settings_.LoadWatermark(&again));
    EXPECT_EQ(again.customColor, 0x80ABCDEFu);
    EXPECT_EQ(again.text, loaded.text);
    EXPECT_EQ(again.position, 5);
}

TEST_F(AppSettingsTest, RegistryStringsKeepTheirTerminatingZero) {
    {
        // The block ends the writing key's lifetime before the values are read back through the
        // plain registry API.
        RegistryKey key(L"Qelix\\Strings", RegistryKey::kCreateAndWrite);
        ASSERT_TRUE(key.IsOpen());
        EXPECT_TRUE(key.WriteString(L"Empty", L""));
        EXPECT_TRUE(key.WriteString(L"Folder", L"C:\\图片"));
    }
    // Sizes are in bytes with the terminator included: an empty string takes 1 * 2 = 2, and the
    // five characters of the folder take (5 + 1) * 2 = 12.
    for (const auto& [name, bytes] : {std::pair<const wchar_t*, DWORD>{L"Empty", 2}, {L"Folder", 12}}) {
        DWORD type = 0, size = 0;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Qelix\\Strings", name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr,
                               &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << name;
        EXPECT_EQ(size, bytes) << name;
    }
    // Only kCreateAndWrite makes a key; the plain write and read modes need one that exists.
    EXPECT_FALSE(RegistryKey(L"Qelix\\Missing", RegistryKey::kWrite).IsOpen());
    EXPECT_FALSE(RegistryKey(L"Qelix\\Missing", RegistryKey::kRead).IsOpen());
}

constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;

// The id of the last WM_HOTKEY the owner window received.
WPARAM lastHotKeyId = 0;
// For WM_HOTKEY, wParam is the id passed to RegisterHotKey. It goes into a global because a window
// procedure cannot reach the test's locals.
LRESULT CALLBACK HotKeyOwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY) lastHotKeyId = wParam;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(AppSettingsTest, HotKeyRegistrationCountsConflicts) {
    QelixTest::TestWindow owner(50, 50, HotKeyOwnerProcedure);
    QelixTest::TestWindow other(50, 50);
    // Another program holds Ctrl+Alt+F10.
    ASSERT_TRUE(RegisterHotKey(other.Handle(), 77, kCtrlAlt, VK_F10));
    settings_.SetHotKey(1, VK_F9, kCtrlAlt);
    settings_.SetHotKey(2, VK_F9, kCtrlAlt);  // the same combination twice
    settings_.SetHotKey(3, 0, 0);             // no hot key: skipped, not a failure
    settings_.SetHotKey(4, VK_F10, kCtrlAlt);
    settings_.SetOwnerWindow(owner.Handle());

    // The two failures are action 2, whose combination action 1 already took, and action 4, whose
    // combination the other window holds. Actions 3, 7 and 8 have no key and are not counted.
    EXPECT_EQ(settings_.RegisterHotKeys(), 2);
    const bool registered[9] = {true, true, false, false, false, true, true, false, false};
    const int base = settings_.GetHotKeyIdBase();
    for (int action = 0; action < 9; ++action) {
        EXPECT_EQ(settings_.IsHotKeyRegistered(action), registered[action]) << action;
        // Ids are consecutive from the base, one per action, but an id maps back to its action
        // only while that action is registered.
        EXPECT_EQ(settings_.GetActionOfHotKeyId(base + action), registered[action] ? action : -1) << action;
    }
    EXPECT_EQ(settings_.GetActionOfHotKeyId(base - 1), -1);
    EXPECT_EQ(settings_.GetActionOfHotKeyId(base + 9), -1);
    EXPECT_FALSE(settings_.IsHotKeyRegistered(9));
    // Registering again first lets go of its own keys: the same two fail.
    EXPECT_EQ(settings_.RegisterHotKeys(), 2);

    // A registered combination reaches the owner as WM_HOTKEY with its id.
    INPUT keys[6] = {};
    const WORD sequence[3] = {VK_CONTROL, VK_MENU, VK_F9};
    for (int i = 0; i < 3; ++i) {
        // Each pass fills a key press and its mirrored release: i = 0 sets entries 0 and 5 for
        // Ctrl, i = 2 sets 2 and 3 for F9. The keys thus go up in reverse order and none stays
        // held down.
        keys[i].type = keys[5 - i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = keys[5 - i].ki.wVk = sequence[i];
        keys[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(6, keys, sizeof(INPUT));
    // Resetting after SendInput loses nothing, because WM_HOTKEY is posted and reaches the window
    // procedure only once messages are pumped below.
    lastHotKeyId = 0;
    ASSERT_TRUE(QelixTest::PumpUntil([] { return lastHotKeyId != 0; }));
    EXPECT_EQ(settings_.GetActionOfHotKeyId(static_cast<int>(lastHotKeyId)), 1);

    settings_.UnregisterHotKeys();
    for (int action = 0; action < 9; ++action) EXPECT_FALSE(settings_.IsHotKeyRegistered(action)) << action;
    // Success from another window shows that the system itself has let go of the combination, not
    // just the object's own records.
    EXPECT_TRUE(RegisterHotKey(other.Handle(), 78, kCtrlAlt, VK_F9));  // free again
    UnregisterHotKey(other.Handle(), 78);
    UnregisterHotKey(other.Handle(), 77);

    // Defaults back: all seven keys register.
    EXPECT_EQ(settings_.ResetHotKeys(), 0);
    EXPECT_EQ(HotKey(1), KeyPair('D', 3));
    EXPECT_TRUE(settings_.IsHotKeyRegistered(1));
    EXPECT_FALSE(settings_.IsHotKeyRegistered(7));
    // The keys belong to the owner window, so they are released before it is detached; without an
    // owner all nine actions count as failed again.
    settings_.UnregisterHotKeys();
    settings_.SetOwnerWindow(nullptr);
    EXPECT_EQ(settings_.RegisterHotKeys(), 9);
}

}  // namespace
