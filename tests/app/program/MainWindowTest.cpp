/*
 * Runs the program's main window on the test's own thread and checks what a user gets from it: the
 * tray icon and its menu, hot keys, files handed over by WM_COPYDATA, toasts, and the windows
 * these lead to. A test usually opens the window through the fixture, posts a message or makes a
 * real input, then pumps messages until the result shows, since the window can act only while its
 * thread pumps. Modal settings windows are reached by a timer that shares two globals with its
 * caller. A window on a second thread plays the other program where stacking order and clicks
 * elsewhere matter.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "annotate/DesktopToastWnd.h"
#include "app/overlay/CanvasViewWnd.h"
#include "app/program/CommandLineFile.h"
#include "app/program/MainWnd.h"
#include "app/shell/AppSettings.h"
#include "editor/HistoryWnd.h"
#include "editor/ProjectFile.h"
#include "framework/core/UIGdiHolders.h"
#include "tests/app/program/ProgramTestSupport.h"
#include "tests/app/shell/ShellTestFiles.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/support/DesktopState.h"
#include "tests/support/HostTools.h"
#include "tests/support/LayoutKit.h"
#include "tests/support/ProjectDocuments.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SkinKit.h"
#include "tests/support/TestWindow.h"
#include "tests/support/TrayMenu.h"

namespace {

using ProgramTest::WaitForToast;
using QelixTest::ClickMenuItem;
using QelixTest::OpenTrayMenu;
using QelixTest::TrayMenuWindow;

constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;

// What an action shows: the toast with the text, or an image editor when
// there is no text (the editor is closed again).
constexpr wchar_t kEditor[] = L"";

// An empty text picks the editor branch, so one case table can hold kEditor beside real toast
// texts. The result is an AssertionResult so that a failure can tell which toast was showing
// instead.
testing::AssertionResult Shows(const std::wstring& toast) {
    if (!toast.empty()) {
        if (WaitForToast(toast)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no toast; shown: \"" << ProgramTest::ShownToastText() << "\"";
    }
    // The editors are closed before the verdict, so success and failure both leave none open for
    // the next case. From then on the handle is good only for the comparison with null.
    const HWND editor = ProgramTest::WaitForEditor();
    ProgramTest::CloseEditors();
    if (editor != nullptr) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no image editor";
}

// The settings window runs a modal loop of its own: a timer that fires in
// that loop notes the window, lets the test visit it, and closes it.
HWND g_settingsSeen = nullptr;
// Set by OpensSettingsWindow and emptied again at its end. A timer callback takes no argument of
// the caller's, so the visit has to travel in a global; empty means the window is closed
// unvisited.
std::function<void(HWND)> g_settingsVisit;

// While there is no settings window the callback returns with the timer still running and looks
// again at the next tick. Once the window is found the timer is stopped before the visit, because
// a visit may pump messages and would otherwise enter this callback a second time.
VOID CALLBACK CloseSettingsWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND window = FindWindowW(L"SetupWnd", nullptr);
    if (window == nullptr) return;
    KillTimer(nullptr, timer);
    g_settingsSeen = window;
    if (g_settingsVisit) g_settingsVisit(window);
    // Posted, not sent: the modal loop handles the close after this callback has returned, not
    // while it is still running inside that loop.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Works for both kinds of trigger. One that runs the modal loop itself returns when the window has
// already come and gone; one that merely posts a message returns at once, and the window then
// lives inside the PumpUntil below.
testing::AssertionResult OpensSettingsWindow(const std::function<void()>& trigger,
                                             std::function<void(HWND)> visit = nullptr) {
    g_settingsSeen = nullptr;
    g_settingsVisit = std::move(visit);
    // With a null window SetTimer ignores the id it is given and makes up a new one, so the
    // returned id is the one to stop.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseSettingsWindow);
    trigger();
    // Both conditions are needed: before the window is noted the handle is null, which IsWindow
    // also calls no window, and the wait would end at once.
    const bool closed =
        QelixTest::PumpUntil([] { return g_settingsSeen != nullptr && !IsWindow(g_settingsSeen); }, 3000);
    // Needed when no settings window came, as the callback then never stopped the timer. After a
    // normal run the timer is already gone and the call merely fails.
    KillTimer(nullptr, timer);
    g_settingsVisit = nullptr;
    if (closed) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no settings window came and went";
}

// Dispatches through the loop's translate step until WM_QUIT comes.
bool PumpUntilQuit(DWORD timeoutMs = 3000) {
    // The unsigned difference of two tick counts stays right when the counter wraps to zero
    // between them.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // PM_REMOVE has taken WM_QUIT off the queue, so it does not end a loop that a later
            // test runs on this thread.
            if (message.message == WM_QUIT) return true;
            if (Wui::CPaintManagerUI::TranslateLoopMessage(&message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Sleeps until new input comes, but 10 ms at most, so the time limit is still tested when
        // no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return false;
}

// The main window is not opened in SetUp: a test can first change settings, write the ini file or
// occupy hot keys, and then call Open to see how the program starts under those conditions.
class MainWindowTest : public SettingsTest::CleanSettings {
protected:
    void SetUp() override {
        CleanSettings::SetUp();
        ASSERT_TRUE(QelixTest::UseEmbeddedSkin());
        Wui::CPaintManagerUI::SetInstanceHandle(GetModuleHandleW(nullptr));
    }
    // What the main window opened goes before the window itself, and the toast after it. Some
    // tests have already called DestroyInstance by then, so it has to accept a second call. The
    // last pump handles messages still queued, so they do not reach the next test.
    void TearDown() override {
        CloseOverlay();
        ProgramTest::CloseEditors();
        MainWnd::DestroyInstance();
        ProgramTest::CloseToast();
        QelixTest::PumpFor(30);
    }

    // Hands on whatever Create gives, null included, which is why the tests assert on the handle
    // before using it. The window is not made visible; the fixture keeps no pointer, since
    // MainWnd::Instance finds the object.
    HWND Open() {
        MainWnd* window = MainWnd::Instance();
        HWND handle = window->Create(nullptr, L"", MainWnd::kWindowStyle, MainWnd::kWindowExStyle, 0);
        window->ShowWindow(false, true);
        return handle;
    }

    // The capture overlay's window once it is open; null when it never opens.
    static HWND WaitForOverlay() {
        // The wait's own answer is dropped: GetOpen is asked again below, so a wait that ran out
        // ends in null.
        QelixTest::PumpUntil([] { return CanvasViewWnd::GetOpen() != nullptr; });
        CanvasViewWnd* open = CanvasViewWnd::GetOpen();
        return open != nullptr ? open->GetHWND() : nullptr;
    }
    static void CloseOverlay() {
        if (CanvasViewWnd* open = CanvasViewWnd::GetOpen()) DestroyWindow(open->GetHWND());
        QelixTest::PumpFor(10);
    }
};

TEST_F(MainWindowTest, IsAHiddenToolWindowOfItsClass) {
    HWND main = Open();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(FindWindowW(L"MainWnd", nullptr), main);
    EXPECT_FALSE(IsWindowVisible(main));
    // Compared as a whole, so a class style bit gained or lost fails the test. The extended style
    // below is masked and may hold further bits.
    EXPECT_EQ(GetClassLongW(main, GCL_STYLE), static_cast<DWORD>(0x80B));
    EXPECT_EQ(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
}

// Wine's own tray window, used when the X desktop has no tray.
HWND WineTray() { return FindWindowW(L"__winex11_standalone_tray", nullptr); }

// Without a Wine tray the parent is null, and FindWindowExW then searches the top-level windows
// instead of failing.
HWND TrayIconButton() { return FindWindowExW(WineTray(), nullptr, L"__winex11_tray_icon", nullptr); }

// A real click of the mouse on the middle of a window.
void ClickWith(HWND window, DWORD down, DWORD up) {
    RECT frame{};
    GetWindowRect(window, &frame);
    // The mouse events below carry no position of their own and act where the cursor stands, so it
    // has to be moved first.
    SetCursorPos((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = down;
    input[1].mi.dwFlags = up;
    // Press and release go in one call, so no other input can slip in between them.
    SendInput(2, input, sizeof(INPUT));
}

TEST_F(MainWindowTest, LivesInTheTray) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(QelixTest::PumpUntil([] { return TrayIconButton() != nullptr && IsWindowVisible(WineTray()); }));

    // A right click on the icon opens the tray menu at the pointer.
    ClickWith(TrayIconButton(), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(QelixTest::PumpUntil([] { return TrayMenuWindow() != nullptr && IsWindowVisible(TrayMenuWindow()); }));
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT menu{}, tray{};
    GetWindowRect(TrayMenuWindow(), &menu);
    // PtInRect leaves out the right and bottom edges, so a pointer exactly on a corner can count
    // as outside. One pixel down and right finds a menu whose top left corner is at the pointer,
    // one pixel up and left a menu whose bottom right corner is.
    EXPECT_TRUE(PtInRect(&menu, POINT{cursor.x + 1, cursor.y + 1}) || PtInRect(&menu, POINT{cursor.x - 1, cursor.y - 1}));
    GetWindowRect(WineTray(), &tray);
    QelixTest::PumpFor(100);
    RECT shot{0, 0, std::max(tray.right, menu.right) + 16, std::max(tray.bottom, menu.bottom) + 16};
    EXPECT_TRUE(QelixTest::SaveScreenPng(shot, QelixTest::ArtifactPath(L"program-tray-menu.png")));
    // The menu is taken down by hand, so the left click that follows meets the icon with no menu
    // open.
    DestroyWindow(TrayMenuWindow());

    // A left click starts a capture.
    ClickWith(TrayIconButton(), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    EXPECT_NE(WaitForOverlay(), nullptr);
    CloseOverlay();

    // The icon goes with the window.
    MainWnd::DestroyInstance();
    // A button that no longer exists and a tray that is no longer visible both count as the icon
    // being gone.
    EXPECT_TRUE(QelixTest::PumpUntil([] { return TrayIconButton() == nullptr || !IsWindowVisible(WineTray()); }));
}

// A restarted shell has lost every tray icon and tells the top-level
// windows so; the program puts its icon back.
TEST_F(MainWindowTest, PutsItsTrayIconBackWhenTheShellComesBack) {
    HWND main = Open();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QelixTest::PumpUntil([] { return TrayIconButton() != nullptr; }));
    // The shell knows an icon by its window and id, so these two fields are enough to delete it.
    // The program is not told, which leaves it as a restarted shell would: believing in an icon
    // that is no longer there.
    NOTIFYICONDATAW lost{};
    lost.cbSize = sizeof lost;
    lost.hWnd = main;
    lost.uID = kTrayIconId;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &lost));
    ASSERT_TRUE(QelixTest::PumpUntil([] { return TrayIconButton() == nullptr; }));
    // RegisterWindowMessageW gives the same number to every caller that passes the same name, so
    // this is the message the shell itself would broadcast. Sent, not posted, it has been handled
    // when the call returns.
    SendMessageW(main, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(QelixTest::PumpUntil([] { return TrayIconButton() != nullptr; }));
}

TEST_F(MainWindowTest, RegistersAllNineHotKeys) {
    AppSettings& settings = GetAppSettings();
    // Quit and quick save are given combinations before the window opens, so that the loop over
    // all actions below can expect every one to be registered.
    settings.SetHotKey(kHotKeyQuit, VK_F7, kCtrlAlt);
    settings.SetHotKey(kHotKeyQuickSave, VK_F8, kCtrlAlt);
    ASSERT_NE(Open(), nullptr);
    for (int action = 0; action < kHotKeyActionCount; ++action) EXPECT_TRUE(settings.IsHotKeyRegistered(action));
    EXPECT_EQ(ProgramTest::ShownToastText(), L"");
    // The window's end lets go of them.
    MainWnd::DestroyInstance();
    for (int action = 0; action < kHotKeyActionCount; ++action) EXPECT_FALSE(settings.IsHotKeyRegistered(action));
}

TEST_F(MainWindowTest, SaysWhichHotKeysAnotherProgramHolds) {
    QelixTest::TestWindow other(50, 50);
    // Windows lets a combination be registered once across the whole desktop, so holding it with
    // another window of this same process makes the program's own registration fail just as a
    // foreign program would.
    ASSERT_TRUE(RegisterHotKey(other.Handle(), 1, MOD_ALT, 'X'));
    ASSERT_TRUE(RegisterHotKey(other.Handle(), 2, kCtrlAlt, 'G'));
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(WaitForToast(L"以下快捷键已被其他程序占用：抓取截图、录制 GIF"));
    EXPECT_FALSE(GetAppSettings().IsHotKeyRegistered(kHotKeyCapture));
    // A refused combination does not stop the others from being registered.
    EXPECT_TRUE(GetAppSettings().IsHotKeyRegistered(kHotKeyPin));
    UnregisterHotKey(other.Handle(), 1);
    UnregisterHotKey(other.Handle(), 2);
}

// A combination two of the program's own actions were given (in the ini
// file, by hand) is not another program's: the toast names both actions.
TEST_F(MainWindowTest, SaysWhichOfItsOwnActionsShareAHotKey) {
    QelixTest::TestWindow other(50, 50);
    ASSERT_TRUE(RegisterHotKey(other.Handle(), 1, kCtrlAlt, 'G'));
    // The value is the key code and then the modifiers: 68 is 'D', and 3 is MOD_ALT (1) plus
    // MOD_CONTROL (2). It is written before Open, which is when the clash has to be noticed.
    WriteIni(L"HotKeys", L"Action7", L"68,3");  // quit on Ctrl+Alt+D, the pin's
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(WaitForToast(L"以下快捷键已被其他程序占用：录制 GIF；「退出程序」和「钉住选区」用了同一个组合，"
                             L"「退出程序」暂时不生效"));
    // Of the two actions sharing the combination the pin keeps it and quit goes without, which is
    // what the toast says.
    EXPECT_TRUE(GetAppSettings().IsHotKeyRegistered(kHotKeyPin));
    EXPECT_FALSE(GetAppSettings().IsHotKeyRegistered(kHotKeyQuit));
    UnregisterHotKey(other.Handle(), 1);
}

TEST_F(MainWindowTest, PostedHotKeysRunTheirActions) {
    AppSettings& settings = GetAppSettings();
    settings.SetHotKey(kHotKeyQuit, VK_F7, kCtrlAlt);
    HWND main = Open();
    ASSERT_NE(main, nullptr);
    // Answers the file dialog with the path below, so the open action does not wait for a user,
    // and keeps a record of the dialogs asked for, which is counted later.
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = ProgramTest::GoodImagePath();

    // The capture keys open the overlay; the action of any other than the
    // plain capture waits there for the first selection. Another capture key
    // leaves the open overlay as it is.
    for (int action : {kHotKeyCapture, kHotKeyPin, kHotKeyScrollingCapture, kHotKeyGifRecording,
                       kHotKeyQrRecognition}) {
        PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(action), 0);
        HWND overlay = WaitForOverlay();
        ASSERT_NE(overlay, nullptr) << action;
        EXPECT_EQ(CanvasViewWnd::GetOpen()->GetPendingHotKeyAction(), action) << action;
        // Capture is asked for in both ways, by hot key and by the start message. The checks below
        // compare the window and its waiting action, so neither a replaced overlay nor an
        // overwritten action would pass.
        PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeyCapture), 0);
        PostMessageW(main, kStartCaptureMessage, 0, 0);
        QelixTest::PumpFor(50);
        ASSERT_NE(CanvasViewWnd::GetOpen(), nullptr) << action;
        EXPECT_EQ(CanvasViewWnd::GetOpen()->GetHWND(), overlay) << action;
        EXPECT_EQ(CanvasViewWnd::GetOpen()->GetPendingHotKeyAction(), action) << action;
        CloseOverlay();
    }

    // The message is posted, so the trigger returns at once and the settings window runs its loop
    // inside the pump of OpensSettingsWindow.
    EXPECT_TRUE(OpensSettingsWindow([main] {
        PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeySettings), 0);
    }));
    // The hot keys the settings window gave up while it was open are back.
    EXPECT_TRUE(GetAppSettings().IsHotKeyRegistered(kHotKeySettings));
    PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeyOpenFile), 0);
    EXPECT_TRUE(Shows(kEditor));
    EXPECT_EQ(dialogs.fileDialogs.size(), 1u);

    // An id that is not registered does nothing; the quit key ends the loop.
    ProgramTest::CloseToast();
    // Quick save was given no combination in this test, quit was. Both wait in the queue in this
    // order, so quick save has been dealt with by the time quit ends the loop, and a toast from it
    // would show in the last check.
    PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeyQuickSave), 0);
    PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeyQuit), 0);
    EXPECT_TRUE(PumpUntilQuit());
    EXPECT_EQ(ProgramTest::ShownToastText(), L"");
}

TEST_F(MainWindowTest, TrayMenuItemsReachTheirActions) {
    HWND main = Open();
    ASSERT_NE(main, nullptr);
    QelixTest::ScriptedDialogs dialogs;
    dialogs.fileAnswer = ProgramTest::GoodImagePath();

    struct Case {
        const wchar_t* item;
        const wchar_t* toast;
    };
    const Case cases[] = {
        {L"btnOpenFile", kEditor},
    };
    for (const Case& c : cases) {
        ProgramTest::CloseToast();
        HWND menu = OpenTrayMenu(main);
        ASSERT_NE(menu, nullptr) << c.item;
        ClickMenuItem(menu, c.item);
        EXPECT_TRUE(Shows(c.toast)) << c.item;
        EXPECT_FALSE(IsWindowVisible(menu)) << c.item;
    }
    // The history window opens once; asking again raises the same window.
    HWND history = nullptr;
    // The first round notes the window, the second has to find the same handle again; a second
    // history window would differ.
    for (int round = 0; round < 2; ++round) {
        HWND menu = OpenTrayMenu(main);
        ASSERT_NE(menu, nullptr);
        ClickMenuItem(menu, L"btnHistory");
        ASSERT_TRUE(QelixTest::PumpUntil([] { return HistoryWnd::GetInstance() != nullptr; }));
        if (history == nullptr) history = HistoryWnd::GetInstance()->GetHWND();
        EXPECT_EQ(HistoryWnd::GetInstance()->GetHWND(), history);
        EXPECT_TRUE(IsWindowVisible(history));
    }
    DestroyWindow(history);

    HWND menu = OpenTrayMenu(main);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(OpensSettingsWindow([&] { ClickMenuItem(menu, L"btnSetup"); }));
    EXPECT_FALSE(IsWindowVisible(menu));

    menu = OpenTrayMenu(main);
    ASSERT_NE(menu, nullptr);
    ClickMenuItem(menu, L"btnCapture");
    EXPECT_NE(WaitForOverlay(), nullptr);
    EXPECT_FALSE(IsWindowVisible(menu));
    CloseOverlay();

    // Just one of the items clicked so far asks for a file, so a single dialog must be on record.
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    const QelixTest::ShownFileDialog& shown = dialogs.fileDialogs[0];
    const wchar_t filter[] =
        L"qelix 可编辑文件 (*.qelix)\0*.qelix\0图片文件 (*.png;*.jpg;*.bmp;*.webp)\0*.png;*.jpg;*.jpeg;*.bmp;*.webp\0";
    // A dialog filter is a run of zero-separated strings closed by an empty one. The literal
    // spells out its last zero and the compiler adds another; taking 1 off the count drops that
    // added one. The length has to be given, since a string built from the pointer alone would
    // stop at the first zero.
    EXPECT_EQ(shown.filter, std::wstring(filter, sizeof filter / sizeof filter[0] - 1));
    // Filter entries count from 1, so the .qelix files are the ones offered first.
    EXPECT_EQ(shown.filterIndex, 1u);
    EXPECT_EQ(shown.defaultExtension, L"qelix");
    EXPECT_EQ(shown.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON));

    // Quit comes last because it ends the message loop that all the steps above depend on.
    menu = OpenTrayMenu(main);
    ASSERT_NE(menu, nullptr);
    ClickMenuItem(menu, L"btnQuit");
    EXPECT_TRUE(PumpUntilQuit());
}

TEST_F(MainWindowTest, OneTrayMenuAtATimeAwayFromTheTaskbar) {
    HWND main = Open();
    ASSERT_NE(main, nullptr);
    HWND first = OpenTrayMenu(main, POINT{700, 500});
    ASSERT_NE(first, nullptr);
    HWND second = OpenTrayMenu(main, POINT{700, 500});
    QelixTest::PumpFor(50);
    EXPECT_FALSE(IsWindow(first));
    int menus = 0;
    // Counts every menu window of this thread, not just the two known handles, so a stray third
    // one would be found too. The counter travels through the LPARAM because a lambda used as a
    // callback cannot capture, and TRUE keeps the enumeration going.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM count) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == L"WuiMenuWnd") ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&menus));
    EXPECT_EQ(menus, 1);
    // The menu opens on the side away from the taskbar.
    RECT work{}, desktop{}, frame{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(second, &frame);
    // The expected edge follows the desktop the test runs on. Flag 16 belongs to a taskbar at the
    // bottom: the menu then stands on the point, with its bottom at 500. Otherwise it hangs from
    // the point, with its top at 500.
    if (GetTrayMenuFlags(work, desktop) == 16) {
        EXPECT_EQ(frame.bottom, 500);
    } else {
        EXPECT_EQ(frame.top, 500);
    }
    EXPECT_EQ(frame.left, 700);
}

TEST_F(MainWindowTest, TakesAHandedOverFileOrSaysWhyNot) {
    HWND main = Open();
    ASSERT_NE(main, nullptr);
    // The folder bears an image extension, so its name alone gives no ground to refuse it; the
    // toast has to come from finding out that it is a folder. CreateDirectoryW may fail because an
    // earlier run left it there, which does no harm to the case.
    const std::wstring folder = QelixTest::OutputPath(L"folder.png");
    CreateDirectoryW(folder.c_str(), nullptr);
    struct Case {
        std::wstring path;
        std::wstring toast;
    };
    const Case cases[] = {
        {ProgramTest::GoodImagePath(), kEditor},
        {ProgramTest::BrokenImagePath(),
         ProgramTest::CannotOpenText(ProgramTest::BrokenImagePath(), ProgramTest::kNoPictureReason)},
        {ProgramTest::MissingImagePath(),
         ProgramTest::CannotOpenText(ProgramTest::MissingImagePath(), ProgramTest::kMissingReason)},
        {folder, ProgramTest::CannotOpenText(folder, ProgramTest::kFolderReason)},
    };
    for (const Case& c : cases) {
        ProgramTest::CloseToast();
        // The size is in bytes and includes the closing zero: "a.png" would be (5 + 1) * 2 = 12.
        // Without that zero the path reads as empty, as the unterminated record below relies on.
        COPYDATASTRUCT record{kHandOffDataId, static_cast<DWORD>((c.path.size() + 1) * 2),
                              const_cast<wchar_t*>(c.path.c_str())};
        // The reply is 0 whether the file opens or is refused; the user learns of a refusal from
        // the toast alone.
        EXPECT_EQ(SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 0);
        EXPECT_TRUE(Shows(c.toast)) << c.path;
    }

    // Records of other senders are left alone.
    ProgramTest::CloseToast();
    const wchar_t unterminated[] = {L'a', L'.', L'p', L'n', L'g'};
    // Three ways to be no hand-off: an unknown id, the right id with no closing zero within its
    // bytes, and the right id with a size but no data.
    COPYDATASTRUCT foreign[] = {
        {0x1234, sizeof unterminated, const_cast<wchar_t*>(unterminated)},
        {kHandOffDataId, sizeof unterminated, const_cast<wchar_t*>(unterminated)},
        {kHandOffDataId, 64, nullptr},
    };
    for (COPYDATASTRUCT& record : foreign) SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    SendMessageW(main, WM_COPYDATA, 0, 0);
    // Gives a toast time to appear, as a check made at once could miss one that comes late.
    QelixTest::PumpFor(50);
    EXPECT_EQ(ProgramTest::ShownToastText(), L"");
}

// A window on a thread of its own, as another program's window would be.
class OtherProgramWindow {
public:
    // A window belongs to the thread that creates it, so it is made inside the new thread. The
    // constructor waits on the future, and so the handle is known and the window in place when it
    // returns.
    OtherProgramWindow() {
        std::promise<HWND> made;
        std::future<HWND> window = made.get_future();
        thread_ = std::thread([this, &made] {
            QelixTest::TestWindow own(300, 200);
            SetWindowPos(own.Handle(), HWND_TOP, 700, 300, 0, 0, SWP_NOSIZE);
            threadId_ = GetCurrentThreadId();
            // Set after the thread id is stored and the window moved, since the waiting
            // constructor may go on from here. The destructor relies on that id.
            made.set_value(own.Handle());
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        });
        handle_ = window.get();
    }
    ~OtherProgramWindow() {
        // WM_QUIT ends the thread's GetMessage loop, and the TestWindow is then destroyed on the
        // thread that made it, the one thread Windows allows to do so. The join waits until that
        // is over.
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

    HWND Handle() const { return handle_; }
    POINT Middle() const {
        RECT frame{};
        GetWindowRect(handle_, &frame);
        return POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    }
    // The window shows itself in front of every other, as a program's
    // message would, leaving the keyboard where it is.
    void ComeToFront() const {
        SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        QelixTest::PumpFor(50);
    }

private:
    std::thread thread_;
    DWORD threadId_ = 0;
    HWND handle_ = nullptr;
};

TEST_F(MainWindowTest, TheTrayMenuGoesOnEscOrAClickElsewhere) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(QelixTest::PumpUntil([] { return TrayIconButton() != nullptr && IsWindowVisible(WineTray()); }));
    const OtherProgramWindow other;
    struct Way {
        const char* name;
        std::function<void()> act;
    };
    const Way ways[] = {
        {"Esc", [] { QelixTest::PressKey("Escape"); }},
        {"a click elsewhere", [&] { QelixTest::ClickScreen(other.Middle()); }},
    };
    for (const Way& way : ways) {
        RECT icon{};
        GetWindowRect(TrayIconButton(), &icon);
        QelixTest::ClickScreen(POINT{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2}, 3);
        ASSERT_TRUE(QelixTest::PumpUntil([] { return TrayMenuWindow() != nullptr && IsWindowVisible(TrayMenuWindow()); }))
            << way.name;
        // The handle is kept so that the wait below watches this very menu. It asks for the window
        // to be destroyed; a menu merely hidden does not pass.
        HWND menu = TrayMenuWindow();
        QelixTest::PumpFor(100);
        way.act();
        EXPECT_TRUE(QelixTest::PumpUntil([menu] { return !IsWindow(menu); }, 2000)) << way.name;
        // A way that failed leaves its menu open; it is removed so the next way starts without
        // one.
        if (IsWindow(menu)) DestroyWindow(menu);
    }
}

// Asking for the history or the settings window while it is open, with
// another program's window in front of it, brings it in front of that
// window with the keyboard.
TEST_F(MainWindowTest, AnOpenHistoryOrSettingsWindowComesToTheFront) {
    ASSERT_NE(Open(), nullptr);
    const OtherProgramWindow other;
    // A failed ASSERT in here leaves just this lambda, so the caller goes on to close the window.
    // It takes a plain function pointer, which both ShowHistoryWindow and ShowSetupWindow fit.
    const auto inFrontAfterAskingAgain = [&other](HWND window, void (*ask)()) {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        SCOPED_TRACE(testing::Message() << name);
        QelixTest::PumpFor(300);  // the window settles before the other comes
        other.ComeToFront();
        // Makes sure the window really went behind the other one first; otherwise the checks after
        // asking would pass without anything having been raised.
        ASSERT_TRUE(QelixTest::IsAbove(other.Handle(), window));
        ask();
        QelixTest::PumpFor(50);
        EXPECT_EQ(GetForegroundWindow(), window);
        EXPECT_TRUE(QelixTest::IsAbove(window, other.Handle()));
    };
    ShowHistoryWindow();
    ASSERT_NE(HistoryWnd::GetInstance(), nullptr);
    const HWND history = HistoryWnd::GetInstance()->GetHWND();
    inFrontAfterAskingAgain(history, ShowHistoryWindow);
    DestroyWindow(history);

    // The settings window runs modally: the second request comes from
    // inside its loop, as a hot key would.
    EXPECT_TRUE(OpensSettingsWindow(ShowSetupWindow,
                                    [&](HWND settings) { inFrontAfterAskingAgain(settings, ShowSetupWindow); }));
}

// The message the user gets for a file the program refuses: a window at the
// bottom right of the work area, as large as the text needs, showing the
// text in white on its dark capsule.
// A project that cannot be opened is called what it is, in a toast that
// shows every word of the text.
TEST_F(MainWindowTest, AnUnopenableProjectIsSaidForWhatItIs) {
    HWND main = Open();
    ASSERT_NE(main, nullptr);
    std::vector<uint32_t> pixels(40 * 30, 0xFF3366CC);
    BITMAPINFO info{};
    // The negative height puts the top row first, and 32-bit rows need no padding, so the 40 * 30
    // = 1,200 pixels can be copied in one run.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 40, -30, 1, 32, BI_RGB};
    void* bits = nullptr;
    Wui::UIBitmapHandle image(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(image);
    std::copy(pixels.begin(), pixels.end(), static_cast<uint32_t*>(bits));
    const std::wstring good = QelixTest::OutputPath(L"完好.qelix");
    std::string error;
    ASSERT_TRUE(ProjectFile::Save(good, QelixTest::ProjectOf(image.Get(), Json::Value(Json::arrayValue)), error)) << error;
    const std::string bytes = ShellTest::ReadFileBytes(good);
    ASSERT_GT(bytes.size(), 100u);
    std::string damaged = bytes;
    damaged[damaged.size() - 20] ^= 0x5A;  // inside the data segment: its checksum fails
    // This copy differs from the good file in the version byte alone, so its toast has to come
    // from the version and not from damage.
    std::string newer = bytes;
    newer[8] = 2;  // the format version
    struct Case {
        const wchar_t* name;
        std::string content;
        const wchar_t* toast;
    };
    const Case cases[] = {
        {L"坏了.qelix", damaged, L"无法打开“坏了.qelix”：这个 .qelix 文件已损坏，无法读取"},
        {L"新版.qelix", newer, L"无法打开“新版.qelix”：它由更新版本的 qelix 保存，请先升级 qelix 再打开"},
    };
    for (const Case& c : cases) {
        ProgramTest::CloseToast();
        const std::wstring path = QelixTest::OutputPath(c.name);
        ShellTest::WriteFileBytes(path, c.content.data(), c.content.size());
        COPYDATASTRUCT record{kHandOffDataId, static_cast<DWORD>((path.size() + 1) * 2),
                              const_cast<wchar_t*>(path.c_str())};
        SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
        ASSERT_TRUE(WaitForToast(c.toast, 3000)) << "shown: " << testing::PrintToString(ProgramTest::ShownToastText());
        QelixTest::PumpFor(100);
        RECT frame{};
        GetWindowRect(DesktopToastWnd::GetShownWindow(), &frame);
        const QelixTest::Picture shown = QelixTest::ScreenPicture(frame);
        // Saved before the check on the text, so the picture is there to look at when that check
        // fails.
        EXPECT_TRUE(QelixTest::SavePicture(shown, std::wstring(L"desktop-toast-") + c.name + L".png"));
        const auto scaled = [](int length) { return MulDiv(length, QelixTest::ScreenDpi(), 96); };
        EXPECT_TRUE(QelixTest::ShowsLightTextOnDark(shown, scaled(12), scaled(150)));
    }
}

TEST_F(MainWindowTest, ARefusedFileIsSaidReadablyOnTheDesktop) {
    HWND main = Open();
    ASSERT_NE(main, nullptr);
    const std::wstring path = ProgramTest::MissingImagePath();
    COPYDATASTRUCT record{kHandOffDataId, static_cast<DWORD>((path.size() + 1) * 2), const_cast<wchar_t*>(path.c_str())};
    SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    ASSERT_TRUE(Shows(ProgramTest::CannotOpenText(path, ProgramTest::kMissingReason)));
    QelixTest::PumpFor(100);

    // Lengths are given for 96 dpi and scaled to the screen's: 16 stays 16 there and becomes 24 at
    // 144 dpi.
    const auto scaled = [](int length) { return MulDiv(length, QelixTest::ScreenDpi(), 96); };
    RECT frame{}, work{};
    GetWindowRect(DesktopToastWnd::GetShownWindow(), &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    EXPECT_GT(width, scaled(96)) << "a text this long needs more than the narrowest capsule";
    EXPECT_LE(width, scaled(460));
    EXPECT_GE(height, scaled(36));
    // Measured from the work area, which leaves out the taskbar: at 96 dpi, with a work area
    // ending at 1920 by 1040, the toast's right edge is at 1904 and its bottom at 1024.
    EXPECT_EQ(frame.right, work.right - scaled(16));
    EXPECT_EQ(frame.bottom, work.bottom - scaled(16));

    const QelixTest::Picture shown = QelixTest::ScreenPicture(frame);
    ASSERT_FALSE(shown.IsEmpty());
    EXPECT_TRUE(QelixTest::SavePicture(shown, L"desktop-toast.png"));
    EXPECT_TRUE(QelixTest::ShowsLightTextOnDark(shown, scaled(12), scaled(100)));
}

}  // namespace
