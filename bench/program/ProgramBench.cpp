// qelix.exe from its start until its icon is in the tray and its main
// window answers (tray-ready), side by side with a trivial tray program
// (reference/TrayOnly.cpp) started the same way in the same run, the two
// alternating; the difference of the medians is qelix's own share of the
// start-up. Also the memory at rest of each: the working set a few seconds
// after the start.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/BenchGoal.h"
#include "tests/support/HostTools.h"

namespace {

constexpr int kStarts = 31;
constexpr DWORD kRestMilliseconds = 3000;

// A program started and timed: its executable and its main window's class.
struct Subject {
    const char* name;
    std::wstring path;
    const wchar_t* windowClass;
    std::vector<double> ready;
    PROCESS_MEMORY_COUNTERS_EX memory{};
};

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

Start StartProgram(const Subject& subject) {
    Start start;
    std::wstring commandLine = L"\"" + subject.path + L"\"";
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
    HWND main = FindWindowW(subject.windowClass, nullptr);
    DWORD_PTR answer = 0;
    if (main == nullptr || !SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer)) return start;
    QueryPerformanceCounter(&after);
    start.readyMilliseconds = 1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) /
                              static_cast<double>(frequency.QuadPart);
    return start;
}

bool Quit(const Subject& subject, Start& start) {
    HWND main = FindWindowW(subject.windowClass, nullptr);
    if (main != nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(start.process.hProcess, 10000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(start.process.hProcess, 1);
    CloseHandle(start.process.hProcess);
    return ended && WaitUntil([] { return !TrayIconShown(); }, 10000);
}

// One start of the subject to tray-ready and its end; the first start also
// waits to read the memory at rest.
bool TimeOneStart(Subject& subject) {
    Start start = StartProgram(subject);
    if (start.readyMilliseconds < 0) {
        std::printf("%s: start %zu failed\n", subject.name, subject.ready.size());
        if (start.process.hProcess != nullptr) Quit(subject, start);
        return false;
    }
    if (subject.ready.empty()) {
        Sleep(kRestMilliseconds);
        GetProcessMemoryInfo(start.process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&subject.memory),
                             sizeof subject.memory);
    }
    subject.ready.push_back(start.readyMilliseconds);
    if (!Quit(subject, start)) {
        std::printf("%s: start %zu did not quit\n", subject.name, subject.ready.size() - 1);
        return false;
    }
    return true;
}

// The first start warms the caches; the rest are the figure.
double WarmMedian(const Subject& subject) {
    std::vector<double> warm(subject.ready.begin() + 1, subject.ready.end());
    std::sort(warm.begin(), warm.end());
    return warm[warm.size() / 2];
}

void PrintStarts(const Subject& subject) {
    const double best = *std::min_element(subject.ready.begin() + 1, subject.ready.end());
    std::printf("%-9s start-up to tray-ready: first %.1f ms, warm best %.1f ms, median %.1f ms (%zu starts)\n",
                subject.name, subject.ready[0], best, WarmMedian(subject), subject.ready.size() - 1);
}

void PrintMemory(const Subject& subject) {
    std::printf("%-9s memory at rest after %lu ms: working set %.1f MB, peak %.1f MB, private %.1f MB\n",
                subject.name, kRestMilliseconds, subject.memory.WorkingSetSize / 1048576.0,
                subject.memory.PeakWorkingSetSize / 1048576.0, subject.memory.PrivateUsage / 1048576.0);
}

}  // namespace

int wmain() {
    Subject qelix{"qelix", QelixTest::ProgramPath(), L"MainWnd"};
    Subject trayOnly{"tray-only", QelixTest::WindowsPath(QELIX_TRAY_ONLY), L"TrayOnlyWnd"};
    for (int i = 0; i < kStarts; ++i) {
        // Each goes first in every other round, so neither always starts
        // right after the other has ended.
        Subject& first = i % 2 == 0 ? qelix : trayOnly;
        Subject& second = i % 2 == 0 ? trayOnly : qelix;
        if (!TimeOneStart(first) || !TimeOneStart(second)) return 1;
    }
    PrintStarts(qelix);
    PrintStarts(trayOnly);
    const double share = WarmMedian(qelix) - WarmMedian(trayOnly);
    std::printf("qelix's share of the start-up (difference of the medians): %.1f ms (goal <= 30)\n", share);
    QelixTest::ReportGoal("program: qelix's share of the start-up", share, 30, "ms");
    PrintMemory(qelix);
    PrintMemory(trayOnly);
    return 0;
}
