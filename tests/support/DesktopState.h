#pragma once
// What the desktop holds for a test: keys held in the thread's key state,
// the clipboard's text, the part of a window still to be repainted, and the
// memory the test's own process holds.
#include <windows.h>

#include <string>
#include <vector>

namespace QelixTest {

// Holds a key down in the thread's key state for its lifetime (0: none).
class KeyHeld {
public:
    explicit KeyHeld(int key);
    ~KeyHeld();
    KeyHeld(const KeyHeld&) = delete;
    KeyHeld& operator=(const KeyHeld&) = delete;

private:
    BYTE saved_[256];
};

// A key pressed and released on the X keyboard (an xdotool key name such
// as "Escape"), as the user's hand gives it: it reaches whatever window the
// desktop gives the keyboard.
void PressKey(const std::string& keyName);
// A click of the X pointer (button 1 left, 3 right) at a screen point,
// wherever the desktop sends it.
void ClickScreen(POINT point, int button = 1);

// Whether `upper` lies above `lower` on the screen (earlier in the z-order).
bool IsAbove(HWND upper, HWND lower);

// The clipboard's CF_UNICODETEXT; "(clipboard busy)" when it cannot be opened.
std::wstring ClipboardText();
// Empties the clipboard when it can be opened.
void EmptyTheClipboard();

// The rectangles of the window's update region.
std::vector<RECT> PendingRepaint(HWND window);

// The working set of `process` (this one when null): the memory it holds
// in RAM, in bytes; 0 when it cannot be read.
size_t WorkingSetBytes(HANDLE process = nullptr);
// The most that `process` (this one when null) has held in RAM at any one
// time since it started, in bytes; 0 when it cannot be read.
size_t PeakWorkingSetBytes(HANDLE process = nullptr);

}  // namespace QelixTest
