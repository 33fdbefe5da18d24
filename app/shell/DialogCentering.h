#pragma once
// Every save dialog of the program opens centred on its owner's monitor: a
// thread CBT hook sees the dialog being activated, subclasses it, centres
// it, and centres it again while it settles its size (at most 6 more times
// within its first second).
//
// Dialogs nest (a window may open its save dialog while another one's is
// open), so each dialog keeps its own previous window procedure and the
// hook stays installed until the last user removes it:
//
//   RegisterDialogCenteringOwner(owner);
//   Wui::SystemDialogs().GetSaveFileName(&request);
//   RemoveDialogCenteringHook();
//
// or ShowCenteredSaveDialog(&request), which does the three steps.
#include <windows.h>
#include <commdlg.h>

// Told when the user picks another file type in a dialog that keeps its
// controls as the dialog's own children (the index counts from 1, as
// nFilterIndex does).
using FilterChosenHandler = void (*)(HWND dialog, const OPENFILENAMEW& request, int filterIndex);

// Registers a user: a dialog owned by `owner` (class "#32770") is centred
// when it is first activated, on the owner's monitor or, given `over` (a
// screen rectangle), over that and kept on its monitor. Installs the hook
// for the first user; false when it cannot be installed (the dialog then
// opens where it opens). A save dialog's `request` goes to
// `onFilterChosen`.
bool RegisterDialogCenteringOwner(HWND owner, const RECT* over = nullptr, const OPENFILENAMEW* request = nullptr,
                                  FilterChosenHandler onFilterChosen = nullptr);
// Ends the most recently registered user: its dialog, if it still exists,
// gets its own window procedure back; the hook goes with the last user.
void RemoveDialogCenteringHook();

// The save dialog through the system-dialog seam, under the hook with the
// request's owner; true when a path was chosen.
bool ShowCenteredSaveDialog(OPENFILENAMEW* request, FilterChosenHandler onFilterChosen = nullptr);
// The open dialog the same way, centred over `over` when given.
bool ShowCenteredOpenDialog(OPENFILENAMEW* request, const RECT* over);

LRESULT CALLBACK CenterFileDialogHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CenteredDialogWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Moves the window (never resizing it) to the centre of
// GetOwnerMonitorWorkArea; windows without a positive size stay.
void CenterDialogOnOwnerMonitor(HWND window);
// The top-left corner that centres a window of `size` over `over`, moved
// as little as it takes to lie within `work` (its top-left corner when it
// is larger).
POINT CentredCornerWithin(SIZE size, const RECT& over, const RECT& work);
// The work area of the monitor nearest to the window's owner (the window
// itself when it has none); the primary work area when that is unknown.
RECT GetOwnerMonitorWorkArea(HWND window);
// The work area of the monitor nearest to the rectangle (screen
// coordinates); the primary work area when that is unknown.
RECT GetMonitorWorkAreaNear(const RECT& rect);
// Cuts a window larger than `work` down to its size (at a large scale a
// window's layout may be larger than the screen); a smaller one stays.
void FitWindowIntoWorkArea(HWND window, const RECT& work);
