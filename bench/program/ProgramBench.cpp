// qelix.exe from its start until its icon is in the tray and its main
// window answers (tray-ready), and its memory at rest: the working set a
// few seconds after the start.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/HostTools.h"

namespace {

constexpr int kStarts = 12;
constexpr DWORD kRestMilliseconds = 3000;

// Wine's own tray window (the X desktop has none) and the icon in it.
bool TrayIconShown() {
    HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    HWND icon = tray != nullptr ? FindWindowExW(tray, nullptr, L"__winex11_tray_icon", nullptr) : nullptr;
    return icon != nullptr && IsWindowVisible(tray);
}

bool WaitUntil(bool (*condition)(), DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(1);
    }
    return true;
}

struct Start {
    PROCESS_INFORMATION process{};
    double readyMilliseconds = -1;
};

Start StartProgram() {
    Start start;
    std::wstring commandLine = L"\"" + QelixTest::ProgramPath() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    LARGE_INTEGER frequency{}, before{}, after{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &start.process)) {
        return start;
    }
    CloseHandle(start.process.hThread);
    if (!WaitUntil(TrayIconShown, 10000)) return start;
    HWND main = FindWindowW(L"MainWnd", nullptr);
    DWORD_PTR answer = 0;
    if (main == nullptr || !SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer)) return start;
    QueryPerformanceCounter(&after);
    start.readyMilliseconds = 1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) /
                              static_cast<double>(frequency.QuadPart);
    return start;
}

bool Quit(Start& start) {
    HWND main = FindWindowW(L"MainWnd", nullptr);
    if (main != nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(start.process.hProcess, 10000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(start.process.hProcess, 1);
    CloseHandle(start.process.hProcess);
    return ended && WaitUntil([] { return !TrayIconShown(); }, 10000);
}

}  // namespace

int wmain() {
    std::vector<double> ready;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    for (int i = 0; i < kStarts; ++i) {
        Start start = StartProgram();
        if (start.readyMilliseconds < 0) {
            std::printf("start %d failed\n", i);
            if (start.process.hProcess != nullptr) Quit(start);
            return 1;
        }
        ready.push_back(start.readyMilliseconds);
        if (i == 0) {
            Sleep(kRestMilliseconds);
            GetProcessMemoryInfo(start.process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                                 sizeof memory);
        }
        if (!Quit(start)) {
            std::printf("start %d did not quit\n", i);
            return 1;
        }
    }
    // The first start warms the caches; the rest are the figure.
    std::vector<double> warm(ready.begin() + 1, ready.end());
    std::sort(warm.begin(), warm.end());
    std::printf("start-up to tray-ready: first %.1f ms, warm best %.1f ms, median %.1f ms (%zu starts; goal <= 150)\n",
                ready[0], warm.front(), warm[warm.size() / 2], warm.size());
    std::printf("memory at rest after %lu ms: working set %.1f MB (goal <= 25), peak %.1f MB, private %.1f MB\n",
                kRestMilliseconds, memory.WorkingSetSize / 1048576.0, memory.PeakWorkingSetSize / 1048576.0,
                memory.PrivateUsage / 1048576.0);
    return 0;
}
