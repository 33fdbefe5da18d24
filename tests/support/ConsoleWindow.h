#pragma once
// A console window of another process, as the user's log viewer: cmd in a
// console of its own, shaped (columns, rows, lines kept) through console
// settings stored under its title for its start alone, running one command
// before it waits for input. Its text is painted by the console's host, a
// process of its own, on its own time.
#include <windows.h>

#include <string>

namespace QelixTest {

class ConsoleWindow {
public:
    // The console's size in character cells, and the lines it keeps.
    struct Shape {
        int columns;
        int rows;
        int bufferRows;
    };

    // Starts cmd running `command` in a console titled `title` (no
    // backslash) of that shape, puts the window's top-left corner at
    // `topLeft` above the other windows and waits until the command has
    // run; Handle() is null when the window did not show.
    ConsoleWindow(const std::wstring& title, const Shape& shape, const std::wstring& command, POINT topLeft);
    // Ends cmd and the console's host.
    ~ConsoleWindow();
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    HWND Handle() const { return window_; }
    // The character cells in screen coordinates: the client area, which
    // leaves the console's scroll bar out.
    RECT TextRect() const;
    // Wheel notches posted to the window over its text: positive turns
    // scroll back towards the first line, negative ones on.
    void PostWheel(int notches) const;
    // Back to the first line the console keeps.
    void ScrollToTop() const;

private:
    Shape shape_;
    HANDLE shell_ = nullptr;  // cmd
    HANDLE host_ = nullptr;   // the process that owns the window
    HWND window_ = nullptr;
};

}  // namespace QelixTest
