#pragma once
// Wine's notepad, started as the other program a user works in: a window
// of another process, with a menu bar, that holds the keyboard until a
// window of the program under test takes it.
#include <windows.h>

namespace QelixTest {

// A top-level window of the class that the process owns (a visible one
// when asked), or null.
HWND FindWindowOfProcess(DWORD processId, const wchar_t* className, bool visibleOnly = false);

class NotepadWindow {
public:
    // Starts notepad and waits until its window takes input.
    NotepadWindow();
    // Ends the process.
    ~NotepadWindow();
    NotepadWindow(const NotepadWindow&) = delete;
    NotepadWindow& operator=(const NotepadWindow&) = delete;

    HWND Handle() const { return window_; }
    // Makes its window the foreground window holding the keyboard; false
    // when it does not get there.
    bool TakeKeyboard() const;
    // Whether one of its menus is open: its menu loop holds the mouse.
    bool IsInMenuMode() const;
    // A shown dialog box of its own (what a menu command opens), or null.
    HWND OwnDialog() const;
    // Its open drop-down menu's window, or null.
    HWND OpenMenu() const;

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

}  // namespace QelixTest
