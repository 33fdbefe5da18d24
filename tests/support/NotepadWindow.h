#pragma once
// The system's notepad, started as another process and placed where a test
// wants it: the program a user works in under the overlay. What reached it
// is read back from its own window (foreground, its text).
#include <windows.h>

#include <string>

namespace QelixTest {

class NotepadWindow {
public:
    // Starts notepad and puts its window on the screen rectangle; Handle()
    // is null when it did not show.
    explicit NotepadWindow(const RECT& screenRect);
    // Ends the process.
    ~NotepadWindow();
    NotepadWindow(const NotepadWindow&) = delete;
    NotepadWindow& operator=(const NotepadWindow&) = delete;

    HWND Handle() const { return window_; }
    // The text area, in screen coordinates.
    RECT TextRect() const;
    // What was typed into it.
    std::wstring Text() const;
    // Whether its window is the one the keyboard goes to.
    bool IsForeground() const;

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
};

}  // namespace QelixTest
