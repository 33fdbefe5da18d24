// The program's life from start to end, each run in a child process of its
// own: the single-instance mutex, WM_QUIT and the skin archive belong to
// the whole process, and a program that never ends must not hold up the
// test (the parent ends a child that overruns).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/overlay/CanvasViewWnd.h"
#include "app/program/MainWnd.h"
#include "app/program/ProgramEntry.h"
#include "app/shell/AppSettings.h"
#include "framework/controls/UIMenu.h"
#include "framework/core/UIWindow.h"
#include "tests/app/program/ProgramTestSupport.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/support/ChildRun.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestWindow.h"

namespace {

bool InstanceMutexExists() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"QELIX");
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    return true;
}

// Runs the program to its end, expecting it to let go of everything.
void RunToTheEnd(SkinArchiveBytes skin) {
    EXPECT_EQ(RunProgram(GetModuleHandleW(nullptr), L"", skin), 0);
    EXPECT_FALSE(InstanceMutexExists());
    EXPECT_EQ(FindWindowW(L"MainWnd", nullptr), nullptr);
    for (int action = 0; action < kHotKeyActionCount; ++action) {
        EXPECT_FALSE(GetAppSettings().IsHotKeyRegistered(action)) << action;
    }
}

void RunToTheEnd() { RunToTheEnd(FindSkinResource(GetModuleHandleW(nullptr))); }

// Runs `post` with the main window once it is there, from another thread.
class OnMainWindow {
public:
    explicit OnMainWindow(void (*post)(HWND)) : thread_([this, post] {
          HWND main = nullptr;
          for (int tries = 0; tries < 1000 && main == nullptr && !stop_; ++tries) {
              main = FindWindowW(L"MainWnd", nullptr);
              if (main == nullptr) Sleep(10);
          }
          if (main != nullptr) post(main);
      }) {}
    ~OnMainWindow() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void PostHotKey(HWND main, int action) { PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(action), 0); }

// An open-file dialog during which the program is asked to quit; it notes
// whether the main window was still there when its loop ended.
class QuitDuringTheDialog : public QelixTest::ScriptedDialogs {
public:
    bool mainWindowLivedOn = false;
    int dialogsEnded = 0;
};

// Opens the dialog with the open-file hot key, runs the program to its end
// and expects the dialog to have ended once, under a live main window.
void RunUntilQuitDuring(const QuitDuringTheDialog& dialog) {
    {
        OnMainWindow openFile([](HWND main) { PostHotKey(main, kHotKeyOpenFile); });
        RunToTheEnd();
    }
    EXPECT_EQ(dialog.dialogsEnded, 1);
    EXPECT_TRUE(dialog.mainWindowLivedOn);
}

// A system dialog that runs a modal loop of its own, as the system's do:
// it ends on WM_QUIT (posting it again for the loops outside) and counts as
// cancelled. The quit request comes from the tray menu while it is open.
class LoopingFileDialog : public QuitDuringTheDialog {
public:
    bool GetOpenFileName(OPENFILENAMEW*) override {
        HWND main = FindWindowW(L"MainWnd", nullptr);
        Wui::MenuCommandRecord command{};
        wcscpy_s(command.itemName, L"btnQuit");
        Wui::PostMenuCommand(main, command);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        PostQuitMessage(static_cast<int>(message.wParam));
        mainWindowLivedOn = IsWindow(main) != FALSE;
        ++dialogsEnded;
        return false;
    }
};

// A framework window run modally, as the settings window is.
class ModalWindow : public Wui::CWindowWnd {
public:
    const wchar_t* GetWindowClassName() const override { return L"qelix_test_modal"; }
    void OnWindowDestroyed(HWND) override { destroyed = true; }
    bool destroyed = false;
};

// Opens the modal window in place of the file dialog; the quit hot key
// arrives while it runs.
class ModalWindowDialog : public QuitDuringTheDialog {
public:
    bool GetOpenFileName(OPENFILENAMEW*) override {
        HWND main = FindWindowW(L"MainWnd", nullptr);
        ModalWindow modal;
        modal.Create(nullptr, L"modal", WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 100);
        PostHotKey(main, kHotKeyQuit);
        modal.ShowModal();
        mainWindowLivedOn = IsWindow(main) != FALSE;
        ++dialogsEnded;
        if (IsWindow(modal.GetHWND())) DestroyWindow(modal.GetHWND());
        return false;
    }
};

using ProgramLife = SettingsTest::CleanSettings;

TEST_F(ProgramLife, DISABLED_NoSkin) {
    RunToTheEnd(SkinArchiveBytes{});
    EXPECT_EQ(RunProgram(GetModuleHandleW(L"kernel32.dll"), L""), 0);
    EXPECT_FALSE(InstanceMutexExists());
}

TEST_F(ProgramLife, DISABLED_SkinThatIsNoArchive) {
    const BYTE garbage[] = "this is not a zip archive at all";
    RunToTheEnd(SkinArchiveBytes{garbage, sizeof garbage});
}

TEST_F(ProgramLife, DISABLED_SkinWithoutTheMainWindowLayout) {
    // An empty ZIP archive: only its end record.
    const BYTE empty[22] = {'P', 'K', 5, 6};
    RunToTheEnd(SkinArchiveBytes{empty, sizeof empty});
}

TEST_F(ProgramLife, DISABLED_QuitFromTheTrayMenuWhileTheOpenFileDialogRuns) {
    LoopingFileDialog dialog;
    RunUntilQuitDuring(dialog);
}

TEST_F(ProgramLife, DISABLED_QuitHotKeyWhileAModalWindowRuns) {
    GetAppSettings().SetHotKey(kHotKeyQuit, VK_F7, MOD_CONTROL | MOD_ALT);
    ModalWindowDialog dialog;
    RunUntilQuitDuring(dialog);
}

TEST_F(ProgramLife, DISABLED_QuitHotKeyDuringACapture) {
    GetAppSettings().SetHotKey(kHotKeyQuit, VK_F7, MOD_CONTROL | MOD_ALT);
    {
        OnMainWindow captureThenQuit([](HWND main) {
            PostHotKey(main, kHotKeyCapture);
            PostHotKey(main, kHotKeyQuit);
        });
        RunToTheEnd();
    }
    EXPECT_EQ(FindWindowW(L"UIScrCaptureFrame", nullptr), nullptr);
    EXPECT_EQ(CanvasViewWnd::GetOpen(), nullptr);
}

TEST_F(ProgramLife, DISABLED_QuitFromOutside) {
    OnMainWindow close([](HWND main) { PostMessageW(main, WM_CLOSE, 0, 0); });
    RunToTheEnd();
}

TEST_F(ProgramLife, EndsCleanly) {
    const char* const children[] = {
        "ProgramLife.DISABLED_NoSkin",
        "ProgramLife.DISABLED_SkinThatIsNoArchive",
        "ProgramLife.DISABLED_SkinWithoutTheMainWindowLayout",
        "ProgramLife.DISABLED_QuitFromTheTrayMenuWhileTheOpenFileDialogRuns",
        "ProgramLife.DISABLED_QuitHotKeyWhileAModalWindowRuns",
        "ProgramLife.DISABLED_QuitHotKeyDuringACapture",
        "ProgramLife.DISABLED_QuitFromOutside",
    };
    for (const char* child : children) EXPECT_EQ(QelixTest::RunTestInChild(child, 20000), 0) << child;
}

// A window of the main window's class whose thread hangs.
TEST(SecondStart, DISABLED_GivesUpOnARunningInstanceThatHangs) {
    std::atomic<bool> created{false};
    std::thread hanging([&created] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"MainWnd";
        RegisterClassW(&windowClass);
        CreateWindowExW(0, L"MainWnd", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, windowClass.hInstance, nullptr);
        created = true;
        Sleep(40000);
    });
    hanging.detach();  // it ends with the process
    while (!created) Sleep(10);
    const DWORD start = GetTickCount();
    EXPECT_FALSE(HandOverToRunningInstance(ProgramTest::GoodImagePath(), 1000));
    EXPECT_LT(GetTickCount() - start, 5000u);
}

TEST(SecondStart, GivesUpOnARunningInstanceThatHangs) {
    EXPECT_EQ(QelixTest::RunTestInChild("SecondStart.DISABLED_GivesUpOnARunningInstanceThatHangs", 20000), 0);
}

}  // namespace
