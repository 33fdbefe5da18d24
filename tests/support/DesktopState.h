#pragma once
// What the desktop holds for a test: keys held in the thread's key state,
// the clipboard's text, and the part of a window still to be repainted.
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

// The clipboard's CF_UNICODETEXT; "(clipboard busy)" when it cannot be opened.
std::wstring ClipboardText();
// Empties the clipboard when it can be opened.
void EmptyTheClipboard();

// The rectangles of the window's update region.
std::vector<RECT> PendingRepaint(HWND window);

}  // namespace QelixTest
