#include "tests/support/ConsoleWindow.h"

#include <climits>

#include "tests/support/TestWindow.h"

namespace QelixTest {

namespace {

// The most notches one wheel message carries (its delta is a short).
constexpr int kMostNotchesAMessage = SHRT_MAX / WHEEL_DELTA;

std::wstring SettingsKey(const std::wstring& title) { return L"Console\\" + title; }

bool SetDword(HKEY key, const wchar_t* name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

// A console reads the settings kept under its title as it starts.
bool WriteSettings(const std::wstring& title, const ConsoleWindow::Shape& shape) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey(title).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const bool written = SetDword(key, L"WindowSize", MAKELONG(shape.columns, shape.rows)) &&
                         SetDword(key, L"ScreenBufferSize", MAKELONG(shape.columns, shape.bufferRows));
    RegCloseKey(key);
    return written;
}

void EndProcess(HANDLE process) {
    if (process == nullptr) return;
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
}

}  // namespace

ConsoleWindow::ConsoleWindow(const std::wstring& title, const Shape& shape, const std::wstring& command,
                             POINT topLeft)
    : shape_(shape) {
    // cmd retitles the console once the command has run.
    const std::wstring ranTitle = title + L" ready";
    std::wstring commandLine = L"cmd.exe /k " + command + L" & title " + ranTitle;
    std::wstring startTitle = title;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpTitle = startTitle.data();
    PROCESS_INFORMATION process{};
    if (WriteSettings(title, shape) && CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                                      CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        shell_ = process.hProcess;
        PumpUntil([&] { return (window_ = FindWindowW(nullptr, ranTitle.c_str())) != nullptr; }, 15000);
    }
    // Read by now, they would shape any later console of that title.
    RegDeleteKeyW(HKEY_CURRENT_USER, SettingsKey(title).c_str());
    if (window_ == nullptr) return;
    DWORD hostId = 0;
    GetWindowThreadProcessId(window_, &hostId);
    if (hostId != process.dwProcessId) host_ = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, hostId);
    SetWindowPos(window_, HWND_TOP, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    PumpFor(300);
}

ConsoleWindow::~ConsoleWindow() {
    EndProcess(shell_);
    EndProcess(host_);
    PumpFor(100);
}

RECT ConsoleWindow::TextRect() const {
    RECT client{};
    GetClientRect(window_, &client);
    POINT topLeft{0, 0};
    ClientToScreen(window_, &topLeft);
    return RECT{topLeft.x, topLeft.y, topLeft.x + client.right, topLeft.y + client.bottom};
}

void ConsoleWindow::PostWheel(int notches) const {
    const RECT text = TextRect();
    const short delta = static_cast<short>(notches * WHEEL_DELTA);
    PostMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                 MAKELPARAM((text.left + text.right) / 2, (text.top + text.bottom) / 2));
}

// Every notch scrolls a line at least: as many notches as the console keeps
// lines reach its first.
void ConsoleWindow::ScrollToTop() const {
    for (int left = shape_.bufferRows; left > 0; left -= kMostNotchesAMessage) PostWheel(kMostNotchesAMessage);
}

}  // namespace QelixTest
