/*
 * Starts notepad as a second process, finds its windows by process id and class name, and reads
 * their state from outside. The search functions build on one another: the top-level windows of a
 * process, those of one class, then the first of these. The constructor fills process_, window_
 * and edit_ in that order, and the queries rely on those handles. Dialogs and menus are searched
 * for again on each call, since they come and go while notepad runs.
 */
#include "tests/support/NotepadWindow.h"

#include "tests/support/TestWindow.h"

namespace QelixTest {

std::vector<HWND> WindowsOfProcess(DWORD processId) {
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{processId, {}};
    // The callback must convert to a plain function pointer, so it captures nothing and reaches
    // the search through its LPARAM.
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> FindWindowsOfProcess(DWORD processId, const wchar_t* className, bool visibleOnly) {
    std::vector<HWND> found;
    for (HWND window : WindowsOfProcess(processId)) {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        // The comparison is exact, and a class name over 63 characters is cut and so cannot match.
        if (std::wstring(name) == className && (!visibleOnly || IsWindowVisible(window))) found.push_back(window);
    }
    return found;
}

HWND FindWindowOfProcess(DWORD processId, const wchar_t* className, bool visibleOnly) {
    const std::vector<HWND> found = FindWindowsOfProcess(processId, className, visibleOnly);
    return found.empty() ? nullptr : found.front();
}

NotepadWindow::NotepadWindow(const RECT& screenRect) {
    // CreateProcessW may write into its command line, so this is an array and not a pointer to a
    // literal.
    wchar_t commandLine[] = L"notepad.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
        // A null process handle makes the destructor return at once, and window_ stays null.
        process_ = PROCESS_INFORMATION{};
        return;
    }
    CloseHandle(process_.hThread);
    process_.hThread = nullptr;
    WaitForInputIdle(process_.hProcess, 10000);
    // The condition stores the handle as it tests it, so window_ is set once the wait succeeds. A
    // hidden window does not count.
    PumpUntil([this] { return (window_ = FindWindowOfProcess(process_.dwProcessId, L"Notepad", true)) != nullptr; },
              10000);
    // The process handle is kept here, so the destructor still ends a notepad that showed no
    // window.
    if (window_ == nullptr) return;
    edit_ = FindWindowExW(window_, nullptr, L"Edit", nullptr);
    SetWindowPos(window_, HWND_TOP, screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                 screenRect.bottom - screenRect.top, SWP_SHOWWINDOW);
    PumpFor(300);
}

NotepadWindow::~NotepadWindow() {
    if (process_.hProcess == nullptr) return;
    // Ending the process by force skips the question whether to save typed text. The call only
    // starts the ending, hence the wait of up to five seconds.
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hProcess);
    PumpFor(100);
}

bool NotepadWindow::TakeKeyboard() const {
    if (window_ == nullptr) return false;
    // Asked again while another window holds the foreground: one that was
    // still coming forward takes it back after the first request.
    return PumpUntil([this] {
        if (GetForegroundWindow() != window_) SetForegroundWindow(window_);
        GUITHREADINFO thread{sizeof thread};
        // Being in the foreground is not enough: keys arrive only once some window of that thread
        // has the focus.
        return GetForegroundWindow() == window_ &&
               GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &thread) && thread.hwndFocus != nullptr;
    });
}

bool NotepadWindow::IsForeground() const { return window_ != nullptr && GetForegroundWindow() == window_; }

bool NotepadWindow::IsInMenuMode() const {
    GUITHREADINFO thread{sizeof thread};
    return window_ != nullptr && GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &thread) &&
           (thread.flags & GUI_INMENUMODE) != 0;
}

// The system gives its dialog boxes the class #32770 and its popup menus #32768.
HWND NotepadWindow::OwnDialog() const { return FindWindowOfProcess(process_.dwProcessId, L"#32770", true); }

HWND NotepadWindow::OpenMenu() const { return FindWindowOfProcess(process_.dwProcessId, L"#32768", true); }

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
    // At most 255 characters and a terminator fit. If the window does not answer within two
    // seconds, the text stays empty.
    SendMessageTimeoutW(edit_, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
    return text;
}

}  // namespace QelixTest
