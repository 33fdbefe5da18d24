// qelix.exe from its start until its icon is in the tray and its main
// window answers (tray-ready), side by side with a trivial tray program
// (reference/TrayOnly.cpp) started the same way in the same run, the two
// alternating; the difference of the medians is qelix's own share of the
// start-up. Also the memory at rest of each: the working set a few seconds
// after the start; and qelix's at rest after one 3-second GIF recording of
// a large region, discarded with Escape, and after an image editor opened
// and closed, each against where it was before.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/shell/AppSettings.h"
#include "tests/support/BenchGoal.h"
#include "tests/support/HostTools.h"
#include "tests/support/ScreenCapture.h"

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

// --- Memory through a recording and an editor -------------------------------

PROCESS_MEMORY_COUNTERS_EX MemoryAtRest(HANDLE process) {
    Sleep(kRestMilliseconds);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    return memory;
}

// A top-level window of the class that the process shows, or null.
HWND ShownWindowOf(DWORD processId, const wchar_t* className) {
    for (HWND window = FindWindowW(className, nullptr); window != nullptr;
         window = FindWindowExW(nullptr, window, className, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

bool WaitForWindow(DWORD processId, const wchar_t* className, bool shown, DWORD timeoutMs = 10000) {
    const DWORD start = GetTickCount();
    while ((ShownWindowOf(processId, className) != nullptr) != shown) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

bool Xdotool(const std::string& words) { return QelixTest::RunHost("xdotool " + words).exitCode == 0; }

std::string Place(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The centre of the GIF bar's blue start button below the region, found on
// the screen; {-1, -1} when it does not show.
POINT FindStartButton(const RECT& region) {
    const RECT below{region.left, region.bottom, region.right + 1, region.bottom + 80};
    const QelixTest::Picture picture = QelixTest::ScreenPicture(below);
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.Rgb(x, y) != 0x3370FF) continue;
            sumX += x;
            sumY += y;
            ++count;
        }
    }
    if (count < 100) return POINT{-1, -1};
    return POINT{below.left + sumX / count, below.top + sumY / count};
}

// A capture whose region of most of the screen is recorded for 3 seconds and
// discarded with Escape, as the user does it; false when a step did not come.
bool RecordAndDiscard(DWORD processId, HWND main) {
    PostMessageW(main, WM_HOTKEY, GetAppSettings().GetHotKeyIdBase() + kHotKeyCapture, 0);
    if (!WaitForWindow(processId, L"UIScrCaptureFrame", true)) return false;
    Sleep(500);
    const RECT region{40, 40, GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) - 120};
    if (!Xdotool("mousemove " + Place(region.left, region.top) + " sleep 0.1 mousedown 1 sleep 0.1 mousemove " +
                 Place((region.left + region.right) / 2, (region.top + region.bottom) / 2) +
                 " sleep 0.1 mousemove " + Place(region.right, region.bottom) + " sleep 0.1 mouseup 1")) {
        return false;
    }
    Sleep(300);
    PostMessageW(main, WM_HOTKEY, GetAppSettings().GetHotKeyIdBase() + kHotKeyGifRecording, 0);
    Sleep(500);
    const POINT start = FindStartButton(region);
    if (start.x < 0) {
        std::printf("the GIF bar's start button does not show\n");
        return false;
    }
    // The countdown, then the recording.
    if (!Xdotool("mousemove " + Place(start.x, start.y) + " sleep 0.1 click 1")) return false;
    Sleep(3000 + 3000);
    for (int press = 0; press < 3; ++press) {
        if (!Xdotool("key Escape")) return false;
        Sleep(300);
    }
    return WaitForWindow(processId, L"UIScrCaptureFrame", false);
}

// An image editor opened by a second start with a picture and closed.
bool EditAndClose(DWORD processId) {
    const std::wstring picture = QelixTest::WriteQuarterPicture(L"program-bench-picture.png", 1600, 900);
    std::wstring commandLine = L"\"" + QelixTest::ProgramPath() + L"\" \"" + picture + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION second{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &second)) {
        return false;
    }
    CloseHandle(second.hThread);
    WaitForSingleObject(second.hProcess, 10000);
    CloseHandle(second.hProcess);
    if (!WaitForWindow(processId, L"qelix_edit_image", true)) return false;
    Sleep(1000);
    PostMessageW(ShownWindowOf(processId, L"qelix_edit_image"), WM_CLOSE, 0, 0);
    return WaitForWindow(processId, L"qelix_edit_image", false);
}

void PrintRest(const char* when, const PROCESS_MEMORY_COUNTERS_EX& memory) {
    std::printf("qelix at rest %-32s working set %6.1f MB, private %6.1f MB\n", when,
                memory.WorkingSetSize / 1048576.0, memory.PrivateUsage / 1048576.0);
}

double GrowthMb(const PROCESS_MEMORY_COUNTERS_EX& before, const PROCESS_MEMORY_COUNTERS_EX& after) {
    return (static_cast<double>(after.WorkingSetSize) - static_cast<double>(before.WorkingSetSize)) / 1048576.0;
}

// Memory at rest after the start, after a recording, after an editor: each
// goal is the working set within 10 MB of where it was at the start.
bool MeasureMemoryGivenBack(const Subject& subject) {
    Start start = StartProgram(subject);
    if (start.readyMilliseconds < 0) return false;
    const DWORD processId = start.process.dwProcessId;
    const PROCESS_MEMORY_COUNTERS_EX atStart = MemoryAtRest(start.process.hProcess);
    PrintRest("after its start", atStart);
    const bool recorded = RecordAndDiscard(processId, FindWindowW(subject.windowClass, nullptr));
    const PROCESS_MEMORY_COUNTERS_EX afterRecording = MemoryAtRest(start.process.hProcess);
    PrintRest("after a recording", afterRecording);
    const bool edited = recorded && EditAndClose(processId);
    const PROCESS_MEMORY_COUNTERS_EX afterEditor = MemoryAtRest(start.process.hProcess);
    PrintRest("after an editor closed", afterEditor);
    Quit(subject, start);
    if (!recorded || !edited) {
        std::printf("the %s did not run to its end\n", recorded ? "editor" : "recording");
        return false;
    }
    QelixTest::ReportGoal("program: working set at rest after a recording, over the start",
                          GrowthMb(atStart, afterRecording), 10, "MB");
    QelixTest::ReportGoal("program: working set at rest after an editor closed, over the start",
                          GrowthMb(atStart, afterEditor), 10, "MB");
    return true;
}

}  // namespace

// "memory" as the argument measures only the memory given back.
int wmain(int argc, wchar_t** argv) {
    Subject qelix{"qelix", QelixTest::ProgramPath(), L"MainWnd"};
    if (argc > 1 && std::wstring(argv[1]) == L"memory") return MeasureMemoryGivenBack(qelix) ? 0 : 1;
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
    return MeasureMemoryGivenBack(qelix) ? 0 : 1;
}
