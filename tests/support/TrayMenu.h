#pragma once
// The program's tray menu driven as the shell and the pointer would.
#include <windows.h>

namespace QelixTest {

// The tray menu's window, or null when none is open.
HWND TrayMenuWindow();
// Right-clicks the tray icon of the main window as the shell reports it, with
// the pointer at `cursor`, and waits for the menu; null when none opens.
HWND OpenTrayMenu(HWND main, POINT cursor = POINT{900, 700});
// Clicks the named item of an open menu window the way the pointer would.
void ClickMenuItem(HWND menu, const wchar_t* name);
// Clicks it with the X pointer, as the user's hand does.
void ClickMenuItemOnScreen(HWND menu, const wchar_t* name);

}  // namespace QelixTest
