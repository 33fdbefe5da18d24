#include "tests/support/NotepadWindow.h"

#include "tests/support/TestWindow.h"

namespace QelixTest {

namespace {

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindShownWindowOf(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

NotepadWindow::NotepadWindow(const RECT& screenRect) {
    std::wstring commandLine = L"notepad.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_)) {
        return;
    }
    WaitForInputIdle(process_.hProcess, 10000);
    Search search{process_.dwProcessId, nullptr};
    PumpUntil([&] { return !EnumWindows(FindShownWindowOf, reinterpret_cast<LPARAM>(&search)); }, 10000);
    window_ = search.found;
    if (window_ == nullptr) return;
    edit_ = FindWindowExW(window_, nullptr, L"Edit", nullptr);
    SetWindowPos(window_, HWND_TOP, screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                 screenRect.bottom - screenRect.top, SWP_SHOWWINDOW);
    PumpFor(300);
}

NotepadWindow::~NotepadWindow() {
    if (process_.hProcess == nullptr) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    PumpFor(100);
}

RECT NotepadWindow::TextRect() const {
    RECT rect{};
    GetWindowRect(edit_, &rect);
    return rect;
}

std::wstring NotepadWindow::Text() const {
    // Asked of the window itself: GetWindowText reads only the caption of
    // another process's window.
    wchar_t text[256] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(edit_, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
    return text;
}

bool NotepadWindow::IsForeground() const { return GetForegroundWindow() == window_; }

}  // namespace QelixTest
