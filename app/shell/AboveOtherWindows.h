#pragma once
// Topmost windows the user keeps on the screen (pinned images, the GIF
// editor) stay above other programs' windows. Under a desktop that knows
// nothing of topmost windows (an X server), another program's window that
// takes the foreground comes up over them, and moving them in the window
// order does not bring them back while they own a shadow window: the
// system places an owned window above its owner first. So when another
// program's window that overlaps one of them takes the foreground, or is
// clicked while it has it, the window is shown anew, without taking the
// activation, which puts it on top.
#include <windows.h>

// Keeps the window above other programs' windows until it is destroyed.
void KeepAboveOtherWindows(HWND window);
