/*
 * Lets a test rerun itself in a new process of the same executable: RunTestInChild starts it with
 * a filter for one test and a flag, and IsChildRun looks for that flag to tell the two processes
 * apart.
 */
#include "tests/support/ChildRun.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace QelixTest {

namespace {

constexpr const wchar_t* kChildFlag = L"--qelix-child-run";

}  // namespace

bool IsChildRun() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    bool child = false;
    // Starts at 1 because argument 0 is the program itself.
    for (int i = 1; i < count && !child; ++i) child = std::wcscmp(arguments[i], kChildFlag) == 0;
    LocalFree(arguments);
    return child;
}

int RunTestInChild(const std::string& testName, unsigned timeoutMs) {
    wchar_t executable[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, executable, MAX_PATH) == 0) return -1;
    // The quotes keep a path with spaces together as one argument.
    std::wstring commandLine = L"\"" + std::wstring(executable) + L"\" --gtest_also_run_disabled_tests " +
                               L"--gtest_brief=1 --gtest_filter=" + std::wstring(testName.begin(), testName.end()) +
                               L" " + kChildFlag;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return -1;
    }
    CloseHandle(process.hThread);
    // Stays -1 when the wait times out, since only a finished child has its exit code read.
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, static_cast<UINT>(-1));
    } else {
        GetExitCodeProcess(process.hProcess, &code);
    }
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

}  // namespace QelixTest
