#pragma once
// The file a start of the program was asked to open, and the record that
// carries it from a second start to the running instance (WM_COPYDATA to
// the window of class "MainWnd").
#include <windows.h>

#include <string>

// dwData of the hand-off record.
constexpr ULONG_PTR kHandOffDataId = 0x5845;
// The longest path handed over, in UTF-16 units without the terminator.
constexpr size_t kMaxHandOffPathUnits = 32767;

// The command-line text after the program name, reduced to one path: blanks
// (space, tab) around it and one pair of enclosing double quotes removed.
// Empty unless the path ends in .qelix, .png, .jpg, .jpeg, .bmp or .webp (any
// case) after at least one more unit.
std::wstring GetCommandLineFilePath(const wchar_t* commandLine);

// The path of a hand-off record: the UTF-16 text up to its first zero unit,
// read within cbData bytes. Empty for another dwData, no data, no zero unit
// inside the data, or a path longer than kMaxHandOffPathUnits.
std::wstring ReadHandOffPath(const COPYDATASTRUCT* record);
