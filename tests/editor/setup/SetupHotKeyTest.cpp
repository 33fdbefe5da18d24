// The hot-key page: combinations taken from posted keys, the ones it
// refuses, combinations another program holds, every way a wait ends (and
// gives the hot keys back), and the reset to the defaults.
#include <gtest/gtest.h>

#include <memory>

#include "framework/controls/UILabel.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/editor/setup/SetupWindowKit.h"

namespace {

using SetupTest::kHotKeyOptions;
using SetupTest::SetupWindow;
using SetupTest::SetupWindowTest;
using SettingsTest::PutIni;
using SettingsTest::UnwritableIni;
using SettingsTest::UnwritableInis;

// MOD_CONTROL is 2 and MOD_ALT is 1, so this is 3, the number that follows the comma in stored
// texts such as "76,3".
constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;
constexpr wchar_t kDefaultHint[] = L"点一行，然后按下组合键；Esc 或 Backspace 清空为「无」";
constexpr wchar_t kWaitingText[] = L"按下组合键…";

// Indexed by action number, so the order must follow the action constants and there must be an
// entry for each number below kHotKeyActionCount. The last two have no default key, which is why
// seven and not nine count as registered.
const wchar_t* const kDefaultTexts[9] = {L"Alt+X",      L"Ctrl+Alt+D", L"Ctrl+Alt+L", L"Ctrl+Alt+G", L"Ctrl+Alt+Q",
                                         L"Ctrl+Alt+O", L"Ctrl+Alt+S", L"无",         L"无"};

class SetupHotKeyTest : public SetupWindowTest {
protected:
    // The base fixture is set up first, since the window reads the settings as soon as it is
    // built. Tests that need other settings beforehand close this window and open a new one.
    void SetUp() override {
        SetupWindowTest::SetUp();
        setup_ = std::make_unique<SetupWindow>();
        ASSERT_TRUE(setup_->IsOpen());
    }
    void TearDown() override {
        // The window goes while the base fixture is still up, because closing it can register the
        // hot keys again through the settings.
        setup_.reset();
        SetupWindowTest::TearDown();
    }
    void ShowHotKeys() { setup_->ShowPage(SetupWnd::kHotKeyPage); }
    // Clicks the option of the action and checks that the page now waits for that action's keys.
    // The ASSERT leaves only this helper when it fails; the test that called it goes on.
    void Wait(int action) {
        setup_->Click(kHotKeyOptions[action]);
        ASSERT_EQ(setup_->Window()->GetCaptureIndex(), action);
    }
    std::wstring HotKeyText(int action) const { return setup_->Text(kHotKeyOptions[action]); }
    std::wstring Hint() const { return setup_->Text(L"hotkey_hint"); }
    DWORD HintColor() const {
        // The control is looked up by name and asked for its label interface, so the cast holds
        // only while "hotkey_hint" is a label in the page layout.
        return static_cast<Wui::CLabelUI*>(setup_->Control(L"hotkey_hint")->GetInterfaceByName(L"Label"))
            ->GetTextColor();
    }
    // Counts what the settings report as registered, not what they store: an action can keep a
    // combination and still be missing here, as when another program holds it.
    static int RegisteredCount() {
        int count = 0;
        for (int action = 0; action < kHotKeyActionCount; ++action) {
            count += GetAppSettings().IsHotKeyRegistered(action) ? 1 : 0;
        }
        return count;
    }
    // The defaults give seven actions a key.
    static constexpr int kDefaultRegistered = 7;

    std::unique_ptr<SetupWindow> setup_;
};

TEST_F(SetupHotKeyTest, ShowsTheDefaultsOfACleanStore) {
    // The texts are compared with this file's own table, so a changed default must be changed
    // there as well as in the program.
    ShowHotKeys();
    for (int action = 0; action < kHotKeyActionCount; ++action) EXPECT_EQ(HotKeyText(action), kDefaultTexts[action]);
    EXPECT_EQ(Hint(), kDefaultHint);
    EXPECT_EQ(HintColor(), SetupWnd::kHintColor);
    EXPECT_EQ(RegisteredCount(), kDefaultRegistered);
}

TEST_F(SetupHotKeyTest, WaitingGivesUpEveryHotKeyAndAnAssignmentTakesThemBack) {
    ShowHotKeys();
    Wait(kHotKeyScrollingCapture);
    EXPECT_EQ(HotKeyText(kHotKeyScrollingCapture), kWaitingText);
    EXPECT_TRUE(setup_->IsSelected(L"hk_scroll"));
    EXPECT_EQ(Hint(), L"按下要用的组合键，Esc 或 Backspace 清空为「无」");
    // A registered hot key reaches its owner as WM_HOTKEY and not as an ordinary key press. With
    // all of them released, a combination the program already uses can be pressed for the waiting
    // option too.
    EXPECT_EQ(RegisteredCount(), 0);

    setup_->PressKey('3', MOD_CONTROL | MOD_SHIFT);
    EXPECT_EQ(setup_->Window()->GetCaptureIndex(), -1);
    EXPECT_EQ(HotKeyText(kHotKeyScrollingCapture), L"Ctrl+Shift+3");
    EXPECT_FALSE(setup_->IsSelected(L"hk_scroll"));
    // The pair is key, then modifiers, and the ini text holds both in decimal: '3' is 51, and Ctrl
    // 2 plus Shift 4 is 6, giving "51,6". The key can also be read alone as a number under
    // Action2Vk.
    EXPECT_EQ(StoredHotKey(kHotKeyScrollingCapture), std::make_pair(UINT('3'), UINT(MOD_CONTROL | MOD_SHIFT)));
    EXPECT_EQ(ReadIni(L"HotKeys", L"Action2"), L"51,6");
    EXPECT_EQ(ReadDword(L"HotKeys", L"Action2Vk"), '3');
    // Still seven: this action had a default key before, so the new combination takes its place
    // and adds nothing to the count.
    EXPECT_EQ(RegisteredCount(), kDefaultRegistered);
    EXPECT_EQ(Hint(), kDefaultHint);
}

TEST_F(SetupHotKeyTest, TakesCombinationsFromPostedKeys) {
    struct Case {
        UINT modifiers;
        UINT key;
        const wchar_t* text;
    };
    // The modifiers are named in the order Ctrl, Shift, Alt, Win, whatever the order of the flags.
    // A key without a name of its own shows as VK and its decimal code: VK_NUMPAD5 is 0x65, so
    // "VK101", and VK_OEM_2 is 0xBF, so "VK191". Function keys are taken bare or with Shift alone.
    const Case cases[] = {
        {0, VK_F5, L"F5"},
        {MOD_SHIFT, VK_F6, L"Shift+F6"},
        {MOD_CONTROL, VK_NUMPAD5, L"Ctrl+VK101"},
        {MOD_ALT, VK_SPACE, L"Alt+Space"},
        {MOD_ALT | MOD_WIN, 'A', L"Alt+Win+A"},
        {MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_OEM_2, L"Ctrl+Shift+Alt+VK191"},
    };
    ShowHotKeys();
    for (const Case& c : cases) {
        // An accepted combination ends the wait, so each case needs a new one. Each also replaces
        // the combination of the case before it, on the same action.
        Wait(kHotKeyGifRecording);
        setup_->PressKey(c.key, c.modifiers);
        EXPECT_EQ(HotKeyText(kHotKeyGifRecording), c.text);
        EXPECT_EQ(StoredHotKey(kHotKeyGifRecording), std::make_pair(c.key, c.modifiers)) << c.text;
        EXPECT_TRUE(GetAppSettings().IsHotKeyRegistered(kHotKeyGifRecording)) << c.text;
    }
}

TEST_F(SetupHotKeyTest, RefusesKeysWithoutAModifierOrWithShiftAlone) {
    ShowHotKeys();
    // A plain letter, a letter with Shift and a bare Enter are all keys of normal typing, which a
    // global hot key would take away from every other program.
    for (const auto& [key, modifiers] : {std::make_pair(UINT('X'), 0u), std::make_pair(UINT('A'), UINT(MOD_SHIFT)),
                                         std::make_pair(UINT(VK_RETURN), 0u)}) {
        Wait(kHotKeyCapture);
        setup_->PressKey(key, modifiers);
        EXPECT_EQ(setup_->Window()->GetCaptureIndex(), kHotKeyCapture) << key;
        EXPECT_EQ(HotKeyText(kHotKeyCapture), kWaitingText);
        EXPECT_EQ(Hint(), L"全局快捷键至少要带一个 Ctrl / Alt / Win（F1–F24 除外）");
        EXPECT_EQ(HintColor(), SetupWnd::kHintErrorColor);
        // The refused key leaves the default Alt+X in the store, although the option still shows
        // the waiting text.
        EXPECT_EQ(StoredHotKey(kHotKeyCapture), std::make_pair(UINT('X'), UINT(MOD_ALT)));
        // A refusal keeps the wait running, so the round ends it by hand and the next Wait starts
        // afresh, without the error hint.
        setup_->Window()->EndHotKeyCapture();
    }
    // A modifier key alone neither assigns nor refuses: the wait goes on.
    Wait(kHotKeyCapture);
    // These are the key presses that come first when a user builds up a combination. Were they
    // refused, the error hint would flash up before the real key arrived.
    setup_->PressKey(VK_CONTROL, MOD_CONTROL);
    setup_->PressKey(VK_LWIN, MOD_WIN);
    EXPECT_EQ(setup_->Window()->GetCaptureIndex(), kHotKeyCapture);
    EXPECT_EQ(Hint(), L"按下要用的组合键，Esc 或 Backspace 清空为「无」");
}

TEST_F(SetupHotKeyTest, RefusesTheCombinationOfAnotherAction) {
    ShowHotKeys();
    Wait(kHotKeyCapture);
    // Ctrl+Alt+D is the default of the pin action, which the hint names.
    setup_->PressKey('D', kCtrlAlt);
    EXPECT_EQ(setup_->Window()->GetCaptureIndex(), kHotKeyCapture);
    EXPECT_EQ(Hint(), L"这个组合已经被「钉住选区」占用");
    EXPECT_EQ(HintColor(), SetupWnd::kHintErrorColor);
    EXPECT_EQ(StoredHotKey(kHotKeyCapture), std::make_pair(UINT('X'), UINT(MOD_ALT)));
    // Its own combination again is no conflict.
    setup_->PressKey('X', MOD_ALT);
    // The refusal before it did not end the wait, so this press is taken without another click on
    // the option.
    EXPECT_EQ(setup_->Window()->GetCaptureIndex(), -1);
    EXPECT_EQ(HotKeyText(kHotKeyCapture), L"Alt+X");
}

TEST_F(SetupHotKeyTest, BackspaceAndEscapeClearTheHotKey) {
    ShowHotKeys();
    // Each key clears a different action, so that the count after the loop shows both losses.
    for (const auto& [key, action] : {std::make_pair(VK_BACK, kHotKeyCapture), std::make_pair(VK_ESCAPE, kHotKeyPin)}) {
        Wait(action);
        setup_->PressKey(key);
        EXPECT_EQ(HotKeyText(action), L"无") << key;
        // No hot key is stored as zero for both key and modifiers.
        EXPECT_EQ(StoredHotKey(action), std::make_pair(0u, 0u)) << key;
        EXPECT_FALSE(GetAppSettings().IsHotKeyRegistered(action));
        // Escape is used up by the wait and must not close the window as well.
        EXPECT_TRUE(setup_->IsOpen());
    }
    EXPECT_EQ(RegisteredCount(), kDefaultRegistered - 2);
}

TEST_F(SetupHotKeyTest, ACombinationAnotherProgramHoldsIsKeptAndNamed) {
    QelixTest::TestWindow otherProgram(20, 20);
    // Windows gives a combination to one holder only, so the settings' own attempt at Ctrl+Alt+F10
    // has to fail while this window has it. The id 77 is needed again to release it.
    ASSERT_TRUE(RegisterHotKey(otherProgram.Handle(), 77, kCtrlAlt, VK_F10));
    ShowHotKeys();
    Wait(kHotKeyQuit);
    setup_->PressKey(VK_F10, kCtrlAlt);
    EXPECT_EQ(HotKeyText(kHotKeyQuit), L"Ctrl+Alt+F10");
    // Storing and registering are separate outcomes: the choice is written down even though
    // Windows turned the registration down.
    EXPECT_EQ(StoredHotKey(kHotKeyQuit), std::make_pair(UINT(VK_F10), kCtrlAlt));
    EXPECT_FALSE(GetAppSettings().IsHotKeyRegistered(kHotKeyQuit));
    EXPECT_EQ(Hint(), L"这个组合被其他程序占用，先记下了但暂时不生效");
    EXPECT_EQ(HintColor(), SetupWnd::kHintErrorColor);

    // Until the other program lets go, every later look at the page names it.
    Wait(kHotKeyPin);
    // Ending a wait without a choice tries every stored hot key again and works the hint out anew.
    // It now lists the actions left without their key, here the quit action, in place of the
    // message about the last choice.
    setup_->Window()->EndHotKeyCapture();
    EXPECT_EQ(Hint(), L"这些组合被其他程序占用，暂时不生效：退出程序");
    EXPECT_EQ(HintColor(), SetupWnd::kHintErrorColor);
    // Released before the next wait ends, since that end is the next attempt to register.
    UnregisterHotKey(otherProgram.Handle(), 77);
    Wait(kHotKeyPin);
    setup_->Window()->EndHotKeyCapture();
    EXPECT_TRUE(GetAppSettings().IsHotKeyRegistered(kHotKeyQuit));
    EXPECT_EQ(Hint(), kDefaultHint);
}

// Two actions given one combination in the ini file by hand: the page says
// which of its own actions holds it.
TEST_F(SetupHotKeyTest, ACombinationTwoActionsShareIsNamedWithBoth) {
    // The window is closed before the ini changes and a new one opened after the registration, so
    // that the page meets the conflict as it would at a fresh start.
    setup_.reset();
    WriteIni(L"HotKeys", L"Action8", L"88,1");  // quick save on Alt+X, the capture's
    GetAppSettings().RegisterHotKeys();
    setup_ = std::make_unique<SetupWindow>();
    ShowHotKeys();
    // The capture action keeps Alt+X and quick save goes without. The hint names both, because no
    // other program is to blame here.
    EXPECT_EQ(Hint(), L"「快速保存」和「抓取截图」用了同一个组合，「快速保存」暂时不生效");
    EXPECT_EQ(HintColor(), SetupWnd::kHintErrorColor);
    EXPECT_TRUE(setup_->SaveScreenshot(L"setup_hotkeys_shared.png"));
}

TEST_F(SetupHotKeyTest, EveryEndOfAWaitRegistersTheHotKeysAgain) {
    ShowHotKeys();
    // Another option: the first wait ends before the next begins.
    Wait(kHotKeyPin);
    Wait(kHotKeyQrRecognition);
    EXPECT_EQ(HotKeyText(kHotKeyPin), L"Ctrl+Alt+D");
    EXPECT_FALSE(setup_->IsSelected(L"hk_pin"));
    EXPECT_EQ(HotKeyText(kHotKeyQrRecognition), kWaitingText);
    // The end of the first wait and the start of the second leave nothing registered: the second
    // releases whatever the first gave back.
    EXPECT_EQ(RegisteredCount(), 0);

    // Switching to another program.
    SendMessageW(setup_->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(setup_->Window()->GetCaptureIndex(), -1);
    EXPECT_EQ(HotKeyText(kHotKeyQrRecognition), L"Ctrl+Alt+Q");
    EXPECT_FALSE(setup_->IsSelected(L"hk_qr"));
    EXPECT_EQ(RegisteredCount(), kDefaultRegistered);

    // The reset button.
    Wait(kHotKeyOpenFile);
    // The reset has to end the wait itself, as the click falls on a button and not on another
    // option.
    setup_->Click(L"hotkey_reset");
    EXPECT_EQ(setup_->Window()->GetCaptureIndex(), -1);
    EXPECT_EQ(RegisteredCount(), kDefaultRegistered);

    // Closing the window, here while another window is active, so that no
    // deactivation ends the wait first.
    SetActiveWindow(mainWindow_.Handle());
    setup_->Window()->BeginHotKeyCapture(kHotKeySettings);
    EXPECT_EQ(RegisteredCount(), 0);
    DestroyWindow(setup_->Handle());
    // Lets messages that follow the destruction be handled before the count is read.
    QelixTest::PumpFor(20);
    EXPECT_EQ(RegisteredCount(), kDefaultRegistered);
}

TEST_F(SetupHotKeyTest, ResetRestoresTheDefaults) {
    ShowHotKeys();
    Wait(kHotKeyCapture);
    // The three changes differ in kind, a bare function key, a combination with modifiers and a
    // cleared hot key, so the reset has to undo each.
    setup_->PressKey(VK_F7);
    Wait(kHotKeyQuit);
    setup_->PressKey('Q', MOD_CONTROL | MOD_SHIFT);
    Wait(kHotKeyPin);
    setup_->PressKey(VK_BACK);
    setup_->Click(L"hotkey_reset");
    for (int action = 0; action < kHotKeyActionCount; ++action) {
        EXPECT_EQ(HotKeyText(action), kDefaultTexts[action]) << action;
        const HotKeyActionInfo& info = GetHotKeyActionInfo(action);
        // The shown text is checked against this file's table, the stored pair against the
        // program's own list of defaults.
        EXPECT_EQ(StoredHotKey(action), std::make_pair(info.defaultKey, info.defaultModifiers)) << action;
    }
    EXPECT_EQ(RegisteredCount(), kDefaultRegistered);
}

TEST_F(SetupHotKeyTest, TheQuickSaveHotKeyShowsInTheOutputPageHint) {
    setup_->ShowPage(SetupWnd::kOutputPage);
    EXPECT_EQ(setup_->Text(L"output_quicksave_hint"), L"按住 Shift 点保存按钮，也可以到「快捷键」页配一个组合键");
    ShowHotKeys();
    Wait(kHotKeyQuickSave);
    setup_->PressKey('S', MOD_CONTROL | MOD_SHIFT);
    // The output page is not shown again before this check, so the assignment itself must have
    // updated its hint.
    EXPECT_EQ(setup_->Text(L"output_quicksave_hint"), L"按住 Shift 点保存按钮，或按 Ctrl+Shift+S");
}

// A hot key the settings file cannot take is told to the user, and the
// page shows, and registers, the one that is kept; so is a reset the file
// cannot take. A file too large to be read at all holds no hot key: the
// registry keeps what is set.
TEST_F(SetupHotKeyTest, AHotKeyThatCannotBeStoredIsToldAndNotShown) {
    // "76,3" is Ctrl+Alt+L, the scrolling capture's default, and "118,3" is Ctrl+Alt+F7 for the
    // quit action, which has no default. That lets the reset be seen on the quit action.
    const std::string kept = "[HotKeys]\r\nAction2=76,3\r\nAction7=118,3\r\n";
    std::vector<UnwritableIni> inis = UnwritableInis(kept);
    inis.push_back({"larger than the program reads", kept + "x=" + std::string(1 << 20, 'a') + "\r\n", false});
    for (const UnwritableIni& ini : inis) {
        // Tells the added file from the others by its size: the 1048576 letters and the text
        // around them pass the limit of 1 << 20 bytes.
        const bool registryKeepsIt = ini.bytes.size() > (1u << 20);
        QelixTest::ScriptedDialogs dialogs;
        PutIni(ini);
        ShowHotKeys();
        Wait(kHotKeyScrollingCapture);
        // "116,6" is longer than the "76,3" it would replace.
        setup_->PressKey(VK_F5, MOD_CONTROL | MOD_SHIFT);
        EXPECT_TRUE(setup_->SaveScreenshot(L"setup_hotkey_not_kept.png"));
        // Compared as a bool, since EXPECT_EQ would print the contents, here up to a megabyte, on
        // a mismatch.
        EXPECT_TRUE(ReadIniBytes() == ini.bytes) << ini.name;
        EXPECT_EQ(dialogs.messageBoxes.size(), registryKeepsIt ? 0u : 1u) << ini.name;
        for (const QelixTest::ShownMessageBox& box : dialogs.messageBoxes) {
            EXPECT_EQ(box.text, kSettingNotKeptText) << ini.name;
        }
        // Where the registry takes the new combination it counts as stored; in the other files the
        // old Ctrl+Alt+L must remain in the store, on the page and registered.
        const std::pair<UINT, UINT> shown = registryKeepsIt ? std::make_pair(UINT(VK_F5), UINT(MOD_CONTROL | MOD_SHIFT))
                                                            : std::make_pair(UINT('L'), kCtrlAlt);
        EXPECT_EQ(HotKeyText(kHotKeyScrollingCapture), registryKeepsIt ? L"Ctrl+Shift+F5" : L"Ctrl+Alt+L") << ini.name;
        EXPECT_EQ(StoredHotKey(kHotKeyScrollingCapture), shown) << ini.name;
        EXPECT_TRUE(GetAppSettings().IsHotKeyRegistered(kHotKeyScrollingCapture)) << ini.name;

        // The quit action's "0,0" is shorter than its "118,3": only the
        // read-only file keeps the old one.
        dialogs.messageBoxes.clear();
        setup_->Click(L"hotkey_reset");
        EXPECT_EQ(dialogs.messageBoxes.size(), ini.readOnly ? 1u : 0u) << ini.name;
        EXPECT_EQ(HotKeyText(kHotKeyQuit), ini.readOnly ? L"Ctrl+Alt+F7" : L"无") << ini.name;
        EXPECT_EQ(HotKeyText(kHotKeyScrollingCapture), L"Ctrl+Alt+L") << ini.name;
        // Removes what this round left in the registry, so that the next file is not judged by an
        // older value.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Qelix");
    }
}

}  // namespace
