// The settings window itself and its general, appearance and about pages:
// page switching with a screenshot of every page, the start-with-Windows
// value, element detection, the frame colours, the about texts and how the
// window closes.
#include <gtest/gtest.h>

#include <vector>

#include "app/shell/AppPaths.h"
#include "tests/editor/setup/SetupWindowKit.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using SetupTest::ReadRunValue;
using SetupTest::SetupWindow;
using SetupTest::SetupWindowTest;
using SetupTest::WriteRunValue;

// A settings window that cannot read its executable's path.
class PathlessSetupWnd : public SetupWnd {
protected:
    // The window asks for its path through this virtual method, and the empty string stands for a
    // failed lookup.
    std::wstring GetExecutablePath() const override { return std::wstring(); }
};

// A settings window whose creation fails after the window had begun: it
// goes while Create runs.
class StillbornSetupWnd : public SetupWnd {
public:
    explicit StillbornSetupWnd(int* deletions) : deletions_(deletions) {}
    // The counter belongs to the test, so it can still be read after the window object is gone.
    ~StillbornSetupWnd() override { ++*deletions_; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The base class handles WM_CREATE first, so the window has done its own setup before the
        // failure. The -1 then makes the system destroy the window and return a null handle from
        // the creating call.
        const LRESULT result = SetupWnd::HandleMessage(message, wParam, lParam);
        return message == WM_CREATE ? -1 : result;
    }

private:
    int* deletions_;
};

// Outside the window classes this calls the free function, not the method PathlessSetupWnd
// overrides. The quotes keep a path with spaces together as one program name in the Run command.
std::wstring QuotedExecutablePath() { return L"\"" + GetExecutablePath() + L"\""; }

TEST_F(SetupWindowTest, OpensOnTheGeneralPageAndShowsEveryPage) {
    SetupWindow setup;
    ASSERT_TRUE(setup.IsOpen());
    wchar_t className[64] = {}, title[64] = {};
    GetClassNameW(setup.Handle(), className, 64);
    GetWindowTextW(setup.Handle(), title, 64);
    EXPECT_STREQ(className, L"SetupWnd");
    EXPECT_STREQ(title, L"设置");
    EXPECT_EQ(setup.Page(), SetupWnd::kGeneralPage);
    EXPECT_TRUE(setup.IsSelected(L"normal_button"));
    // Going backwards from 4 makes the first click a real change, since the window opens on page
    // 0, and page 0 is then reached by a click as well.
    for (int page : {4, 3, 2, 1, 0}) {
        setup.ShowPage(page);
        EXPECT_EQ(setup.Page(), page) << SetupTest::kPageNames[page];
        EXPECT_TRUE(setup.SaveScreenshot(std::wstring(L"setup_") + SetupTest::kPageNames[page] + L".png"));
    }
}

// The window is destroyed inside the creating call, so both the message handling and CreateCentred
// could claim the object. A count of 0 would be a leak, 2 a double delete. CreateCentred is called
// directly because SetupWindow reports a null handle as a test failure.
TEST_F(SetupWindowTest, AWindowThatGoesWhileBeingMadeIsDeletedOnce) {
    int deletions = 0;
    EXPECT_EQ(SetupWnd::CreateCentred(new StillbornSetupWnd(&deletions)), nullptr);
    EXPECT_EQ(deletions, 1);
}

// Each click takes effect at once, without a confirming step: the first writes the Run value, the
// second removes it.
TEST_F(SetupWindowTest, StartWithWindowsWritesAndRemovesTheQuotedPath) {
    SetupWindow setup;
    EXPECT_FALSE(setup.IsSelected(L"start_with_windows_option"));
    EXPECT_EQ(ReadRunValue(), L"<none>");
    setup.Click(L"start_with_windows_option");
    EXPECT_TRUE(setup.IsSelected(L"start_with_windows_option"));
    EXPECT_EQ(ReadRunValue(), QuotedExecutablePath());
    EXPECT_TRUE(SetupWnd::IsStartWithWindows());
    setup.Click(L"start_with_windows_option");
    EXPECT_FALSE(setup.IsSelected(L"start_with_windows_option"));
    EXPECT_EQ(ReadRunValue(), L"<none>");
    EXPECT_FALSE(SetupWnd::IsStartWithWindows());
}

// A stored value counts as switched on even when it names another path, and opening alone replaces
// it.
TEST_F(SetupWindowTest, OpeningRewritesAnExistingRunValueWithThisExecutable) {
    WriteRunValue(L"C:\\old place\\qelix.exe");
    SetupWindow setup;
    EXPECT_TRUE(setup.IsSelected(L"start_with_windows_option"));
    EXPECT_EQ(ReadRunValue(), QuotedExecutablePath());
}

// Without a path there is nothing to write, so the switch falls back to off. A value already
// stored is neither rewritten nor removed, although the switch shows off.
TEST_F(SetupWindowTest, AnUnreadablePathLeavesTheRunValueAndTurnsTheSwitchOff) {
    {
        SetupWindow setup(new PathlessSetupWnd());
        setup.Click(L"start_with_windows_option");
        EXPECT_FALSE(setup.IsSelected(L"start_with_windows_option"));
        EXPECT_EQ(ReadRunValue(), L"<none>");
    }
    WriteRunValue(L"C:\\kept\\qelix.exe");
    SetupWindow setup(new PathlessSetupWnd());
    EXPECT_FALSE(setup.IsSelected(L"start_with_windows_option"));
    EXPECT_EQ(ReadRunValue(), L"C:\\kept\\qelix.exe");
}

TEST_F(SetupWindowTest, DetectionOptionsShowAndStoreTheChoice) {
    struct Case {
        long long stored;  // -1: no value
        const wchar_t* selected;
        long long afterOpening;
    };
    const Case cases[] = {
        {-1, L"ui_detect_window_option", 0},
        {0, L"ui_detect_window_option", 0},
        {1, L"ui_detect_element_option", 1},
    };
    for (const Case& c : cases) {
        // Opening writes the choice back, so the key is removed to keep one case's value out of
        // the next.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Qelix");
        if (c.stored >= 0) WriteDword(L"UiStyle", L"UiDetectElement", static_cast<DWORD>(c.stored));
        SetupWindow setup;
        EXPECT_TRUE(setup.IsSelected(c.selected)) << c.stored;
        // Opening writes the shown choice back.
        EXPECT_EQ(ReadDword(L"UiStyle", L"UiDetectElement"), c.afterOpening) << c.stored;
    }
    // The last case left 1 stored, so this window opens on element detection and the click on the
    // window option is a real change.
    SetupWindow setup;
    setup.Click(L"ui_detect_window_option");
    EXPECT_EQ(ReadDword(L"UiStyle", L"UiDetectElement"), 0);
    EXPECT_FALSE(GetAppSettings().GetDetectElement());
    setup.Click(L"ui_detect_element_option");
    EXPECT_TRUE(setup.IsSelected(L"ui_detect_element_option"));
    EXPECT_FALSE(setup.IsSelected(L"ui_detect_window_option"));
    EXPECT_TRUE(GetAppSettings().GetDetectElement());
}

// The two colours are stored as a pair, after each edit, if both texts parse. The cases share one
// window and build on each other: "#GG0000" leaves the 0xFF123456 of the case before it. After
// "FF00" nothing is stored, so opening the page does not write the defaults either.
TEST_F(SetupWindowTest, FrameColoursAreStoredOnlyWhenBothTextsParse) {
    SetupWindow setup;
    setup.ShowPage(SetupWnd::kAppearancePage);
    EXPECT_EQ(setup.Text(L"clip_border_edit"), L"#00A200");
    EXPECT_EQ(setup.Text(L"magnifier_border_edit"), L"#00A200");
    struct Case {
        const wchar_t* clipText;
        long long clip;  // -1: nothing stored
        long long magnifier;
    };
    // The magnifier text is not touched here, yet its default 0xFF00A200 is stored with the first
    // frame colour that parses.
    const Case cases[] = {
        {L"FF00", -1, -1},
        {L"#FF0000", 0xFFFF0000, 0xFF00A200},
        {L"80FF0000", 0x80FF0000, 0xFF00A200},
        {L" 12 34\t56 ", 0xFF123456, 0xFF00A200},
        {L"#GG0000", 0xFF123456, 0xFF00A200},
    };
    for (const Case& c : cases) {
        setup.Type(L"clip_border_edit", c.clipText);
        EXPECT_EQ(ReadDword(L"UiStyle", L"ClipBorder"), c.clip) << c.clipText;
        EXPECT_EQ(ReadDword(L"UiStyle", L"MagnifierBorder"), c.magnifier) << c.clipText;
        // The swatch follows the stored colour, not the typed text, so it is compared once there
        // is one.
        if (c.clip >= 0) {
            EXPECT_EQ(setup.Control(L"clip_color_swatch")->GetBackgroundColor(), static_cast<DWORD>(c.clip))
                << c.clipText;
        }
    }
    // A magnifier text that does not parse holds back the frame colour too.
    setup.Type(L"magnifier_border_edit", L"#12");
    setup.Type(L"clip_border_edit", L"#0000FF");
    EXPECT_EQ(ReadDword(L"UiStyle", L"ClipBorder"), 0xFF123456);
    EXPECT_EQ(setup.Control(L"clip_color_swatch")->GetBackgroundColor(), 0xFF123456u);
    // Repairing the magnifier text also stores the #0000FF that had been waiting in the other
    // edit.
    setup.Type(L"magnifier_border_edit", L"#654321");
    EXPECT_EQ(ReadDword(L"UiStyle", L"ClipBorder"), 0xFF0000FF);
    EXPECT_EQ(ReadDword(L"UiStyle", L"MagnifierBorder"), 0xFF654321);
    EXPECT_EQ(setup.Control(L"magnifier_color_swatch")->GetBackgroundColor(), 0xFF654321u);
}

TEST_F(SetupWindowTest, PresetsSetBothColoursAndStoredColoursShowAtOpening) {
    // Stored before the window is made, because it reads the colours at opening. The alpha 0x80 is
    // missing from the text but kept in the swatch; parsing the shown text again would have given
    // 0xFFABCDEF.
    WriteDword(L"UiStyle", L"ClipBorder", 0x80ABCDEF);
    WriteDword(L"UiStyle", L"MagnifierBorder", 0xFF102030);
    SetupWindow setup;
    setup.ShowPage(SetupWnd::kAppearancePage);
    EXPECT_EQ(setup.Text(L"clip_border_edit"), L"#ABCDEF");
    EXPECT_EQ(setup.Text(L"magnifier_border_edit"), L"#102030");
    EXPECT_EQ(setup.Control(L"clip_color_swatch")->GetBackgroundColor(), 0x80ABCDEFu);
    struct Case {
        const wchar_t* button;
        const wchar_t* text;
        DWORD color;
    };
    for (const Case& c : {Case{L"marlet_style_button", L"#3370FF", 0xFF3370FF},
                          Case{L"pondel_style_button", L"#07C160", 0xFF07C160}}) {
        setup.Click(c.button);
        EXPECT_EQ(setup.Text(L"clip_border_edit"), c.text) << c.button;
        EXPECT_EQ(setup.Text(L"magnifier_border_edit"), c.text) << c.button;
        EXPECT_EQ(ReadDword(L"UiStyle", L"ClipBorder"), c.color) << c.button;
        EXPECT_EQ(ReadDword(L"UiStyle", L"MagnifierBorder"), c.color) << c.button;
        EXPECT_EQ(setup.Control(L"magnifier_color_swatch")->GetBackgroundColor(), c.color) << c.button;
    }
}

TEST_F(SetupWindowTest, AboutPageShowsTheVersionAndOpensTheHomePage) {
    // Declared before the window so that it outlives it and records the launch made by the click
    // below.
    QelixTest::ScriptedDialogs dialogs;
    SetupWindow setup;
    setup.ShowPage(SetupWnd::kAboutPage);
    EXPECT_EQ(setup.Text(L"version"), L"版本号:1.0.0");
    // rfind from position 0 tests for a prefix; the date behind it is left open.
    EXPECT_EQ(setup.Text(L"public_date").rfind(L"发布时间：", 0), 0u);
    EXPECT_NE(setup.Text(L"statement").find(L"qelix"), std::wstring::npos);
    EXPECT_TRUE(setup.SaveScreenshot(L"setup_about.png"));
    setup.Click(L"site");
    ASSERT_EQ(dialogs.shellLaunches.size(), 1u);
    EXPECT_EQ(dialogs.shellLaunches[0].target, SetupWnd::kHomePage);
}

TEST_F(SetupWindowTest, ClosesByItsButtonOrTheSystemMenuButNotByEscape) {
    {
        SetupWindow setup;
        PostMessageW(setup.Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
        QelixTest::PumpFor(30);
        EXPECT_TRUE(setup.IsOpen());
        setup.Click(L"btnClose");
        // Closing goes through messages, so the test pumps until the handle is dead, for two
        // seconds at most.
        EXPECT_TRUE(QelixTest::PumpUntil([&] { return !setup.IsOpen(); }, 2000));
    }
    SetupWindow setup;
    PostMessageW(setup.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(QelixTest::PumpUntil([&] { return !setup.IsOpen(); }, 2000));
}

// What the test saw from inside the modal loop of OpenSetupWindow.
struct ModalVisit {
    HWND window = nullptr;
    std::vector<HWND> windowsAfterSecondRequest;
    // Starts as true so that a visit that never gets this far fails the test.
    bool iconicAfterSecondRequest = true;
    UINT_PTR closer = 0;
};
// Global because a timer callback gets no pointer of the caller's.
ModalVisit g_visit;

BOOL CALLBACK CollectSetupWindows(HWND window, LPARAM windows) {
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (wcscmp(className, L"SetupWnd") == 0) reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// Looks at this thread's windows, which include those opened by a nested modal loop.
std::vector<HWND> SetupWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectSetupWindows, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The close commands are posted, so the windows still exist on return and go when a message loop
// runs.
void CloseSetupWindows() {
    for (HWND window : SetupWindows()) PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Ends a second window's own modal loop, should one have opened.
VOID CALLBACK CloseAllSetupWindows(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    CloseSetupWindows();
}

VOID CALLBACK VisitModalLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    // The timer repeats until killed. It goes first, because a loop started by the second request
    // would otherwise call this function again.
    KillTimer(nullptr, timer);
    g_visit.window = FindWindowW(L"SetupWnd", L"设置");
    if (g_visit.window == nullptr) return;
    // Minimised so that the second request has something visible to undo: it must restore this
    // window.
    ShowWindow(g_visit.window, SW_MINIMIZE);
    // Must be set before the second request, which would not return while a modal loop of its own
    // ran.
    g_visit.closer = SetTimer(nullptr, 0, 300, CloseAllSetupWindows);
    OpenSetupWindow();  // a second request while the first one's loop runs
    g_visit.windowsAfterSecondRequest = SetupWindows();
    g_visit.iconicAfterSecondRequest = IsIconic(g_visit.window) != FALSE;
    // Ends the first window's loop, which lets the test's own OpenSetupWindow call return.
    CloseSetupWindows();
}

TEST_F(SetupWindowTest, OpensOneModalWindowAtATime) {
    g_visit = ModalVisit();
    // Set before the call below, which blocks until the window closes; its modal loop is what
    // delivers the timer.
    SetTimer(nullptr, 0, 100, VisitModalLoop);
    OpenSetupWindow();
    // When the second request returns at once the closer has not fired yet, and left running it
    // could close a later test's window.
    KillTimer(nullptr, g_visit.closer);
    ASSERT_NE(g_visit.window, nullptr);
    EXPECT_EQ(g_visit.windowsAfterSecondRequest.size(), 1u);
    EXPECT_FALSE(g_visit.iconicAfterSecondRequest);
    EXPECT_FALSE(IsWindow(g_visit.window));
}

}  // namespace
