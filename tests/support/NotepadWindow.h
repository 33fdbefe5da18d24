#pragma once
// Wine's notepad, started as the other program a user works in: a window
// of another process, with a menu bar and a text area, that holds the
// keyboard until a window of the program under test takes it. What reached
// it is read back from its own window (foreground, menu mode, its text).
#include <windows.h>

#include <string>
#include <vector>

namespace QelixTest {

// The process's top-level windows, hidden ones too, in the system's order
// (the first is the one above).
std::vector<HWND> WindowsOfProcess(DWORD processId);
// A top-level window of the class that the process owns (a visible one
// when asked), or null.
HWND FindWindowOfProcess(DWORD processId, const wchar_t* className, bool visibleOnly = false);
// Every such window, in the system's order.
std::vector<HWND> FindWindowsOfProcess(DWORD processId, const wchar_t* className, bool visibleOnly = false);

class NotepadWindow {
public:
    // In the top-left corner, clear of the windows that open in the middle.
    static constexpr RECT kTopLeft = {20, 20, 440, 320};

    // Starts notepad, puts its window on the screen rectangle and waits
    // until it takes input; Handle() is null when it did not show.
    explicit NotepadWindow(const RECT& screenRect = kTopLeft);
    // Ends the process.
    ~NotepadWindow();
    NotepadWindow(const NotepadWindow&) = delete;
    NotepadWindow& operator=(const NotepadWindow&) = delete;

    HWND Handle() const { return window_; }
    // Makes its window the foreground window holding the keyboard; false
    // when it does not get there.
    bool TakeKeyboard() const;
    // Whether its window is the one the keyboard goes to.
    bool IsForeground() const;
    // Whether one of its menus is open: its menu loop holds the mouse.
    bool IsInMenuMode() const;
    // A shown dialog box of its own (what a menu command opens), or null.
    HWND OwnDialog() const;
    // Its open drop-down menu's window, or null.
    HWND OpenMenu() const;
    // The text area, in screen coordinates.
    RECT TextRect() const;
    // What was typed into it.
    std::wstring Text() const;

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
};

}  // namespace QelixTest
