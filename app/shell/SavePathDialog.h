#pragma once
// The program's save dialogs (the overlay's "保存为", the editor's export
// and project save): the dialog centred on the owner's monitor, the
// filter's rule applied to the chosen path, and asking again when that rule
// lands on a file that exists.
#include <windows.h>

#include <functional>
#include <string>

struct SavePathRequest {
    HWND owner = nullptr;
    const wchar_t* title = nullptr;  // null: the system's own
    const std::wstring* filter = nullptr;
    int filterIndex = 1;
    const wchar_t* defaultExtension = nullptr;  // without its dot
    std::wstring fileName;                      // offered
    // The path a chosen path and filter index write.
    std::function<std::wstring(const std::wstring& chosen, int filterIndex)> fixPath;
};

struct SavePathChoice {
    std::wstring path;
    int filterIndex = 1;
};

// The name the name box shows once the filter `filterIndex` (from 1) of
// `filter` (display texts and patterns, each ended by a zero) is chosen:
// the name's extension becomes the one of a filter with a single "*.ext"
// pattern, and a name without one gets it; other filters leave the name.
std::wstring NameForChosenFilter(const std::wstring& name, const std::wstring& filter, int filterIndex);

// Shows the save dialog (centred on the owner's monitor) until a path is
// settled. The dialog itself asks before a chosen file is replaced; when
// the filter's rule changes the path to one that exists, this asks too,
// and the name box follows each filter the user picks,
// and "no" opens the dialog again on the changed name. False when the
// dialog was cancelled or failed (a path longer than the system allows
// fails too).
bool AskSavePath(const SavePathRequest& request, SavePathChoice* choice);
