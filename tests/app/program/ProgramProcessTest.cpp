// qelix.exe started as a user starts it, watched from this process.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/shell/AppSettings.h"
#include "tests/app/program/ProgramTestSupport.h"
#include "tests/app/shell/settings/SettingsTestSupport.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestWindow.h"

namespace {

// One start of qelix.exe; a process still running at the end is ended.
class Program {
public:
    explicit Program(const std::wstring& arguments = L"") {
        std::wstring commandLine = L"\"" + QelixTest::ProgramPath() + L"\"";
        if (!arguments.empty()) commandLine += L" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_)) {
            process_ = PROCESS_INFORMATION{};
        }
        if (process_.hThread != nullptr) CloseHandle(process_.hThread);
    }
    ~Program() {
        if (process_.hProcess == nullptr) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 5000);
        CloseHandle(process_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }

    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD WaitForExit(DWORD timeoutMs = 10000) {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process_.hProcess, &code);
        }
        return code;
    }

    // The program's top-level window of the class once it is there and the
    // program waits for input; else null.
    HWND WaitForWindow(const wchar_t* className, DWORD timeoutMs = 10000) {
        HWND found = nullptr;
        QelixTest::PumpUntil([&] { return (found = FindOwnWindow(className)) != nullptr; }, timeoutMs);
        if (found != nullptr) WaitForInputIdle(process_.hProcess, timeoutMs);
        return found;
    }

    HWND FindOwnWindow(const wchar_t* className) const {
        struct Search {
            DWORD process;
            const wchar_t* className;
            HWND found;
        } search{process_.dwProcessId, className, nullptr};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (owner != s->process || std::wstring(name) != s->className) return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    PROCESS_INFORMATION process_{};
};

bool InstanceMutexExists() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"QELIX");
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    return true;
}

using ProgramProcess = SettingsTest::CleanSettings;

TEST_F(ProgramProcess, SecondStartHandsItsFileToTheFirstAndEnds) {
    Program first;
    ASSERT_TRUE(first.Started());
    HWND main = first.WaitForWindow(L"MainWnd");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(IsWindowVisible(main));

    struct Case {
        std::wstring arguments;
        std::wstring toast;  // empty: the first instance shows nothing new
    };
    const std::wstring good = ProgramTest::GoodImagePath();
    const std::wstring missing = ProgramTest::MissingImagePath();
    const Case cases[] = {
        {L"  \"" + good + L"\" ", ProgramTest::kEditorUnavailable},
        {L"\"" + missing + L"\"", ProgramTest::CannotOpenText(missing)},
        {L"", L""},
        {L"\"" + good + L".gif\"", L""},
    };
    for (const Case& c : cases) {
        if (HWND toast = FindWindowW(L"qelix_desktop_toast", nullptr)) PostMessageW(toast, WM_TIMER, 1, 0);
        QelixTest::PumpUntil([] { return ProgramTest::ShownToastText().empty(); });
        Program second(c.arguments);
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.WaitForExit(), 0u) << c.arguments;
        if (c.toast.empty()) {
            QelixTest::PumpFor(200);
            EXPECT_EQ(ProgramTest::ShownToastText(), L"") << c.arguments;
        } else {
            EXPECT_TRUE(ProgramTest::WaitForToast(c.toast)) << c.arguments;
        }
    }
    EXPECT_EQ(first.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));

    // Closed from outside, it quits as from its tray menu.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(), 0u);
    EXPECT_FALSE(InstanceMutexExists());
}

TEST_F(ProgramProcess, QuitsWhileTheOpenFileDialogIsOpen) {
    Program program;
    HWND main = program.WaitForWindow(L"MainWnd");
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_HOTKEY, ProgramTest::HotKeyId(kHotKeyOpenFile), 0);
    HWND dialog = program.WaitForWindow(L"#32770");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QelixTest::PumpUntil([dialog] { return IsWindowVisible(dialog) != FALSE; }));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace
